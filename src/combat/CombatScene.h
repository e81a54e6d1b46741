// The battle scene (`CombatScene`): pushed over the main scene by the screen key "combat"
// once the opener has put the combat type and the battle's ids into its battle settings. It
// holds the battle container and tells the novice guide when a battle is on screen. It
// does not change the background music.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "manager/ScreenContext.h"

class CombatLayer;

class CombatScene : public engine::Scene {
public:
    static std::shared_ptr<CombatScene> create(const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "CombatScene"; }
    void init();

    const std::shared_ptr<CombatLayer>& combatLayer() const { return layer_; }

    void onEnter() override;
    void onExit() override;

private:
    ScreenContext context_;
    std::shared_ptr<CombatLayer> layer_;
};
