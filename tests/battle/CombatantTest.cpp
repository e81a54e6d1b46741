// The plain combatant: its set-up (its skill and attack rows and cooldowns), the skill
// choice with its strict tests and its one draw, silence and control, the turn token,
// damage floored and ignored at 0, the unit that holds firm, healing and MP, and a death
// that happens once and keeps its cell through the fade.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/battle/RulesSupport.h"

using namespace rulestest;

namespace {

// The optional keeps two cases apart: no list falls back to the hero's own skill, while an empty
// list makes the basic attack the skill.
Unit leaderWith(std::optional<std::vector<std::string>> skills) { return Unit(1, 5).leader().skills(std::move(skills)); }

// A leader whose skill is ready, with MP to spare, facing one enemy.
struct ReadyLeader : Field {
    // Set after the field is built, because set-up fills the cooldowns from the rows. With atk_cd
    // at 1 a single updata brings it to 0 and attacks, so each test needs only one call to reach
    // the skill choice.
    ReadyLeader() : Field({{1, leaderWith(std::vector<std::string>{"ID_1"})}}, {{1, Unit(15)}}) {
        Fighter& l = leader();
        l.atk_cd = 1;
        l.skill_cd = 0;
        l.mMp = 500;
        l.mAllMp = 500;
    }
    Fighter& leader() const { return *at(1); }
};

}  // namespace

TEST(CombatantSetUp, SkillAndAttackRows) {
    Field f({{1, leaderWith(std::vector<std::string>{"ID_2", "ID_3"})}}, {{1, Unit(15)}});
    Fighter& leader = *f.at(1);
    EXPECT_EQ(leader.atk_id, "ID_31");
    EXPECT_EQ(leader.skill_id, "ID_2") << "the first skill is cast";
    // The first wait comes from PUBLIC_CD; after an attack the cooldown restarts from CD instead.
    EXPECT_DOUBLE_EQ(leader.atk_cd, leader.atk_info->PUBLIC_CD);
    EXPECT_DOUBLE_EQ(leader.skill_cd, leader.skill_info->PUBLIC_CD);
    EXPECT_DOUBLE_EQ(leader.s_cd, 0);
    EXPECT_EQ(leader.lv, 5);
    EXPECT_EQ(f.state.leader_tag, 1);
    EXPECT_EQ(f.at(101)->skill_id, COMBAT_INFO.HeroInfo.find(15)->SKILL_ATK);

    struct Case {
        const char* name;
        int64_t hero;
        std::optional<std::vector<std::string>> skills;
        bool enemy;
        std::string skill;
    } cases[] = {
        {"an empty list: the basic attack is the skill", 1, std::vector<std::string>{}, false, "ID_31"},
        {"no list: the hero's own skill", 1, std::nullopt, false, COMBAT_INFO.HeroInfo.find(1)->SKILL_ATK},
        {"an enemy ignores its listed skills", 2, std::vector<std::string>{"ID_2"}, true,
         COMBAT_INFO.HeroInfo.find(2)->SKILL_ATK},
    };
    for (const Case& k : cases) {
        BuildAttri build = level(3);
        build.skills = k.skills;
        // Set-up needs no battlefield: the rows are chosen from the hero, the build and the side
        // alone.
        auto c = fighter(k.hero, build, k.enemy);
        ASSERT_NE(c, nullptr) << k.name;
        EXPECT_EQ(c->skill_id, k.skill) << k.name;
    }
    // A missing row must be refused before anything is written, which is why the attack id is
    // still empty.
    Combatant none;
    EXPECT_FALSE(none.setUp(1, level(3), false, nullptr)) << "no hero row, no combatant";
    EXPECT_TRUE(none.atk_id.empty());
}

// MP, cooldown and silence are tested before the roll, and a failed test asks for no draw. Rolling
// first would shift every later roll of a seeded battle. The roll itself must be below the odds:
// 99 passes under 100, 100 does not.
TEST(CombatantSkillChoice, RollsAndStrictTests) {
    struct Case {
        const char* name;
        double mp;
        double skillCd;
        bool silenced;
        std::vector<int64_t> draws;
        bool skill;
        size_t drawsAsked;
    } cases[] = {
        {"a draw of 99 under SKILL_ODDS 100 casts", 500, 0, false, {99}, true, 1},
        {"a draw of 100 under SKILL_ODDS 100 does not", 500, 0, false, {100}, false, 1},
        {"MP equal to the cost is not enough", 100, 0, false, {1}, false, 0},
        {"MP one above the cost is", 101, 0, false, {1}, true, 1},
        {"skill still cooling down", 500, 2, false, {1}, false, 0},
        {"silenced", 500, 0, true, {1}, false, 0},
    };
    for (const Case& k : cases) {
        ReadyLeader f;
        Fighter& leader = f.leader();
        leader.mMp = k.mp;
        leader.skill_cd = k.skillCd;
        leader.silence = k.silenced;
        ScriptedDraws draws(k.draws);
        leader.updata();
        // The skill choice draws first; the attack itself draws nothing before it lands.
        EXPECT_EQ(draws.asked.size(), k.drawsAsked) << k.name;
        // Whether or not the skill is chosen, the turn is used: the fallback is the basic attack.
        EXPECT_EQ(f.state.atk_tag, 1) << k.name;
        EXPECT_EQ(leader.bFireSkill, k.skill) << k.name;
        // The cost is 100 and MP must exceed it, so a caster with 101 is left with 1 and never
        // reaches exactly 0 by casting.
        EXPECT_DOUBLE_EQ(leader.mMp, k.skill ? k.mp - 100 : k.mp) << k.name;
        EXPECT_DOUBLE_EQ(leader.atk_cd, leader.atk_info->CD) << k.name;
        // A cast restarts the skill's cooldown; otherwise it falls by one like the attack's, from
        // 2 to 1, or from 0 to -1, as it does not stop at 0.
        EXPECT_DOUBLE_EQ(leader.skill_cd, k.skill ? leader.skill_info->CD : k.skillCd - 1) << k.name;
    }
}

