/*
 * Builds the bubble for one dialogue line at a time and lets touches drive the sequence. `init`
 * copies the step and shows the first line while the layer is still being built; after that each
 * touch end calls `showNext` until it hands over to the guide manager. The touch listener and the
 * check for the disconnect dialog exist only between `onEnter` and `onExit`.
 */
#include "guide/HintGuideLayer.h"

#include "Global.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "guide/GuideManager.h"
#include "manager/ScreenAdapterManager.h"
#include "tools/UITool.h"

namespace {
constexpr const char* kYieldKey = "HintGuideLayer.yield";
constexpr float kMiddleX = 384;
constexpr float kFontSize = 22;
constexpr float kTextWidth = 245;
}  // namespace

std::shared_ptr<HintGuideLayer> HintGuideLayer::create(const GuideStep& step) {
    auto layer = std::make_shared<HintGuideLayer>();
    layer->init(step);
    return layer;
}

bool HintGuideLayer::init(const GuideStep& step) {
    setName("HintGuideLayer");
    info = step;
    index = 0;
    showNext();
    return true;
}

void HintGuideLayer::showNext() {
    // With two lines, `init` brings the index to 1, the first touch end to 2, and the second to 3,
    // which is past the end and completes the step. The return there keeps `chars[index - 1]` in
    // range; a step without lines completes inside `init`.
    ++index;
    if (index > info.chars.size()) {
        GuideManager::instance().guideFinish();
        return;
    }
    if (line_) line_->removeFromParent();
    const DialogueLine& line = info.chars[index - 1];
    engine::Vec2 p = line.CP;
    if (line.ADT) {
        if (auto fit = Global::instance().ADcp) p = fit->fitPoint(p.x, p.y, line.ADT);
    }
    // One holder carries the speaker, bubble and text, so the next call clears the whole line by
    // removing a single node.
    auto holder = engine::Node::create();
    auto speaker = engine::Sprite::create(kSpeakerImage);
    speaker->setPosition(p);

    bool right = p.x <= kMiddleX;
    auto bubble = engine::Sprite::create(kBubbleImage);
    // Mirrored, the bubble grows leftwards from the point.
    bubble->setFlippedX(!right);
    bubble->setAnchorPoint(engine::Vec2(right ? 0 : 1, 0.6f));
    bubble->setPosition(p);
    holder->addChild(bubble);
    holder->addChild(speaker);

    auto text = UITool::createLabel(line.text(), kFontSize);
    text->setDimensions(kTextWidth, 0);
    text->setHorizontalAlignment(engine::TextHAlignment::Left);
    text->setTextColor(engine::Color4B(60, 36, 12, 255));
    text->setAnchorPoint(engine::Vec2(0, 1));
    // The text lies on the bubble's side of the speaker: a point at x 100 gives text from 170 to
    // 415, one at 600 gives 290 to 535.
    text->setPosition(right ? p.x + 70 : p.x - 310, p.y + 60);
    holder->addChild(text);
    addChild(holder);
    line_ = holder;
}

void HintGuideLayer::onEnter() {
    engine::Layer::onEnter();
    followYield();
    // The dialog can come or go while the overlay is up, so its presence is checked again on every
    // tick, not only on entering.
    schedule([this](float) { followYield(); }, 0, kYieldKey);
    if (listener) return;
    auto l = std::make_shared<engine::TouchListener>();
    l->onBegan = [](engine::Touch&) {
        if (GuideManager::overlaysYield() || GuideManager::touchesCovered()) return engine::TouchBegan::ignore();
        return engine::TouchBegan::claimAndSwallow();
    };
    l->onMoved = [](engine::Touch&) { return true; };
    l->onEnded = [this](engine::Touch&) {
        showNext();
        return true;
    };
    listener = engine::Director::instance().getTouchDispatcher().addFixedListener(l, kListenerPriority, this);
}

// The listener's callback holds a bare `this`, so it must be taken off here.
void HintGuideLayer::onExit() {
    if (listener) {
        engine::Director::instance().getTouchDispatcher().removeListener(listener);
        listener.reset();
    }
    unschedule(kYieldKey);
    engine::Layer::onExit();
}

void HintGuideLayer::followYield() { setVisible(!GuideManager::overlaysYield()); }
