#include "dialog/HintLabelDialog.h"

#include "Global.h"
#include "commonData/GameData.h"
#include "dialog/DialogClass.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Scene.h"

#include <algorithm>
#include "tools/UITool.h"

HintLabelDialog::Record& HintLabelDialog::record() {
    static Record shownTexts;
    return shownTexts;
}

std::shared_ptr<HintLabelDialog> HintLabelDialog::create(const std::string& text,
                                                         std::optional<engine::Color3B> color) {
    auto layer = std::make_shared<HintLabelDialog>();
    layer->init(text, color);
    return layer;
}

bool HintLabelDialog::init(const std::string& text, std::optional<engine::Color3B> color) {
    count_ = 1;
    showText(text, color);
    return true;
}

void HintLabelDialog::addHitMsg(const std::string& text, std::optional<engine::Color3B> color) {
    ++count_;
    // Every text waits the same time from its own request, so texts added in one frame
    // appear together.
    scheduleOnce([this, text, color](float) { showText(text, color); }, kJoinDelay,
                 "hint.join." + std::to_string(++delayed_));
}

void HintLabelDialog::showText(const std::string& text, std::optional<engine::Color3B> color) {
    auto label = UITool::createLabel(text, kFontSize);
    engine::Color3B c = color.value_or(engine::Color3B(255, 0, 0));
    label->setTextColor(engine::Color4B(c, 255));
    label->enableOutline(engine::Color4B(0, 0, 0, 255), 2);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    if (label->getContentSize().width > kWrapWidth) {
        label->setDimensions(kWrapWidth, 0);
        label->setHorizontalAlignment(engine::TextHAlignment::Center);
    }
    // Under the lowest start of the texts still shown, by at least a line and by enough
    // for two texts of several lines; at the start alone.
    std::erase_if(starts_, [](const Start& s) {
        auto node = s.node.lock();
        return !node || !node->getParent();
    });
    float height = label->getContentSize().height;
    float y = kStart.y;
    for (const Start& s : starts_) y = std::min(y, s.y - std::max(kLineStep, (s.height + height) / 2 + kLineGap));
    label->setPosition(kStart.x, y);
    starts_.push_back({label, y, height});
    label->setOpacity(150);
    // The plate fades with its text (opacity cascades to it).
    engine::Size size = label->getContentSize();
    auto plate = engine::LayerColor::create(engine::Color4B(0, 0, 0, 170), size.width + 2 * kPlatePadding.width,
                                            size.height + 2 * kPlatePadding.height);
    plate->setPosition(-kPlatePadding.width, -kPlatePadding.height);
    label->addChild(plate, -1);
    addChild(label);

    using namespace engine;
    auto rise = Sequence::create({MoveBy::create(0.4f, Vec2(0, 80)), DelayTime::create(0.2f),
                                  MoveBy::create(0.2f, Vec2(0, 20))});
    auto fade = Sequence::create({FadeTo::create(0.4f, 255), DelayTime::create(0.2f), FadeOut::create(0.2f)});
    auto weak = weakSelf<HintLabelDialog>();
    label->runAction(Sequence::create({Spawn::create({rise, fade}), CallFunc::create([weak] {
                                           if (auto self = weak.lock()) self->labelDone();
                                       }),
                                       RemoveSelf::create()}));
}

void HintLabelDialog::labelDone() {
    if (--count_ > 0) return;
    // The action that called this still runs on a child; the engine keeps the nodes alive
    // until it returns.
    removeFromParent();
}

void HintLabelDialog::onExit() {
    if (gameData.HINT_ERROR_LAYER.lock().get() == this) gameData.HINT_ERROR_LAYER.reset();
    engine::Layer::onExit();
}

void registerHintLabelDialog() {
    registerModule<DialogClass<HintLabelDialog>>("src.dialog.HintLabelDialog");
}
