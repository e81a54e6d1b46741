#include "guide/GuideLayers.h"

#include "Global.h"
#include "commonData/AppData.h"
#include "engine/Actions.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "guide/GuideManager.h"
#include "manager/ScreenAdapterManager.h"
#include "tools/UITool.h"

namespace {
constexpr const char* kClickYieldKey = "ClickGuideLayer.yield";
// The darkness reaches past the canvas, so the margins a show-all fit leaves stay dark too.
constexpr float kShadeMargin = 2000;
}  // namespace

std::shared_ptr<ClickGuideLayer> ClickGuideLayer::create(const GuideStep& step) {
    auto layer = std::make_shared<ClickGuideLayer>();
    layer->init(step);
    return layer;
}

bool ClickGuideLayer::init(const GuideStep& step) {
    setName("ClickGuideLayer");
    winId_ = step.winId;
    cp = step.CP;
    if (step.ADT) {
        if (auto fit = Global::instance().ADcp) cp = fit->fitPoint(step.CP.x, step.CP.y, step.ADT);
    }
    // The image only lends its size: the control beneath shows through unchanged.
    engine::Size image = engine::Sprite::create(step.IMG)->getContentSize();
    float scale = step.SCALE.value_or(1.0f);
    size = engine::Size(image.width * scale, image.height * scale);

    auto clip = engine::InvertedClippingNode::create(cutout());
    float width = float(APP_DATA.APP_WIDTH), height = float(APP_DATA.APP_HEIGHT);
    auto shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, kShade), width + 2 * kShadeMargin,
                                            height + 2 * kShadeMargin);
    shade->setPosition(-kShadeMargin, -kShadeMargin);
    clip->addChild(shade);
    addChild(clip);

    auto hand = engine::Sprite::create(kHandImage);
    hand->setPosition(cp.x + 100, cp.y - 100);
    hand->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::MoveBy::create(0.3f, engine::Vec2(-50, 50)), engine::MoveBy::create(0.3f, engine::Vec2(50, -50))})));
    addChild(hand);
    return true;
}

engine::Rect ClickGuideLayer::cutout() const {
    return engine::Rect(cp.x - size.width / 2, cp.y - size.height / 2, size.width, size.height);
}

bool ClickGuideLayer::inside(engine::Vec2 p) const {
    return cp.x - size.width / 2 <= p.x && p.x <= cp.x + size.width / 2 && cp.y - size.height / 2 <= p.y &&
           p.y <= cp.y + size.height / 2;
}

void ClickGuideLayer::onEnter() {
    engine::Layer::onEnter();
    followYield();
    schedule([this](float) { followYield(); }, 0, kClickYieldKey);
    if (listener) return;
    auto l = std::make_shared<engine::TouchListener>();
    l->onBegan = [this](engine::Touch& touch) {
        beganInside_ = false;
        // The disconnect dialog and the wait cover get the touch as if no guide were up:
        // the first must stay usable, the second takes it from the widget beneath anyway.
        if (GuideManager::overlaysYield() || GuideManager::touchesCovered()) return engine::TouchBegan::ignore();
        // A window that came up over the step's own (a confirm box its target opened)
        // takes its touches as usual: the step waits for its window to be on top again
        // rather than complete for a tap that box swallows.
        if (GuideManager::instance().topWin() != winId_) return engine::TouchBegan::ignore();
        beganInside_ = inside(touch.location);
        return beganInside_ ? engine::TouchBegan::claimOnly() : engine::TouchBegan::claimAndSwallow();
    };
    l->onMoved = [this](engine::Touch&) { return !beganInside_; };
    l->onEnded = [this](engine::Touch& touch) {
        if (!beganInside_) return true;
        beganInside_ = false;
        // Completing takes this overlay off the scene; the dispatcher keeps it alive until
        // this handler returns, and the end goes on to the widget beneath.
        if (inside(touch.location)) GuideManager::instance().guideFinish();
        return false;
    };
    l->onCancelled = [this](engine::Touch&) { beganInside_ = false; };
    listener = engine::Director::instance().getTouchDispatcher().addFixedListener(l, kListenerPriority, this);
}

void ClickGuideLayer::onExit() {
    if (listener) {
        engine::Director::instance().getTouchDispatcher().removeListener(listener);
        listener.reset();
    }
    unschedule(kClickYieldKey);
    engine::Layer::onExit();
}

void ClickGuideLayer::followYield() { setVisible(!GuideManager::overlaysYield()); }

namespace {
constexpr const char* kHintYieldKey = "HintGuideLayer.yield";
constexpr float kMiddleX = 384;
constexpr float kFontSize = 22;
constexpr float kTextWidth = 245;
}  // namespace

std::shared_ptr<HintGuideLayer> HintGuideLayer::create(const GuideStep& step, const ScreenContext& context) {
    auto layer = std::make_shared<HintGuideLayer>();
    layer->context_ = context;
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

    auto text = UITool::createLabel(line.text(*context_.data, *context_.tables), kFontSize);
    text->setDimensions(kTextWidth, 0);
    text->setHorizontalAlignment(engine::TextHAlignment::Left);
    text->setTextColor(engine::Color4B(60, 36, 12, 255));
    text->setAnchorPoint(engine::Vec2(0, 1));
    text->setPosition(right ? p.x + 70 : p.x - 310, p.y + 60);
    holder->addChild(text);
    addChild(holder);
    line_ = holder;
}

void HintGuideLayer::onEnter() {
    engine::Layer::onEnter();
    followYield();
    schedule([this](float) { followYield(); }, 0, kHintYieldKey);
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

void HintGuideLayer::onExit() {
    if (listener) {
        engine::Director::instance().getTouchDispatcher().removeListener(listener);
        listener.reset();
    }
    unschedule(kHintYieldKey);
    engine::Layer::onExit();
}

void HintGuideLayer::followYield() { setVisible(!GuideManager::overlaysYield()); }
