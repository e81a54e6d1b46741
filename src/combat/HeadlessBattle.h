// A battle fought on the battle model alone, with no scene, no figures and no director:
// the line-ups of the battle `COMBAT_DATA` describes, derived as the role field derives
// them, on a battlefield of its own state, with the generator seeded from the clock as
// the role field seeds it. Fought by fixed frames it reaches the end the scene reaches.
#pragma once

#include <memory>

#include "battle/Battlefield.h"

class HeadlessBattle {
public:
    HeadlessBattle();

    // Places both line-ups and starts the battle.
    void load();
    // Fights to the end (or `maxFrames` frames of `dt`); the frames run.
    int fight(float dt = 1.0f / 60.0f, int maxFrames = 60 * 60 * 4);

    battle::BattleState& state() { return state_; }
    battle::Battlefield& field() { return field_; }

private:
    int loadSide(const Lineup& lineup, bool benemy);

    battle::BattleState state_;
    battle::Battlefield field_;
};
