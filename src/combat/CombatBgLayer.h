// The battle backdrop (`CombatBgLayer`): one picture, the map record's background image,
// centred on the canvas behind everything else of the battle. It redraws itself when the
// named event "updataCombatBackGround" is applied while it is on screen. The screen flash
// that attacks ask for arrives at `eff`, which shows nothing.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "manager/ScreenContext.h"

class CombatBgLayer : public engine::Layer {
public:
    static std::shared_ptr<CombatBgLayer> create(const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "CombatBgLayer"; }

    void init();
    // Removes every child and draws the backdrop of the current map record.
    void drawBackground();
    // A screen flash of `seconds`; the battle shows none.
    void eff(double seconds);

    void onEnter() override;
    void onExit() override;

private:
    ScreenContext context_;
};