TEST(CombatantSkillChoice, CooldownFactorNeverBelowATenth) {
    ReadyLeader f;
    Fighter& leader = f.leader();
    // The factor is 1 + s_cd, held at 0.1 or more. Here 1 - 5 = -4 becomes 0.1 and 19 gives 1.9;
    // below, 1.5 times 20 gives 30. Without the floor a strong reduction would make cooldowns
    // negative.
    leader.s_cd = -5;
    EXPECT_DOUBLE_EQ(leader.cooldownOf(19), 1.9);
    leader.s_cd = 0.5;
    EXPECT_DOUBLE_EQ(leader.cooldownOf(20), 30);
}

TEST(CombatantUpdate, ControlTokenAndFallenUnits) {
    ReadyLeader f;
    Fighter& leader = f.leader();
    // A draw of 100 fails the skill's odds, so the attack that follows is the basic one.
    ScriptedDraws draws({100});
    leader.control = true;
    leader.updata();
    EXPECT_DOUBLE_EQ(leader.atk_cd, 0);
    leader.updata();
    EXPECT_DOUBLE_EQ(leader.atk_cd, -1) << "the cooldown keeps falling under control";
    EXPECT_EQ(f.state.atk_tag, 0);
    leader.control = false;
    leader.updata();
    EXPECT_EQ(f.state.atk_tag, 1) << "attacks on its first free update";

    Fighter& enemy = *f.at(101);
    // The leader holds the token from here on, so the enemy's update must return before it touches
    // its cooldown.
    double cd = enemy.atk_cd;
    enemy.updata();
    EXPECT_DOUBLE_EQ(enemy.atk_cd, cd) << "another unit holds the token: nothing changes";
    EXPECT_FALSE(enemy.isUpdata());

    // With the token free, only the fall is left to stop the update.
    f.state.atk_tag = 0;
    enemy.bDie = true;
    enemy.updata();
    EXPECT_DOUBLE_EQ(enemy.atk_cd, cd) << "a fallen unit is never updated";
}

TEST(CombatantUpdate, AnAttackWithoutTargetFreesTheToken) {
    ReadyLeader f;
    Fighter& leader = f.leader();
    // Marked fallen by hand, so that none of a real death's side effects, such as freeing a token,
    // blur the check.
    f.at(101)->bDie = true;
    f.state.enemy_sum = 0;
    f.state.atk_tag = 1;
    ScriptedDraws draws({100});
    leader.updata();
    // A token kept here would stall the battle, since a held token is handed back unchanged on
    // each scan. The cooldown is still charged, so the unit waits a full turn instead of trying
    // again at once.
    EXPECT_EQ(f.state.atk_tag, 0);
    EXPECT_DOUBLE_EQ(leader.atk_cd, leader.atk_info->CD) << "the new cooldown stays";
}

TEST(CombatantDamage, FlooredIgnoredAtZeroAndBlockedWhileHoldingFirm) {
    Field f({{1, leaderWith(std::vector<std::string>{"ID_1"})}}, {{1, Unit(15)}});
    Fighter& enemy = *f.at(101);
    double hp = enemy.mHp;
    struct Case {
        const char* name;
        // The amount is floored first and then has to be above 0, so 0.9 counts as 0. A comparison
        // with not-a-number is false, so that value must fall on the side that does nothing.
        double amount;
        bool bati;
        double loss;
        bool shown;
    } cases[] = {
        {"0.9 is floored to nothing", 0.9, false, 0, false},
        {"0 does nothing", 0, false, 0, false},
        {"negative does nothing", -20, false, 0, false},
        {"not a number does nothing", std::nan(""), false, 0, false},
        {"held firm", 50, true, 0, false},
        {"12.7 takes 12", 12.7, false, 12, true},
    };
    for (const Case& k : cases) {
        // HP is put back for each case, so losses do not add up.
        enemy.mHp = hp;
        enemy.bati = k.bati;
        enemy.shown.clear();
        enemy.deductHP(k.amount);
        EXPECT_DOUBLE_EQ(enemy.mHp, hp - k.loss) << k.name;
        const std::vector<std::string> shown =
            k.shown ? std::vector<std::string>{"lost 12", "hp bar"} : std::vector<std::string>{};
        EXPECT_EQ(enemy.shown, shown) << k.name << ": the number and the bar";
    }
    enemy.shown.clear();
    // The second argument only marks the number as a crit. The amount is taken as given, because
    // the half on top is worked out when the cast resolves.
    enemy.deductHP(30, 1);
    EXPECT_EQ(enemy.shown.front(), "lost 30 crit");
}

