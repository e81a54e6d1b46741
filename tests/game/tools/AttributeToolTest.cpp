// Attribute derivation, battle values and combat power, as pure functions over the plain
// record: the worked example, equipment and stage additions, the arena's server values
// (with the checks on them), the clamps on factors and reductions, and the line-up sum.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/combat/BattleTestSupport.h"
#include "tools/AttributeTool.h"

using namespace battletest;

namespace {

// Leaving out the skills gives one equipped skill. An empty list and no list are different inputs:
// the first counts no skill towards combat power, the second counts one.
BuildAttri level(int64_t lv, std::optional<std::vector<std::string>> skills = std::vector<std::string>{"ID_1"}) {
    BuildAttri a;
    a.lv = lv;
    a.skills = std::move(skills);
    return a;
}

// Falls back to a default record when the derivation gives nothing, so the test reports the
// failure and goes on instead of reading an empty optional. The result also depends on the worn
// items in gameData and on COMBAT_DATA, which must be set before the call.
CombatantAttributes derived(int64_t heroId, const BuildAttri& attri, bool enemy = false) {
    auto c = AttributeTool::shared().derive(heroId, attri, enemy);
    EXPECT_TRUE(c.has_value());
    return c.value_or(CombatantAttributes{});
}

// Hero 1 wearing one item (bag key 7) of the given design row and sub-attributes.
void wear(int64_t itemId, int64_t power = 0, int64_t endurance = 0) {
    // The bag key is fixed, so a second call replaces the item from the first; the two do not add
    // up.
    auto item = std::make_shared<ItemRecord>();
    item->mType = 1;
    item->mItemID = itemId;
    item->mID = 1;
    item->mLiliang = power;
    item->mNaili = endurance;
    gameData.EQUIPS_MSG[7] = item;
}

}  // namespace

TEST(AttributeDerivation, WorkedExampleOfARowClassOneHero) {
    BattleEnv env;
    CombatantAttributes c = derived(1, level(1));
    struct Field {
        const char* name;
        double value;
        double expected;
    } fields[] = {
        {"strength", c.m_power, 20},  {"agility", c.m_agility, 14}, {"intelligence", c.m_wit, 12},
        {"endurance", c.m_end, 17},   {"max damage", c.m_maxHurt, 32}, {"min damage", c.m_minHurt, 18},
        {"physical defence", c.wlDef, 28}, {"magic defence", c.fsDef, 20}, {"hit", c.hit, 26},
        {"dodge", c.dodge, 13},       {"crit", c.cri, 33},           {"tenacity", c.tenacity, 30},
        {"HP", c.mHp, 280},           {"max HP", c.mAllHp, 280},     {"MP", c.mMp, 192},
        {"max MP", c.mAllMp, 192},    {"primary", c.m_basic, 20},
    };
    // Compared in a loop with non-fatal checks, so one wrong formula shows every figure it
    // disturbs, each by its name.
    for (const Field& f : fields) EXPECT_DOUBLE_EQ(f.value, f.expected) << f.name;
    EXPECT_EQ(AttributeTool::shared().getCombatNumber(c), 1457);
    // The reduction is defence / (defence + a level term). The term is 100 at level 1, so a
    // defence of 28 gives 28 / 128, about 0.22.
    EXPECT_DOUBLE_EQ(AttributeTool::shared().get(c, ATTRI_TYPE.WL_DEF_EFF), 28.0 / 128.0);
}

// Each equipped skill is worth 500: 957 without one, 1457 with one and 1957 with two. A missing
// list counts as one skill, which gives 1457 again.
TEST(AttributeDerivation, SkillCountOfCombatPower) {
    BattleEnv env;
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> skills;
        int64_t power;
    } cases[] = {
        {"one skill", std::vector<std::string>{"ID_1"}, 1457},
        {"empty list counts none", std::vector<std::string>{}, 957},
        {"no list counts one", std::nullopt, 1457},
        {"two equipped skills", std::vector<std::string>{"ID_1", "ID_2"}, 1957},
    };
    for (const Case& k : cases)
        EXPECT_EQ(AttributeTool::shared().getCombatNumber(derived(1, level(1, k.skills))), k.power) << k.name;
}

