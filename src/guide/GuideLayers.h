// The two overlays of a guide step, which the guide manager shows and which report the
// step's end back to it.
//
// The click overlay of a guide step: the whole canvas darkened except a cut-out the size
// of the step's image around the step's point, a hand that points at it, and a touch
// listener ahead of every screen that lets through only touches that begin inside the
// cut-out. A touch that ends inside completes the step before the widget beneath gets
// the same end, so that widget acts after the guide has moved on. The guide manager
// creates, adds and removes it; the overlay never removes itself.
//
// The dialogue overlay of a guide step: the step's lines one at a time in a speech
// bubble beside a speaker mark, over a screen that stays visible but gets no touch. Each
// touch end shows the next line; the touch end after the last line completes the step.
// The guide manager creates, adds and removes it; the overlay never removes itself.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/Touch.h"
#include "guide/GuideInfo.h"
#include "manager/ScreenContext.h"

class ClickGuideLayer : public engine::Layer {
public:
    static constexpr int kListenerPriority = -128;
    static constexpr uint8_t kShade = 0x88;
    static constexpr const char* kHandImage = "res/image/guide/guide_hand.png";

    static std::shared_ptr<ClickGuideLayer> create(const GuideStep& step);
    bool init(const GuideStep& step);
    const char* kindName() const override { return "ClickGuideLayer"; }

    // The target point after fitting, and the cut-out's size.
    engine::Vec2 cp;
    engine::Size size;
    // Edges count as inside.
    bool inside(engine::Vec2 point) const;
    engine::Rect cutout() const;

    void onEnter() override;
    void onExit() override;

private:
    void followYield();

    engine::TouchListenerPtr listener;
    bool beganInside_ = false;
    int winId_ = 0;
};

class HintGuideLayer : public engine::Layer {
public:
    static constexpr int kListenerPriority = -128;
    static constexpr const char* kSpeakerImage = "res/image/fight_xinxizhankai.png";
    static constexpr const char* kBubbleImage = "res/image/guide/hintpop.png";

    static std::shared_ptr<HintGuideLayer> create(const GuideStep& step,
                                                  const ScreenContext& context = ScreenContext::game());
    bool init(const GuideStep& step);
    const char* kindName() const override { return "HintGuideLayer"; }

    // Shows line `index` + 1, or completes the step after the last line.
    void showNext();

    GuideStep info;
    // The line on show, 1-based; 0 before the first.
    size_t index = 0;

    void onEnter() override;
    void onExit() override;

private:
    void followYield();

    ScreenContext context_;
    engine::TouchListenerPtr listener;
    engine::NodePtr line_;
};
