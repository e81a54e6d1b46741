// A battle fought on the battle model alone, with no scene, no figures and no director:
// two line-ups derived as the role field derives them, on a battlefield of its own state,
// with the generator seeded from the clock as the role field seeds it. Fought by fixed
// frames it reaches the end the scene reaches. The line-ups are either given or those of
// the battle `COMBAT_DATA` describes; the guided first battle's table is a client module,
// so whoever fights that battle passes it in (`HeadlessBattle` of the game does).
#pragma once

#include <memory>

#include "battle/Battlefield.h"

namespace battle {

class HeadlessBattle {
public:
    HeadlessBattle();
    HeadlessBattle(const HeadlessBattle&) = delete;
    HeadlessBattle& operator=(const HeadlessBattle&) = delete;

    // Places the line-ups of the battle `COMBAT_DATA` describes (`guide` is the guided
    // first battle's table, read for that battle only) and starts the battle.
    void load(const GuideCombatTable* guide = nullptr);
    // Places both given line-ups and starts the battle.
    void load(const Lineup& own, const Lineup& enemy);
    // Fights to the end (or `maxFrames` frames of `dt`); the frames run.
    int fight(float dt = 1.0f / 60.0f, int maxFrames = 60 * 60 * 4);

    BattleState& state() { return state_; }
    Battlefield& field() { return field_; }

private:
    int loadSide(const Lineup& lineup, bool benemy);

    BattleState state_;
    Battlefield field_;
};

}  // namespace battle