TEST(AttributeDerivation, WornEquipmentAddsItsColumnsAndSubAttributes) {
    BattleEnv env;
    CombatantAttributes bare = derived(1, level(1));
    wear(1);  // a weapon of 5 to 10 damage
    CombatantAttributes armed = derived(1, level(1));
    // Taking the bare hero's figures away leaves only the weapon's share, so the check does not
    // depend on the hero's own damage.
    EXPECT_DOUBLE_EQ(armed.m_maxHurt - bare.m_maxHurt, 10);
    EXPECT_DOUBLE_EQ(armed.m_minHurt - bare.m_minHurt, 5);
    // The slot holds the bag key, 7, and not the design row, 1.
    EXPECT_EQ(armed.equips[0], 7);

    // The bag holds a shared pointer, so the change reaches the worn item without putting it on
    // again, and the next derivation sees it.
    gameData.EQUIPS_MSG[7]->mQiangHua = 9;  // enhancement adds nothing
    CombatantAttributes enhanced = derived(1, level(1));
    EXPECT_DOUBLE_EQ(enhanced.m_maxHurt, armed.m_maxHurt);

    // The same weapon with 3 strength and 2 endurance on top. Comparing with the armed hero
    // cancels the weapon's damage, so the differences show how the sub-attributes carry on into
    // derived values: 2 endurance give 2 * 10 = 20 HP, and the damage range rises by 3 at the top
    // and 1.5 at the bottom.
    wear(1, 3, 2);
    CombatantAttributes strong = derived(1, level(1));
    EXPECT_DOUBLE_EQ(strong.m_power - armed.m_power, 3);
    EXPECT_DOUBLE_EQ(strong.m_end - armed.m_end, 2);
    EXPECT_DOUBLE_EQ(strong.wlDef - armed.wlDef, 3);
    EXPECT_DOUBLE_EQ(strong.cri - armed.cri, 3);
    EXPECT_DOUBLE_EQ(strong.mHp - armed.mHp, 20);
    EXPECT_DOUBLE_EQ(strong.tenacity - armed.tenacity, 2);
    EXPECT_DOUBLE_EQ(strong.m_maxHurt - armed.m_maxHurt, 3);
    EXPECT_DOUBLE_EQ(strong.m_minHurt - armed.m_minHurt, 1.5);

    // Equipment counts once in the stored value and once more in the battle value.
    EXPECT_DOUBLE_EQ(AttributeTool::shared().get(strong, ATTRI_TYPE.MAX_ATK), strong.m_maxHurt + 10);
}

TEST(AttributeDerivation, EnemiesTakeTheirStageAdditionsOnlyInAStageBattle) {
    BattleEnv env;
    // The row that bMap_id 2 and map_id 3 below have to select; with any other row the differences
    // at the end would not match its columns.
    const MapInfoRow* stage = COMBAT_INFO.MapInfo.find("ID_13");
    ASSERT_NE(stage, nullptr);
    COMBAT_DATA.bMap_id = 2;
    COMBAT_DATA.map_id = 3;
    // Any type but the stage battle would do as the baseline. Type 4 is compared with it next,
    // with the same map still set, to show that the battle type decides and not the map ids.
    COMBAT_DATA.combat_type = 2;
    CombatantAttributes plain = derived(15, level(13, std::nullopt), true);
    COMBAT_DATA.combat_type = 4;
    EXPECT_DOUBLE_EQ(derived(15, level(13, std::nullopt), true).m_power, plain.m_power);
    COMBAT_DATA.combat_type = 1;
    CombatantAttributes staged = derived(15, level(13, std::nullopt), true);
    // Both sides are the same hero at the same level, so the subtraction leaves just what the
    // stage adds.
    EXPECT_DOUBLE_EQ(staged.m_power - plain.m_power, stage->A_STR);
    EXPECT_DOUBLE_EQ(staged.m_end - plain.m_end, stage->A_END);
    // HP: endurance's share (x10) plus the stage's own HP column.
    EXPECT_DOUBLE_EQ(staged.mHp - plain.mHp, stage->A_END * 10 + stage->A_HP);
    EXPECT_TRUE(staged.equips == (std::array<int64_t, 6>{})) << "enemies wear nothing";
}

