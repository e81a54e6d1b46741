// The battle model on its own: plain combatants on a battlefield with no scene, no node
// and no director, linked against the model's library alone. A duel's damage, crit and
// miss; a dash whose cast waits for its arrival on the model's clock while the token
// stays held; a fall that keeps its cell through the fade.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/Battlefield.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "tests/battle/RulesSupport.h"

namespace {

using rulestest::loadTables;
using rulestest::ScriptedDraws;

// Turns the view's callbacks into lines of text, in call order, so one vector comparison checks
// what was reported, for which cell tag and in what order.
struct Journal : battle::BattleView {
    std::vector<std::string> lines;
    void missAt(const CellRef& c) override { lines.push_back("miss " + std::to_string(c.tag())); }
    void left(Combatant& u) override { lines.push_back("left " + std::to_string(u.cellTag())); }
    void battleEnded() override { lines.push_back("ended"); }
};

// Needs the tables loaded, and returns null when set-up refuses the hero row. The stats are
// overwritten after set-up: equal minimum and maximum attack leave 100 as the only attack value,
// and equal pairs of 50 give neither fighter an edge in the crit and hit rolls.
std::shared_ptr<Combatant> plain(int64_t heroId) {
    auto c = std::make_shared<Combatant>();
    if (!c->setUp(heroId, BuildAttri{}, false, COMBAT_INFO.HeroInfo.find(heroId))) return nullptr;
    c->m_minHurt = c->m_maxHurt = 100;
    c->hit = c->dodge = c->cri = c->tenacity = 50;
    c->mHp = c->mAllHp = 10000;
    return c;
}

// The members initialise in this order: the field binds to the state declared before it, and both
// fighters read the hero table, so loadTables must have run before a Duel is built.
struct Duel {
    battle::BattleState state;
    battle::Battlefield field{state};
    Journal journal;
    std::shared_ptr<Combatant> own = plain(1), enemy = plain(15);
    Duel() {
        engine::setConsoleLogging(false);
        field.setView(&journal);
        field.place(own, 1, false);
        field.place(enemy, 1, true);
        // Set by hand before the start, because a fall counts down from these sums and a side at 0
        // ends the battle.
        state.hero_sum = state.all_hero_sum = 1;
        state.enemy_sum = 1;
        field.start();
    }
};

// The cast keeps a pointer to its row, so the caller's copy must outlive the resolve.
SkillInfoRow damageRow() {
    SkillInfoRow row;
    row.T_SKILL = 1;
    row.T_LOCK = 1;
    row.CD = 20;
    row.HURT = 1;
    row.D_OVER = 5;
    row.EFF3 = "ID_0";
    return row;
}

}  // namespace

TEST(BattleModel, ADuelResolvesOnPlainCombatants) {
    ASSERT_TRUE(loadTables());
    struct Case {
        const char* name;
        std::vector<int64_t> draws;  // crit, hit, attack value
        double loss;
        std::vector<std::string> journal;
    } cases[] = {
        {"a plain hit", {50, 1, 100}, 100, {}},
        {"a critical hit: one and a half", {1, 1, 100}, 150, {}},
        {"a miss costs nothing", {50, 99}, 0, {"miss 101"}},
    };
    for (const Case& k : cases) {
        // A new duel for each case, so HP and journal start clean: the crit case leaves 10000 -
        // 150 = 9850.
        Duel d;
        ASSERT_TRUE(d.own && d.enemy);
        SkillInfoRow row = damageRow();
        ScriptedDraws draws(k.draws);
        d.field.resolve(*d.own, SkillCast{{CellRef{true, 1, 1}}, &row, 0});
        EXPECT_DOUBLE_EQ(d.enemy->mAllHp - d.enemy->mHp, k.loss) << k.name;
        EXPECT_EQ(d.journal.lines, k.journal) << k.name;
    }
    Duel d;
    SkillInfoRow row = damageRow();
    ScriptedDraws draws;
    d.field.resolve(*d.own, SkillCast{{CellRef{true, 2, 1}}, &row, 0});
    EXPECT_EQ(d.journal.lines, std::vector<std::string>{"miss 102"}) << "an empty cell";
}

TEST(BattleModel, ADashCastWaitsForItsArrivalAndTheTokenForItsReturn) {
    ASSERT_TRUE(loadTables());
    Duel d;
    const SkillInfoRow* row = COMBAT_INFO.SkillInfo.find(d.own->atk_id);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->B_MOVE, 0) << "hero 1's basic attack dashes";
    ScriptedDraws draws;
    d.own->fire(false);
    EXPECT_EQ(d.state.atk_tag, 1);
    EXPECT_TRUE(d.own->bDash);
    // The first frame only starts the moment's clock; 0.15 s of frames follow it.
    for (int frame = 0; frame < 9; ++frame) d.field.advance(1.0f / 60);
    EXPECT_TRUE(d.own->skills.empty()) << "still on its way";
    // The tenth frame makes 9/60 = 0.15 s since the clock started; after nine it stood at 8/60,
    // about 0.133 s.
    d.field.advance(1.0f / 60);
    ASSERT_EQ(d.own->skills.count(d.own->atk_id), 1u) << "arrived";
    // The cast is stepped by hand, D_OVER + 1 updates in all, with no frame in between. It
    // therefore ends while the way back has not moved on.
    for (int t = 0; t <= row->D_OVER; ++t) d.own->updataSkill(d.own->atk_id);
    EXPECT_TRUE(d.own->skills.empty());
    EXPECT_EQ(d.state.atk_tag, 1) << "held on the way back";
    for (int frame = 0; frame < 10; ++frame) d.field.advance(1.0f / 60);
    EXPECT_EQ(d.state.atk_tag, 0);
    EXPECT_FALSE(d.own->bDash);
}

TEST(BattleModel, AFallenUnitHoldsItsCellThroughItsFade) {
    ASSERT_TRUE(loadTables());
    Duel d;
    // Damage equal to the remaining HP already kills: 0 is dead.
    d.enemy->deductHP(d.enemy->mHp);
    EXPECT_TRUE(d.enemy->bDie);
    EXPECT_EQ(d.state.enemy_sum, 0);
    EXPECT_EQ(d.field.living(CellRef{true, 1, 1}), nullptr);
    EXPECT_EQ(d.field.occupant(101), d.enemy) << "fading on its cell";
    for (int frame = 0; frame < 60; ++frame) d.field.advance(1.0f / 60);
    EXPECT_EQ(d.field.occupant(101), d.enemy) << "one second in";
    // 122 frames in all, about 2.03 s, just past the two-second fade even though the first frame
    // may only start its clock.
    for (int frame = 0; frame < 62; ++frame) d.field.advance(1.0f / 60);
    EXPECT_EQ(d.field.occupant(101), nullptr);
    EXPECT_EQ(d.journal.lines, std::vector<std::string>{"left 101"});
    // The duel's own pointer keeps the unit alive, but leaving the cell cuts its link to the
    // field.
    EXPECT_EQ(d.enemy->battlefield(), nullptr);
    EXPECT_FALSE(d.field.tick()) << "a side with no one left ends the battle";
    EXPECT_EQ(d.journal.lines.back(), "ended");
}