TEST(CombatantDamage, ADeathHappensOnce) {
    Field f({{1, leaderWith(std::vector<std::string>{"ID_1"})}}, {{1, Unit(15)}, {2, Unit(15)}});
    auto leader = f.at(1);
    // The cast stores this row's address, so the row has to live as long as the leader's casts are
    // used.
    SkillInfoRow warned;
    warned.WARN = 1;
    leader->skills["ID_1"] = SkillCast{{CellRef{true, 1, 1}}, &warned, 2};
    f.state.atk_tag = 1;
    // Five more than it has leaves HP at -5: a fatal loss is not clamped.
    leader->deductHP(leader->mHp + 5);
    EXPECT_TRUE(leader->bDie);
    EXPECT_LT(leader->mHp, 0) << "HP is left below 0";
    EXPECT_EQ(f.state.hero_sum, 0);
    EXPECT_EQ(f.state.atk_tag, 0) << "its death frees the token it held";
    EXPECT_EQ(f.journal.lines, (std::vector<std::string>{"fell 1", "warn down own 101", "leader fell"}))
        << "its warned cast's marks come down";
    EXPECT_EQ(leader->count("fall"), 1);

    // Damage on a fallen unit must not run the death again, or the side's count would drop below
    // the units really left.
    leader->deductHP(100);
    leader->deductHP(100);
    EXPECT_EQ(f.state.hero_sum, 0) << "the side's count drops once";
    EXPECT_EQ(f.journal.count("leader fell"), 1);
    EXPECT_EQ(leader->count("fall"), 1);
    EXPECT_EQ(leader->skills.size(), 1u) << "its cast stays where it was";

    // The token belongs to the enemy on 102, so the death on 101 must leave it alone; clearing it
    // would cut another unit's turn short.
    f.state.atk_tag = 102;
    auto other = f.at(101);
    other->deductHP(other->mHp);
    EXPECT_EQ(f.state.atk_tag, 102) << "a unit frees only a token it holds";
    EXPECT_EQ(f.state.enemy_sum, 1);

    // The steps add up to 1.0, 1.5 and 2.2 s, on both sides of the two-second fade.
    f.advance(1.0f);
    EXPECT_EQ(f.at(1), leader) << "still fading, still on its cell";
    f.advance(0.5f);
    EXPECT_EQ(f.at(1), leader) << "one and a half seconds in";
    f.advance(0.7f);
    EXPECT_EQ(f.at(1), nullptr) << "off its cell after its 2-second fade";
    EXPECT_EQ(f.journal.count("left 1"), 1);
}

TEST(CombatantHealing, HealAndMana) {
    Field f({{1, leaderWith(std::vector<std::string>{"ID_1"})}}, {{1, Unit(15)}});
    Fighter& leader = *f.at(1);
    // The gain is floored to 30 before the cap is applied, and the number shown is that floored
    // gain, not the HP really added.
    leader.addHP(30.8);
    EXPECT_DOUBLE_EQ(leader.mHp, leader.mAllHp) << "capped at the maximum";
    EXPECT_EQ(leader.count("gained 30"), 1) << "the number shows even at full HP";
    leader.mHp = 10;
    leader.addHP(30.8);
    EXPECT_DOUBLE_EQ(leader.mHp, 40);
    leader.shown.clear();
    leader.addHP(0.5);
    EXPECT_DOUBLE_EQ(leader.mHp, 40);
    EXPECT_TRUE(leader.shown.empty());

    leader.mAllMp = 500;
    leader.mMp = 60;
    // The loss is floored to 100, more than the 60 left, so MP stops at 0.
    leader.deductMP(100.7);
    EXPECT_DOUBLE_EQ(leader.mMp, 0) << "MP never below 0";
    EXPECT_EQ(leader.shown.back(), "mp bar");
    leader.addMP(25.9);
    EXPECT_DOUBLE_EQ(leader.mMp, 25);
    leader.addMP(1e9);
    EXPECT_DOUBLE_EQ(leader.mMp, leader.mAllMp);
    // Unlike healing and damage, an MP gain below 0 is not ignored: it takes the amount away, here
    // 500 to 490.
    leader.addMP(-10);
    EXPECT_DOUBLE_EQ(leader.mMp, leader.mAllMp - 10);
    EXPECT_EQ(leader.shown.back(), "mp -10") << "the MP number shows whatever its sign";
}