TEST(AttributeBattleValues, ModifiersAdditionsAndReductions) {
    BattleEnv env;
    wear(2);  // an off-hand piece with 10 hit
    CombatantAttributes c = derived(1, level(1));
    // The derived value already includes the item's 10 hit.
    EXPECT_DOUBLE_EQ(c.hit, 26 + 10);
    c.hit = 26;  // the stored value of the rules' example, equipment still worn
    c.s_hit = 0.2;
    c.d_hit = 500;
    // The percentage applies to the stored value alone, then the flat addition and the equipment
    // follow: 26 * 1.2 + 500 + 10 = 541.2. Scaling the equipment as well would give 36 * 1.2 + 500
    // = 543.2.
    EXPECT_NEAR(AttributeTool::shared().get(c, ATTRI_TYPE.HIT), 541.2, 1e-9);

    struct Case {
        const char* name;
        double wlDef, s, d;
        int64_t lv;
        double expected;
    } reductions[] = {
        {"no defence", 0, 0, 0, 1, 0},
        {"level 9, 500 defence", 500, 0, 0, 9, 0.5},
        {"a 20 % defence buff", 100, 0.2, 0, 1, 120.0 / 220.0},
        {"defence pushed below 0 counts as none", 10, 0, -500, 1, 0},
        {"a percentage below -100 % counts as none", 100, -3, 0, 1, 0},
    };
    for (const Case& k : reductions) {
        // A fresh copy for each row keeps one row's modifiers out of the next. The level is set on
        // the finished record, so the other attributes stay as derived.
        CombatantAttributes d = c;
        d.wlDef = k.wlDef;
        d.s_wlDef = k.s;
        d.d_wlDef = k.d;
        d.lv = k.lv;
        EXPECT_DOUBLE_EQ(AttributeTool::shared().get(d, ATTRI_TYPE.WL_DEF_EFF), k.expected) << k.name;
    }
    CombatantAttributes weak = c;
    // The factor is 1 + s_cri = -1, which would turn the value negative if it were not clamped.
    weak.s_cri = -2;
    EXPECT_DOUBLE_EQ(AttributeTool::shared().get(weak, ATTRI_TYPE.CRI), 0) << "factor clamped at 0";
    // HP has no battle value, and a code outside the table is treated the same way: the answer is
    // 1 and not the stored HP.
    EXPECT_DOUBLE_EQ(AttributeTool::shared().get(c, ATTRI_TYPE.HP), 1) << "no battle value";
    EXPECT_DOUBLE_EQ(AttributeTool::shared().get(c, 99), 1);
}

// Combat power is read from the stored attributes only. Percentage, flat and HP modifiers set
// during a fight must not move it, or the figure would change with each buff.
TEST(AttributeBattleValues, BuffModifiersNeverChangeCombatPower) {
    BattleEnv env;
    CombatantAttributes c = derived(1, level(1));
    int64_t before = AttributeTool::shared().getCombatNumber(c);
    c.s_maxHurt = 1;
    c.d_wlDef = 300;
    c.s_hit = 0.5;
    c.dHp = 1000;
    EXPECT_EQ(AttributeTool::shared().getCombatNumber(c), before);
}

TEST(AttributeDerivation, CodesOutsideTheirTablesChangeNothing) {
    BattleEnv env;
    CombatantAttributes c = derived(1, level(1));
    CombatantAttributes copy = c;
    // These calls write into the record they are given, so besides the empty result the copy taken
    // above is compared to show that a refused code left the record alone.
    EXPECT_FALSE(AttributeTool::shared().getBasciAttri(c, 5).has_value());
    EXPECT_FALSE(AttributeTool::shared().getTwoAttri(c, 4).has_value());
    EXPECT_FALSE(AttributeTool::shared().getTwoAttri(c, 15).has_value());
    EXPECT_EQ(c.m_power, copy.m_power);
    EXPECT_EQ(c.mHp, copy.mHp);
}

