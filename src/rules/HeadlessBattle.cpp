/*
 * Builds both sides' combatants, places them on the field and runs the fight there by frames. Each
 * load starts from a fresh state, fills the own side and then the enemy side, starts the field and
 * reseeds the generator; fight comes after that.
 */
#include "rules/HeadlessBattle.h"

#include "commonData/combatInfo/CombatInfo.h"
#include "rules/BattleLineups.h"
#include "rules/Derivation.h"
#include "rules/GameRandom.h"

namespace battle {

namespace {

// setUp must succeed before initAttri derives the remaining values; on failure the result is null
// and loadSide leaves the slot empty.
std::shared_ptr<Combatant> derived(int64_t heroId, const BuildAttri& attri, bool benemy) {
    auto unit = std::make_shared<Combatant>();
    if (!unit->setUp(heroId, attri, benemy, COMBAT_INFO.HeroInfo.find(heroId))) return nullptr;
    attributes::initAttri(*unit);
    return unit;
}

}  // namespace

HeadlessBattle::HeadlessBattle() : field_(state_) { field_.setSpawn(derived); }

int HeadlessBattle::loadSide(const Lineup& lineup, bool benemy) {
    field_.clearSide(benemy);
    int placed = 0;
    for (int slot = 1; slot <= 9; ++slot) {
        auto it = lineup.find(slot);
        if (it == lineup.end()) continue;
        auto unit = derived(it->second.heroId, it->second.attri, benemy);
        if (!unit) continue;
        field_.place(unit, slot, benemy);
        // Only the own side sets leader_tag; an unset leader flag counts as false.
        if (!benemy && it->second.attri.leader.value_or(false)) state_.leader_tag = slot;
        ++placed;
    }
    return placed;
}

void HeadlessBattle::load(const GuideCombatTable* guide) {
    // The own side first, as the role field builds them.
    const Lineup own = lineup::ourLineup(guide);
    const Lineup enemy = lineup::enemyLineup(guide);
    load(own, enemy);
}

void HeadlessBattle::load(const Lineup& own, const Lineup& enemy) {
    // The reset must come before loadSide, which writes leader_tag into this state.
    state_ = BattleState{};
    state_.hero_sum = state_.all_hero_sum = loadSide(own, false);
    state_.enemy_sum = loadSide(enemy, true);
    field_.start();
    GameRandom::instance().seedFromClock();
}

int HeadlessBattle::fight(float dt, int maxFrames) { return field_.fightFrames(dt, maxFrames); }

}  // namespace battle
