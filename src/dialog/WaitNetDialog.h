// The wait cover shown while a request waits for its reply: a full-canvas shade with the
// text "通信中。。。" that swallows every touch from the moment it enters the scene, is
// invisible for its first half second (so quick replies never flash it) and gives up
// after ten seconds, removing itself and opening the router key "OnDisconnect". Its
// timers run on its scene's clock, so they stand still while that scene is covered.
// Showing and removing it is `add_wait_dialog` / `remove_wait_dialog`'s work.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/Touch.h"

class WaitNetDialog : public engine::Layer {
public:
    static constexpr float kShowAfter = 0.5f;
    static constexpr float kGiveUpAfter = 10.0f;

    static std::shared_ptr<WaitNetDialog> create();
    bool init();

    void onEnter() override;
    void onExit() override;

private:
    void giveUp();
    engine::TouchListenerPtr listener_;
};