TEST(AttributeArena, ServerValuesReplaceDerivedOnesOnlyInTheArena) {
    BattleEnv env;
    BuildAttri a = level(3);
    // Fourteen values in a fixed order: the four basic attributes, maximum and minimum damage, the
    // two defences, hit, dodge, crit, tenacity, HP and MP. The array got below has to list the
    // fields in this same order, since the two are compared by position.
    a.pro = std::vector<double>{50, 40, 30, 20, 120, 60, 70, 80, 90, 45, 35, 25, 2000, 300};
    // The list is present here too, but type 4 ignores it; only type 3 takes the values over.
    COMBAT_DATA.combat_type = 4;
    CombatantAttributes guild = derived(1, a, false);
    EXPECT_DOUBLE_EQ(guild.m_power, derived(1, level(3)).m_power) << "mercenaries keep derived values";

    COMBAT_DATA.combat_type = 3;
    CombatantAttributes arena = derived(1, a, true);
    double got[] = {arena.m_power, arena.m_agility, arena.m_wit, arena.m_end, arena.m_maxHurt,
                    arena.m_minHurt, arena.wlDef, arena.fsDef, arena.hit, arena.dodge,
                    arena.cri, arena.tenacity, arena.mHp, arena.mMp};
    for (size_t i = 0; i < 14; ++i) EXPECT_DOUBLE_EQ(got[i], (*a.pro)[i]) << "position " << i + 1;
    // The list has no entries for the maxima, so they follow its HP and MP. Left at the derived
    // values, the bars would not start full.
    EXPECT_DOUBLE_EQ(arena.mAllHp, 2000);
    EXPECT_DOUBLE_EQ(arena.mAllMp, 300);
    // The primary attribute is taken after the replacement, so it holds the server's strength of
    // 50 and not the derived one.
    EXPECT_DOUBLE_EQ(arena.m_basic, 50) << "row class 1: strength";
}

TEST(AttributeArena, ServerValuesAreChecked) {
    BattleEnv env;
    COMBAT_DATA.combat_type = 3;
    // What the derivation gives with no server list at the same level; the rows that reject or
    // lack a value must fall back to exactly this.
    CombatantAttributes reference = derived(1, level(3), true);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<double> pro;
        double power, hp, mp;
    } cases[] = {
        {"HP of 0 is read as 1", {50, 40, 30, 20, 1, 1, 1, 1, 1, 1, 1, 1, 0, 10}, 50, 1, 10},
        {"negative HP is read as 1", {50, 40, 30, 20, 1, 1, 1, 1, 1, 1, 1, 1, -40, 10}, 50, 1, 10},
        {"negative MP is an empty bar", {50, 40, 30, 20, 1, 1, 1, 1, 1, 1, 1, 1, 100, -5}, 50, 100, 0},
        {"a non-finite value keeps the derived one", {nan, 40, 30, 20, 1, 1, 1, 1, 1, 1, 1, 1, inf, 10},
         reference.m_power, reference.mHp, 10},
        {"a short list replaces what it holds", {50, 40}, 50, reference.mHp, reference.mMp},
    };
    // Each value is judged on its own: in the non-finite row strength and HP stay derived while
    // the MP of 10 is still taken. The two-value list replaces strength and agility and leaves the
    // rest derived.
    for (const Case& k : cases) {
        BuildAttri a = level(3);
        a.pro = k.pro;
        CombatantAttributes c = derived(1, a, true);
        EXPECT_DOUBLE_EQ(c.m_power, k.power) << k.name;
        EXPECT_DOUBLE_EQ(c.mHp, k.hp) << k.name;
        // The maximum must carry the corrected HP too; a maximum of 0 would leave any HP ratio
        // dividing by zero.
        EXPECT_DOUBLE_EQ(c.mAllHp, k.hp) << k.name;
        EXPECT_DOUBLE_EQ(c.mMp, k.mp) << k.name;
        EXPECT_TRUE(std::isfinite(double(AttributeTool::shared().getCombatNumber(c)))) << k.name;
    }
}

