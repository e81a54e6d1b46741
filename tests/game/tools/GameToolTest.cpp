// Line-up building by combat type, the battle's map record, worn equipment, the nearest own cell, the arena award, a hero's talents, and the checks on
// server-sent line-ups (unknown heroes, slots outside the grid, repeated slots).
#include <gtest/gtest.h>

#include "game/combat/BattleTestSupport.h"
#include "guide/GuideCombatInfo.h"
#include "tools/GameTool.h"

using namespace battletest;

namespace {
GameTool& tool() { return GameTool::shared(); }

// The opponent's leader: the line-up takes its hero id from mFraction and its slot from mPos, so
// this one is hero 2 on slot 4.
ArenaFightRecord opponent() {
    ArenaFightRecord r;
    r.mHeroData.mName = "rival";
    r.mHeroData.mFraction = 2;
    r.mHeroData.mLevel = 8;
    r.mHeroData.mSkill = {"ID_5", "ID_6"};
    r.mHeroData.mAttribute = std::vector<double>(14, 10.0);
    r.mHeroData.mPos = 4;
    return r;
}

// The slot travels in mId and the hero in mHeroid; swapping the two arguments would still compile.
ArenaFightRecord::Partner arenaPartner(int64_t hero, int64_t slot) {
    ArenaFightRecord::Partner p;
    p.mHeroid = hero;
    p.mLevel = 7;
    p.mSkills = {"ID_17"};
    p.mAttribute = std::vector<double>(14, 5.0);
    p.mId = slot;
    return p;
}
}  // namespace

TEST(GameToolLineups, StageBattleTakesTheStageRowsEnemies) {
    BattleEnv env;
    COMBAT_DATA.combat_type = 1;
    COMBAT_DATA.bMap_id = 2;
    COMBAT_DATA.map_id = 3;
    const MapInfoRow* stage = COMBAT_INFO.MapInfo.find("ID_13");
    ASSERT_NE(stage, nullptr);
    const BattleArrayInfoRow* array = COMBAT_INFO.BattleArrayInfo.find(stage->ENEMY_ID);
    ASSERT_NE(array, nullptr);
    Lineup enemies = tool().getEnemyMsg();
    for (int slot = 1; slot <= 9; ++slot) {
        // An empty cell must be absent from the line-up, not present with an empty hero. The count
        // is asserted before enemies[slot] is read, because operator[] on a map would add a
        // missing slot.
        const std::string& key = array->enemy(slot);
        if (key == NO_ROW) {
            EXPECT_EQ(enemies.count(slot), 0u) << "slot " << slot;
            continue;
        }
        ASSERT_EQ(enemies.count(slot), 1u) << "slot " << slot;
        EXPECT_EQ(rowKey(enemies[slot].heroId), key);
        EXPECT_EQ(enemies[slot].attri.lv, stage->LEVEL);
        // A stage enemy carries only its level here; skills and attributes stay unset, which is
        // different from being set to an empty list.
        EXPECT_FALSE(enemies[slot].attri.skills.has_value());
        EXPECT_FALSE(enemies[slot].attri.pro.has_value());
    }
    GameTool::CombatMapInfo map = tool().getCombatMapInfo();
    EXPECT_EQ(map.NAME, stage->NAME);
    EXPECT_EQ(map.MAP_ID, stage->MAP_ID);
}

TEST(GameToolLineups, AnEmptyCentreCellOfTheMiddleRow) {
    BattleEnv env;
    COMBAT_DATA.combat_type = 2;
    COMBAT_DATA.tiaozhan_id = 1;  // line-up ID_1, with ID_0 in ENEMEYS_4
    ASSERT_EQ(COMBAT_INFO.BattleArrayInfo.find(COMBAT_INFO.SpPveInfo.find(1)->ENEMY_ID)->ENEMEYS_4, "ID_0");
    Lineup enemies = tool().getEnemyMsg();
    EXPECT_EQ(enemies.count(4), 0u);
    EXPECT_FALSE(enemies.empty());
    // Only the combat type and its own id change; tiaozhan_id stays set, so the level check shows
    // that type 4 reads its UnionPveInfo row.
    COMBAT_DATA.combat_type = 4;
    COMBAT_DATA.union_map_id = 1;
    EXPECT_EQ(tool().getEnemyMsg().size(), enemies.size());
    EXPECT_EQ(tool().getEnemyMsg().begin()->second.attri.lv, COMBAT_INFO.UnionPveInfo.find(1)->LEVEL);
}

