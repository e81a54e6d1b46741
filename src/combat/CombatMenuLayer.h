// The battle menu (`CombatMenuLayer`), the top layer of the battle: for now a stand-in
// that shows the countdown and the swap tokens and, on its own 0.1-second timer, ends the
// battle once the countdown has run out. The full heads-up display (counters, the leave
// button of the challenge and the arena, its confirmation) replaces it with the battle
// end's work; the time-out rule lives in `checkTimeOut` so it carries over unchanged.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Scene.h"

class CombatMenuLayer : public engine::Layer {
public:
    static constexpr float kTick = 0.1f;

    static std::shared_ptr<CombatMenuLayer> create();
    const char* kindName() const override { return "CombatMenuLayer"; }

    void init();
    void buildLayout();
    void updateSwopItem();
    // One step of the menu's timer.
    using engine::Node::update;
    void update();
    // Ends a running battle whose countdown is at 0 or below; true when it did.
    static bool checkTimeOut();
    // "mm:ss" of a countdown in tenths of a second, never below "00:00".
    static std::string countdownText(int remainTime);

    void onEnter() override;
    void onExit() override;

private:
    engine::LabelPtr timeLabel_;
    std::vector<engine::NodePtr> swapTokens_;
};