TEST(AttributeLineupPower, SumOfTheOwnLineupWhateverTheLastBattle) {
    BattleEnv env;
    setPlayer(1, 1, "ID_1");
    int64_t leaderAlone = AttributeTool::shared().getSumCombatNumber();
    EXPECT_EQ(leaderAlone, 1457);

    // Three partners who differ in their position: 2 is a cell of the grid, 105 is in reserve and
    // 0 is not owned. Only the first may add to the sum.
    gameData.HEROS_MSG = {partner(2, 5, 4, "ID_17"), partner(105, 6, 4, "ID_19"), partner(0, 7, 4, "ID_20")};
    BuildAttri partnerAttri = level(4, std::vector<std::string>{"ID_17"});
    int64_t partnerPower = AttributeTool::shared().getCombatNumber(derived(5, partnerAttri));
    EXPECT_EQ(AttributeTool::shared().getSumCombatNumber(), leaderAlone + partnerPower)
        << "reserve and unowned heroes are not fielded";

    // The battle record keeps its type and its hired heroes after a fight. The entry uses hero 5,
    // who is also in the own line-up, with other figures, so a sum that consulted the record would
    // come out different.
    for (int type : {2, 3, 4, 5}) {
        COMBAT_DATA.combat_type = type;
        COMBAT_DATA.union_heros_msg = {{5, UnionHeroEntry{40, 30, {"ID_1"}, {}, 0}}};
        EXPECT_EQ(AttributeTool::shared().getSumCombatNumber(), leaderAlone + partnerPower) << "type " << type;
    }
    // Back to the stage type, so the checks below do not run under the last type of the loop.
    COMBAT_DATA.combat_type = 1;

    // A partner without a skill must match the empty list. Passed on as a missing list, it would
    // count as one skill and add 500.
    gameData.HEROS_MSG = {partner(2, 5, 4, "")};
    EXPECT_EQ(AttributeTool::shared().getSumCombatNumber(),
              leaderAlone + AttributeTool::shared().getCombatNumber(derived(5, level(4, std::vector<std::string>{}))))
        << "a partner without a skill adds no skill term";

    // Two of the three learnt skills are equipped. The leader alone already counts one, so the sum
    // rises by 500 once, to 1957.
    gameData.USER_SKILL_MSG = {SkillRecord{"ID_1", 0, true}, SkillRecord{"ID_2", 0, true}, SkillRecord{"ID_3", 0, false}};
    gameData.HEROS_MSG.clear();
    EXPECT_EQ(AttributeTool::shared().getSumCombatNumber(), leaderAlone + 500) << "500 per equipped skill";

    // With no player record there is no leader to start from, and the sum is 0 instead of a failed
    // access.
    gameData.USER_MSG.reset();
    EXPECT_EQ(AttributeTool::shared().getSumCombatNumber(), 0);
}

TEST(AttributeLineupPower, GivenLineupSkipsUnknownHeroes) {
    BattleEnv env;
    Lineup lineup;
    lineup[1] = LineupRecord{1, level(1)};
    // No hero has this id, so the entry gives no attributes and is passed over. The sum stays at
    // the known hero's 1457 and the rest of the line-up is unaffected.
    lineup[5] = LineupRecord{99999, level(1)};
    EXPECT_EQ(AttributeTool::shared().getSumCombatNumber(lineup), 1457);
}

// Figures beyond the 64-bit range, as a hostile arena record could carry them were it let
// through, hold at the ends of the range: each combat power and the line-up's sum.
TEST(AttributeLineupPower, ExtremeServerValuesSaturate) {
    BattleEnv env;
    COMBAT_DATA.combat_type = 3;
    // Fills all fourteen positions with one figure, so every attribute the server can set is
    // extreme at the same time.
    auto arena = [](double each) {
        BuildAttri a = level(3);
        a.pro = std::vector<double>(14, each);
        return a;
    };
    struct Case {
        const char* name;
        double each;
        int64_t power, sumOfTwo;
    } cases[] = {
        {"far beyond the range", 1e300, INT64_MAX, INT64_MAX},
        {"far below the range", -1e300, INT64_MIN, INT64_MIN},
        // Each power fits; the sum of two does not.
        {"a sum past the range", 2e17, -1, INT64_MAX},
    };
    for (const Case& k : cases) {
        // Converting a double beyond the 64-bit range to an integer is undefined in C++, so the
        // power has to be held at the limit before the conversion. In the negative row HP is still
        // read as 1, yet the other values pull the total down to the lower end.
        int64_t power = AttributeTool::shared().getCombatNumber(derived(1, arena(k.each), true));
        // A power of -1 marks a row whose single power is not compared; only its sum is.
        if (k.power != -1) {
            EXPECT_EQ(power, k.power) << k.name;
        }
        // Two equal fighters make the addition itself overflow: in the last row each power fits,
        // but their sum does not and has to stop at INT64_MAX. Plain signed addition would be
        // undefined there.
        Lineup lineup;
        lineup[1] = LineupRecord{1, arena(k.each)};
        lineup[2] = LineupRecord{1, arena(k.each)};
        EXPECT_EQ(AttributeTool::shared().getSumCombatNumber(lineup, true), k.sumOfTwo) << k.name;
    }
    // Outside the arena the values come from the level again, so the last check reaches the limit
    // through the derivation and not through a server list.
    COMBAT_DATA.combat_type = 1;
    // A level far past any table grows every attribute past the range as well.
    EXPECT_EQ(AttributeTool::shared().getCombatNumber(derived(1, level(INT64_MAX))), INT64_MAX);
}