TEST(GameToolLineups, OwnLineupOfTheLeaderAndFieldedPartners) {
    BattleEnv env;
    setPlayer(5, 9, "ID_1");
    gameData.USER_SKILL_MSG = {SkillRecord{"ID_1", 0, false}, SkillRecord{"ID_2", 0, true}};
    gameData.USER_TALENT_MSG = {TalentRecord{"ID_1"}, TalentRecord{"ID_3"}, TalentRecord{"ID_4"}};
    // The first argument of partner is the slot and the second the hero. Slots 103 and 0 are not
    // in the grid, so only hero 5 on slot 2 joins the leader on slot 5, which makes two entries.
    gameData.HEROS_MSG = {partner(2, 5, 3, "ID_17"), partner(103, 6, 3, "ID_19"), partner(0, 7, 3, "ID_20")};
    Lineup own = tool().getOurCombatArray();
    ASSERT_EQ(own.size(), 2u);
    const LineupRecord& leader = own.at(5);
    EXPECT_EQ(leader.heroId, 1);
    EXPECT_EQ(leader.attri.lv, 9);
    EXPECT_TRUE(leader.attri.leader.value_or(false));
    EXPECT_EQ(*leader.attri.skills, std::vector<std::string>{"ID_2"}) << "only the equipped skills";
    EXPECT_EQ(*leader.attri.talent, std::vector<std::string>{"ID_1"}) << "level 9 unlocks only the level-1 talent";
    EXPECT_EQ(*own.at(2).attri.skills, std::vector<std::string>{"ID_17"});
    EXPECT_FALSE(own.at(2).attri.leader.has_value());

    // This lookup goes by hero id, not by slot, and hands over the level beside the unfiltered
    // talents. A hero the player does not have gives no value at all.
    auto talents = tool().getTalent(1);
    ASSERT_TRUE(talents.has_value());
    EXPECT_EQ(talents->talent.size(), 3u) << "the talent screen sees the locked ones too";
    EXPECT_EQ(talents->level, 9);
    EXPECT_FALSE(tool().getTalent(4242).has_value());

    // With no skills learned the leader's list is still set, only empty; reading it through the
    // optional depends on that.
    gameData.USER_SKILL_MSG.clear();
    EXPECT_TRUE(tool().getOurCombatArray().at(5).attri.skills->empty());

    // The partner is entered after the leader and replaces it, so hero 8 stands on slot 5 and hero
    // 1 is no longer there.
    gameData.HEROS_MSG.push_back(partner(5, 8, 3, "ID_21"));
    EXPECT_EQ(tool().getOurCombatArray().at(5).heroId, 8) << "a partner on the leader's slot takes it";
}

