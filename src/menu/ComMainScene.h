// The main scene: the one scene the player stays in from the end of login until the
// account is switched or the connection is lost. It keeps a near-transparent touch guard
// under its screens and the main screen slot (the home screen when it is built), shows
// an idle result that arrived before it existed, and starts the novice guide (or, for a
// new leader, the scripted first battle) on its first frame. Each time it stops running
// it arranges for the guide to resume one frame after it runs again, which is how the
// guide carries on after a battle. It alone writes `BMAIN_SCENE`.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "manager/ScreenContext.h"

class ComMainScene : public engine::Scene {
public:
    static constexpr int kGuardZ = 1;
    static constexpr int kIdleResultZ = 100;

    static std::shared_ptr<ComMainScene> create(const ScreenContext& context = ScreenContext::game());
    bool init();
    // Queues the guide's start for the scene's first running frame.
    void guide();

    void onEnter() override;
    void onExit() override;

private:
    static void startGuide(const ScreenContext& context);

    ScreenContext context_;
};
