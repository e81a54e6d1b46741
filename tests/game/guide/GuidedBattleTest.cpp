// The guided first battle: both line-ups as the guide's data gives them whatever the
// player owns, and a new leader's road through it: the battle pushed with the guide
// paused, the guide resumed five seconds in, the battle standing still under an overlay,
// the two taps that swap the leader to the back row, the scene closed at the end with
// nothing sent or shown, and the guide going on on the home screen.
#include "game/guide/GuideFixture.h"

#include "combat/CombatLayer.h"
#include "combat/RoleLayer.h"
#include "combat/RoleSprite.h"
#include "engine/Director.h"
#include "guide/GuideCombatInfo.h"
#include "tools/GameTool.h"

namespace guidetest {
namespace {

struct Expected {
    int slot;
    int64_t hero;
    bool leader;
    const char* skill;
    int64_t level;
};

void expectLineup(const Lineup& lineup, const std::vector<Expected>& expected) {
    ASSERT_EQ(lineup.size(), expected.size());
    for (const Expected& e : expected) {
        SCOPED_TRACE("slot " + std::to_string(e.slot));
        auto it = lineup.find(e.slot);
        ASSERT_NE(it, lineup.end());
        EXPECT_EQ(it->second.heroId, e.hero);
        EXPECT_EQ(it->second.attri.leader.value_or(false), e.leader);
        EXPECT_EQ(it->second.attri.lv, e.level);
        EXPECT_EQ(it->second.attri.skills, std::vector<std::string>{e.skill});
        std::vector<double> pro(12, 100);
        pro.push_back(10000);
        pro.push_back(10000000);
        EXPECT_EQ(it->second.attri.pro, pro);
    }
}

TEST_F(GuideTest, TheGuidedBattleFieldsTheSameLineUpsForEveryPlayer) {
    const std::vector<Expected> our = {
        {1, 1, true, "ID_2", 5}, {3, 9, false, "ID_18", 5}, {4, 12, false, "ID_22", 5}, {7, 3, false, "ID_14", 5},
        {9, 4, false, "ID_10", 5}};
    // The enemy fights below the own side's level, so the battle the guide calls won is won.
    const std::vector<Expected> enemy = {
        {2, 2, false, "ID_8", 2}, {4, 10, false, "ID_24", 2}, {5, 14, false, "ID_1", 2}, {7, 11, false, "ID_26", 2},
        {9, 13, false, "ID_28", 2}};
    // Two players with different leaders and different slots.
    for (int64_t leader : {1, 3}) {
        SCOPED_TRACE("leader hero " + std::to_string(leader));
        loginPush(playerRecord({{"mFraction", leader}, {"mPos", leader == 1 ? 4 : 8}}));
        COMBAT_DATA.combat_type = CombatType::GuideBattle;
        expectLineup(GameTool::shared().getOurCombatArray(), our);
        expectLineup(GameTool::shared().getEnemyMsg(), enemy);
        auto [name, map] = GameTool::shared().getCombatMapInfo();
        EXPECT_EQ(name, "引导战斗");
        EXPECT_EQ(map, "ID_50101");
    }
}

TEST_F(GuideTest, ANewLeaderIsLedThroughTheGuidedBattleAndBackToTheHomeScreen) {
    auto& director = engine::Director::instance();
    enterAs(1, "初战");
    const size_t sentBefore = native().sentIds().size();
    EXPECT_EQ(g.bPause, 1);
    boot.step();
    ASSERT_EQ(director.sceneStackSize(), 2u);
    EXPECT_EQ(g.topWin(), WinID::COMBAT);

    // Nothing shows while paused; five seconds of battle resume the guide.
    boot.harness().advance(4.5f, 0.1f);
    EXPECT_EQ(g.shownLayer(), nullptr);
    boot.harness().advance(1.0f, 0.1f);
    ASSERT_NE(hintLayer(), nullptr);
    EXPECT_EQ(g.bPause, 0);
    EXPECT_EQ(hintLayer()->getParent(), scene()) << "on the battle scene";
    const int64_t standing = COMBAT_DATA.remain_time;
    EXPECT_EQ(standing, 1749);
    boot.harness().advance(3.0f, 0.1f);
    EXPECT_EQ(COMBAT_DATA.remain_time, standing) << "the battle stands still under the overlay";

    readDialogue();
    ASSERT_NE(clickLayer(), nullptr);
    tapAt(383, 538);
    ASSERT_NE(clickLayer(), nullptr);
    tapAt(383, 202);
    EXPECT_EQ(g.guiPlan, 4);
    EXPECT_EQ(g.shownLayer(), nullptr);
    // The two taps were the battle's own swap, carried out once the attack in flight has
    // landed: the leader then stands in the back row.
    boot.harness().advance(2.0f, 0.1f);
    auto combat = std::dynamic_pointer_cast<CombatLayer>(scene()->getChildByTag(CombatLayer::kTag));
    ASSERT_NE(combat, nullptr);
    auto back = combat->roleLayer()->getRoleNode(7);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->role_id, 1);

    for (int i = 0; i < 250 && director.sceneStackSize() > 1; ++i) boot.harness().advance(1.0f, 0.1f);
    ASSERT_EQ(director.sceneStackSize(), 1u) << "the battle closes itself at its end";
    EXPECT_EQ(native().sentIds().size(), sentBefore) << "the guided battle reports nothing";
    for (const auto& line : boot.log().lines()) {
        EXPECT_EQ(line.find("bFinishLevel"), std::string::npos);
        EXPECT_EQ(line.find("bFailLevel"), std::string::npos);
    }
    EXPECT_EQ(COMBAT_DATA.combat_type, CombatType::GuideBattle);

    // The main scene runs again: paused by the battle's exit, resumed one frame later,
    // and step 4 shows over the home screen.
    boot.step(2);
    EXPECT_EQ(g.bPause, 0);
    EXPECT_EQ(g.topWin(), WinID::MainCity);
    ASSERT_NE(hintLayer(), nullptr);
    EXPECT_EQ(hintLayer()->info.id, 4);
    EXPECT_EQ(storedStep("初战"), 4);
}

}  // namespace
}  // namespace guidetest