TEST(GameToolLineups, GuildDungeonTeam) {
    BattleEnv env;
    setPlayer(2, 20, "ID_1");
    gameData.HEROS_MSG = {partner(3, 5, 3, "ID_17")};
    COMBAT_DATA.combat_type = 4;
    // The keys are team slots and the first field is the hero. Hero 1 is the player's own and
    // marks where the leader stands; hero 9 is a team mate with its own level, skills and
    // attributes. Slots 8 and 12 must be left out, one for its hero and one for its slot.
    COMBAT_DATA.union_heros_msg = {
        {5, UnionHeroEntry{1, 0, {}, {}, 0}},
        {7, UnionHeroEntry{9, 15, {"ID_18", "ID_99"}, std::vector<double>(14, 3.0), 0}},
        {8, UnionHeroEntry{4242, 15, {"ID_18"}, {}, 0}},
        {12, UnionHeroEntry{9, 15, {"ID_18"}, {}, 0}},
    };
    Lineup own = tool().getOurCombatArray();
    EXPECT_EQ(own.count(2), 0u) << "the leader moved to its team slot";
    EXPECT_EQ(own.count(3), 0u) << "partners stay home";
    ASSERT_EQ(own.count(5), 1u);
    EXPECT_TRUE(own.at(5).attri.leader.value_or(false));
    ASSERT_EQ(own.count(7), 1u);
    EXPECT_EQ(own.at(7).heroId, 9);
    EXPECT_EQ(own.at(7).attri.lv, 15);
    // ID_99 is dropped from the list while the hero itself stays, so one bad skill does not cost
    // the team a fighter.
    EXPECT_EQ(*own.at(7).attri.skills, std::vector<std::string>{"ID_18"});
    EXPECT_FALSE(own.at(7).attri.talent.has_value());
    EXPECT_EQ(own.count(8), 0u) << "a hero without a design row";
    EXPECT_EQ(own.size(), 2u) << "slot 12 is outside the grid";

    // Without the entry for hero 1 the leader goes to slot 1, not back to slot 2 from the player's
    // own line-up.
    COMBAT_DATA.union_heros_msg.erase(5);
    EXPECT_TRUE(tool().getOurCombatArray().at(1).attri.leader.value_or(false)) << "slot 1 when the team lacks it";
}

TEST(GameToolLineups, ArenaOpponentIsCheckedEntryByEntry) {
    BattleEnv env;
    COMBAT_DATA.combat_type = 3;
    ArenaFightRecord record = opponent();
    // Traced entry by entry: hero 5 takes slot 1, hero 6 meets the leader on 4, 4242 is unknown,
    // slots 10 and 0 lie outside 1 to 9, and hero 9 takes slot 3. With the leader that leaves
    // slots 1, 3 and 4.
    record.mGeneralData = {arenaPartner(5, 1), arenaPartner(6, 4), arenaPartner(4242, 2), arenaPartner(7, 10),
                           arenaPartner(8, 0), arenaPartner(9, 3)};
    // Index 5 is hero 9 on slot 3. Its bad level is corrected instead of costing it the place.
    record.mGeneralData[5].mLevel = -3;
    COMBAT_DATA.pvpMsg = record;
    Lineup enemy = tool().getEnemyMsg();
    EXPECT_EQ(enemy.size(), 3u);
    ASSERT_EQ(enemy.count(4), 1u);
    EXPECT_EQ(enemy.at(4).heroId, 2) << "the leader keeps its slot; a later entry on it is left out";
    EXPECT_EQ(*enemy.at(4).attri.skills, (std::vector<std::string>{"ID_5", "ID_6"}));
    // The leader flag stays unset on the enemy side, even for the opponent's own leader.
    EXPECT_FALSE(enemy.at(4).attri.leader.has_value());
    EXPECT_EQ(enemy.at(4).attri.pro->size(), 14u);
    EXPECT_EQ(enemy.at(1).heroId, 5);
    EXPECT_EQ(enemy.count(2), 0u) << "unknown hero";
    EXPECT_EQ(enemy.at(3).attri.lv, 1) << "a level below 1 is read as 1";
    EXPECT_EQ(tool().getCombatMapInfo().NAME, "rival");
    EXPECT_EQ(tool().getCombatMapInfo().MAP_ID, "ID_50201");

    // An arena battle without a record yields an empty line-up, not a failure.
    COMBAT_DATA.pvpMsg.reset();
    EXPECT_TRUE(tool().getEnemyMsg().empty());
}

