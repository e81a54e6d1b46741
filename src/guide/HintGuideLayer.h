// The dialogue overlay of a guide step: the step's lines one at a time in a speech
// bubble beside a speaker mark, over a screen that stays visible but gets no touch. Each
// touch end shows the next line; the touch end after the last line completes the step.
// The guide manager creates, adds and removes it; the overlay never removes itself.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/Touch.h"
#include "guide/GuideInfo.h"

class HintGuideLayer : public engine::Layer {
public:
    static constexpr int kListenerPriority = -128;
    static constexpr const char* kSpeakerImage = "res/image/fight_xinxizhankai.png";
    static constexpr const char* kBubbleImage = "res/image/guide/hintpop.png";

    static std::shared_ptr<HintGuideLayer> create(const GuideStep& step);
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

    engine::TouchListenerPtr listener;
    engine::NodePtr line_;
};
