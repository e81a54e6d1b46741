// The shared records: start-up values, the red-dot rules, the experience table and the
// per-account reset that every login starts from.
#include <gtest/gtest.h>

#include "commonData/AppData.h"
#include "commonData/ComTag.h"
#include "commonData/CombatData.h"
#include "commonData/GameData.h"
#include "commonData/UpgradeExp.h"
#include "ResourcePathInfo.h"

namespace {

// Default values are read from fresh GameData and CombatData objects, while the account reset is
// tested on the globals gameData and COMBAT_DATA, filled with another account's state first. The
// two ends meet: after resetPerAccountState the account fields must be back at their start-up
// values, as remain_time goes from 12 to 1200. The experience table and the red-dot login rule are
// tested in between. The reset test changes process-wide state and hooks, so it has to undo what
// the reset itself leaves behind.
TEST(SharedRecords, StartUpValues) {
    // A new object is used instead of the global one, which earlier tests in the same process may
    // have changed.
    const GameData data;
    EXPECT_FALSE(data.USER_MSG);
    EXPECT_FALSE(data.TASK_MSG) << "absent until the task login push creates it";
    EXPECT_FALSE(data.GUAJI_MSG);
    EXPECT_FALSE(data.EQUIPS_MAX_SIZE);
    EXPECT_TRUE(data.NEW_HONGDIAN.empty());
    EXPECT_EQ(data.NEW_HONGDIAN.get(5), 0) << "an absent flag shows no dot";
    EXPECT_EQ(data.NEW_HONGDIAN.equipSlot(3), 0);
    EXPECT_FALSE(data.BMAIN_SCENE);
    EXPECT_EQ(GameData::HEISHI_EXIT_TIMT, 3600);
    EXPECT_FALSE(data.isexistheishi);
    EXPECT_EQ(data.GET_UNION_INDEX, 0);
    EXPECT_FALSE(data.IS_LINGQULIBAO);
    EXPECT_FALSE(data.AUTH_CLASS_PATH.empty());

    // These defaults are also what the account reset must restore, so changing one here means
    // changing the expected values in the reset test too.
    const CombatData combat;
    EXPECT_EQ(combat.combat_type, 1);
    EXPECT_EQ(combat.bMap_id, 1);
    EXPECT_EQ(combat.map_id, 1);
    EXPECT_EQ(combat.tiaozhan_id, 1);
    EXPECT_FALSE(combat.pvpMsg);
    EXPECT_EQ(combat.pvp_rank, 1);
    EXPECT_EQ(combat.pvp_index, 0);
    EXPECT_EQ(combat.union_map_id, 0);
    EXPECT_TRUE(combat.union_heros_msg.empty());
    EXPECT_EQ(combat.next_ui, 0);
    EXPECT_EQ(combat.atk_tag, 0);
    EXPECT_EQ(combat.remain_time, 1200);
    EXPECT_EQ(combat.swop_times, 5);
    EXPECT_FALSE(combat.leader_tag);
    EXPECT_FALSE(combat.b_combating);

    EXPECT_EQ(COM_TAG.UI_TAG, 1);
    EXPECT_EQ(COM_TAG.COM_MENU_TAG, 2);
    EXPECT_EQ(COM_TAG.COM_HEAD_TAG, 3);
    EXPECT_EQ(COM_TAG.COMBAT_TAG, 4);
    EXPECT_EQ(RESOURCE_PATH_INFO.DBResources.UI, "res/image/");
    EXPECT_EQ(RESOURCE_PATH_INFO.DBResources.RESOURCES, "res/");
}

// Levels count from 1, and a level outside the table takes the nearest end: 0 gives level 1's 450,
// and 62 gives level 61's 826963200.
TEST(SharedRecords, ExperienceTable) {
    EXPECT_EQ(UPGRADE_EXP.size(), 61u);
    struct Case {
        int level;
        int64_t exp;
    };
    const Case cases[] = {{1, 450},       {2, 1330},      {12, 90000},     {13, 1020000},   {20, 23328000},
                          {40, 168489000}, {58, 763471800}, {59, 826963200}, {60, 826963200}, {61, 826963200},
                          {0, 450},       {62, 826963200}};
    for (const Case& c : cases) EXPECT_EQ(UPGRADE_EXP[c.level], c.exp) << c.level;
    // Equality has to be allowed because levels 59, 60 and 61 share the same value.
    for (int level = 2; level <= 61; ++level) EXPECT_GE(UPGRADE_EXP[level], UPGRADE_EXP[level - 1]);
}

// Dots 1 and 11 are on and survive the login. Dot 4 is off and the others were never set; all of
// them must exist afterwards with the value 0.
TEST(RedDots, LoginKeepsShownDotsAndClearsTheRest) {
    RedDotFlags dots;
    dots.set(1, 1);
    dots.set(4, 0);
    dots.set(11, 1);
    // Sets entry 3 of the equipment list kept under dot 2, which is separate from dot 3. Unlike a
    // plain dot, it is cleared at login even though it was on.
    dots.setEquipSlot(3, 1);
    dots.resetAtLogin();
    EXPECT_EQ(dots.get(1), 1);
    EXPECT_EQ(dots.get(11), 1);
    // Leaves out 1 and 11, which stay on, and 2, which holds the equipment list and is tested
    // below.
    for (int slot : {3, 4, 5, 6, 7, 8, 9, 10, 12}) {
        EXPECT_TRUE(dots.has(slot)) << slot;
        EXPECT_EQ(dots.get(slot), 0) << slot;
    }
    ASSERT_TRUE(dots.has(2));
    for (int s = 1; s <= 7; ++s) EXPECT_EQ(dots.equipSlot(s), 0) << "slot 2 is always seven zeros after a login";
}

TEST(PerAccountReset, EveryLoginStartsFromACleanMirror) {
    // The previous account's state.
    gameData.USER_MSG.emplace();
    // Account fields are filled with values that differ from their start-up ones, so a field the
    // reset skips fails its check below.
    gameData.USER_MSG->mRoleName = "previous";
    gameData.USER_UID = 5;
    gameData.USER_SKILL_MSG = {{"ID_2", 10, true}};
    gameData.USER_TALENT_MSG = {{"ID_1"}};
    // The test keeps its own reference next to the one in HEROS_MSG, standing in for a screen that
    // is still showing the hero.
    auto hero = std::make_shared<HeroRecord>();
    hero->heroid = 9;
    gameData.HEROS_MSG = {hero};
    gameData.EQUIPS_MSG[3] = std::make_shared<ItemRecord>();
    gameData.PACKS_MSG[4] = std::make_shared<ItemRecord>();
    gameData.EQUIPS_MAX_SIZE = 60;
    gameData.TASK_MSG.emplace();
    gameData.GUAJI_MSG.emplace();
    gameData.isexistheishi = true;
    gameData.UNION_SHUXING = {UnionSummary{}};
    gameData.GET_UNION_INDEX = 2;
    gameData.JOIN_PERSON_VALUE = {UnionApplicant{}};
    gameData.IS_SHENQING_UNIONPH[1] = true;
    gameData.NEW_HONGDIAN.set(11, 1);
    gameData.IS_LINGQULIBAO = true;
    gameData.BMAIN_SCENE = true;  // the screen's own flag is not account state
    COMBAT_DATA.combat_type = 3;
    COMBAT_DATA.pvpMsg.emplace();
    COMBAT_DATA.pvp_rank = 40;
    COMBAT_DATA.union_map_id = 7;
    COMBAT_DATA.union_heros_msg[1] = UnionHeroEntry{3};
    COMBAT_DATA.next_ui = 5;
    COMBAT_DATA.tiaozhan_id = 9;
    COMBAT_DATA.remain_time = 12;

    int guideResets = 0;
    // Hooks of the test's own names: the game's own "guide" hook must outlive this test,
    // since later tests in the same process log in again.
    setPerAccountResetHook("test.guide", [&] { ++guideResets; });
    // The amounts tell the outcomes apart: 10 means only the second hook ran, 1 only the first,
    // and 11 both.
    setPerAccountResetHook("test.guide", [&] { guideResets += 10; });  // same name: replaced, not added
    int pendingCallbacksDropped = 0;
    // A hook under another name is kept beside the first, and one reset runs both.
    setPerAccountResetHook("test.replies", [&] { ++pendingCallbacksDropped; });

    resetPerAccountState();

    EXPECT_FALSE(gameData.USER_MSG);
    EXPECT_FALSE(gameData.USER_UID);
    EXPECT_TRUE(gameData.USER_SKILL_MSG.empty());
    EXPECT_TRUE(gameData.USER_TALENT_MSG.empty());
    EXPECT_TRUE(gameData.HEROS_MSG.empty());
    EXPECT_TRUE(gameData.EQUIPS_MSG.empty());
    EXPECT_TRUE(gameData.PACKS_MSG.empty());
    EXPECT_FALSE(gameData.EQUIPS_MAX_SIZE);
    EXPECT_FALSE(gameData.TASK_MSG);
    EXPECT_FALSE(gameData.GUAJI_MSG);
    EXPECT_FALSE(gameData.isexistheishi);
    EXPECT_TRUE(gameData.UNION_SHUXING.empty());
    EXPECT_EQ(gameData.GET_UNION_INDEX, 0);
    EXPECT_TRUE(gameData.JOIN_PERSON_VALUE.empty());
    EXPECT_TRUE(gameData.IS_SHENQING_UNIONPH.empty());
    EXPECT_TRUE(gameData.NEW_HONGDIAN.empty());
    EXPECT_FALSE(gameData.IS_LINGQULIBAO);
    // The one flag set above that must survive: clearing it would lose the screen's state on an
    // account change.
    EXPECT_TRUE(gameData.BMAIN_SCENE);
    EXPECT_EQ(COMBAT_DATA.combat_type, 1);
    EXPECT_FALSE(COMBAT_DATA.pvpMsg);
    EXPECT_EQ(COMBAT_DATA.pvp_rank, 1);
    EXPECT_EQ(COMBAT_DATA.union_map_id, 0);
    EXPECT_TRUE(COMBAT_DATA.union_heros_msg.empty());
    EXPECT_EQ(COMBAT_DATA.next_ui, 0);
    EXPECT_EQ(COMBAT_DATA.tiaozhan_id, 1);
    EXPECT_EQ(COMBAT_DATA.remain_time, 1200);
    EXPECT_EQ(guideResets, 10);
    EXPECT_EQ(pendingCallbacksDropped, 1);

    // A screen that still holds the old account's hero keeps a valid object.
    EXPECT_EQ(hero->heroid, 9);
    // The reset dropped the list's reference and left the object alone, so the count falls from 2
    // to 1.
    EXPECT_EQ(hero.use_count(), 1);

    // Both callbacks capture local variables by reference. Left in place, they would write to dead
    // variables at the next login in this process.
    setPerAccountResetHook("test.guide", nullptr);
    setPerAccountResetHook("test.replies", nullptr);
    // The reset leaves this flag on, so the test puts it back to its start-up value for the tests
    // that follow.
    gameData.BMAIN_SCENE = false;
}

}  // namespace