TEST(GameToolLineups, GuidedBattleFieldsTheGuideTableNotThePlayer) {
    BattleEnv env;
    setPlayer();
    COMBAT_DATA.combat_type = 5;
    Lineup our = tool().getOurCombatArray(), enemy = tool().getEnemyMsg();
    // Equal sizes are asserted first; together with at() on each table slot they prove that the
    // line-up has exactly the table's slots and nothing from the player set up above.
    ASSERT_EQ(our.size(), GuideCombatInfo().OUR.size());
    ASSERT_EQ(enemy.size(), GuideCombatInfo().ENEMY.size());
    for (const auto& [slot, entry] : GuideCombatInfo().OUR) EXPECT_EQ(our.at(slot).heroId, entry.heroId);
    for (const auto& [slot, entry] : GuideCombatInfo().ENEMY) EXPECT_EQ(enemy.at(slot).heroId, entry.heroId);
}

TEST(GameToolLookups, WornEquipmentBySlot) {
    BattleEnv env;
    auto item = [](int64_t itemId, int64_t hero, int64_t type = 1) {
        auto i = std::make_shared<ItemRecord>();
        i->mType = type;
        i->mItemID = itemId;
        i->mID = hero;
        return i;
    };
    // The outer keys are what the result holds, not the item ids. For hero 1, keys 3 and 5 both go
    // to the main hand and 5 comes later; key 6 belongs to hero 5, and key 8 has another type, so
    // neither may show up.
    gameData.EQUIPS_MSG = {{3, item(1, 1)}, {4, item(2, 1)}, {5, item(3, 1)}, {6, item(2, 5)}, {8, item(1, 1, 2)}};
    std::array<int64_t, 6> worn = tool().getEquipByHero(1);
    EXPECT_EQ(worn[0], 5) << "a later match for the main hand overwrites";
    EXPECT_EQ(worn[1], 4);
    // Zero stands for a place with nothing worn, so a hero without equipment gets six zeros.
    EXPECT_EQ(worn[2], 0);
    EXPECT_EQ(tool().getEquipByHero(77), (std::array<int64_t, 6>{}));
}

TEST(GameToolLookups, NearestOwnCell) {
    BattleEnv env;
    engine::Vec2 front = COMBAT_INFO.our_cps[1][1];
    EXPECT_EQ(tool().getRecentlyCp(front), (GameTool::GridPoint{1, 1}));
    // The table is indexed row first, but the grid point is given column first: cell [3][2] comes
    // back as {2, 3}.
    EXPECT_EQ(tool().getRecentlyCp(COMBAT_INFO.our_cps[3][2]), (GameTool::GridPoint{2, 3}));
    engine::Vec2 farLeft = COMBAT_INFO.our_cps[1][2];  // (210, 538): nothing lies left of it
    // The reach ends just short of 180 points: 179 to the left still finds the cell, 180 finds
    // none. The leftmost cell is used so that no other cell is nearer to the probe.
    EXPECT_EQ(tool().getRecentlyCp(farLeft - engine::Vec2(179, 0)), (GameTool::GridPoint{2, 1}));
    EXPECT_FALSE(tool().getRecentlyCp(farLeft - engine::Vec2(180, 0)).has_value());
    // Halfway between the centre and the left column of row 1: the centre is met first.
    engine::Vec2 half = (COMBAT_INFO.our_cps[1][1] + COMBAT_INFO.our_cps[1][2]) * 0.5f;
    EXPECT_EQ(tool().getRecentlyCp(half), (GameTool::GridPoint{1, 1}));
}

TEST(GameToolLookups, ArenaAwardByRank) {
    BattleEnv env;
    // A smaller rank is better. An own rank already ahead gets {10, 0, 0} whatever the gap, as 3
    // against 5 and 40 against 600 show, while equal ranks do not count as ahead. With the own
    // rank kept at 5, the award changes from 900 to 800 as the other goes from 3 to 5, so the
    // other's rank matters; a missing one has its own award.
    struct Case {
        int64_t own;
        std::optional<int64_t> other;
        ArenaAward award;
    } cases[] = {
        {5, 3, {900, 900, 900}}, {3, 5, {10, 0, 0}}, {5, 5, {800, 800, 800}},
        {40, 600, {10, 0, 0}},   {700, 600, {16, 16, 16}}, {5, std::nullopt, {24, 24, 24}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(tool().getAwardByRank(k.own, k.other), k.award) << k.own << " vs " << k.other.value_or(-1);
}
