// The touch guard: a full-canvas layer that swallows every touch reaching it, darkened by
// a given alpha (1 of 255 when none is given: invisible to the eye, still a wall). Panels,
// popups and the confirm box put one with alpha 0x88 under their own widgets; the main
// scene keeps an almost transparent one under its screens. Nodes drawn above it still get
// their touches first; nothing beneath it gets any.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Scene.h"
#include "engine/Touch.h"

class KillMessageDialog : public engine::Layer {
public:
    static constexpr int kShadeTag = 9876;
    static constexpr uint8_t kDefaultAlpha = 1;

    static std::shared_ptr<KillMessageDialog> create(uint8_t alpha = kDefaultAlpha);
    bool init(uint8_t alpha);

    void onEnter() override;
    void onExit() override;

    // A swallowing listener at the node's own place in the drawing order; shared with
    // the wait cover, which swallows the same way.
    static engine::TouchListenerPtr swallowAllTouches(engine::Node* owner);

private:
    engine::TouchListenerPtr listener_;
};
