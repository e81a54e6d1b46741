// A stage battle end to end: the client booted headless with the real native module and
// the local server in this process, a signed-in player on the home screen, the battle
// opened through the router and fought on screen; the win is reported to the server,
// whose reply moves gold, attempts and progress in the mirror and puts up the victory
// panel, whose OK button leaves the battle. A lost battle opens the failure panel.

#include <gtest/gtest.h>

#include "Global.h"
#include "rules/BattleResult.h"
#include "combat/CombatLayer.h"
#include "combat/CombatScene.h"
#include "combat/RoleLayer.h"
#include "combat/RoleSprite.h"
#include "combatFinish/FailedLayer.h"
#include "combatFinish/PveFinishLayer.h"
#include "commonData/CombatData.h"
#include "commonData/GameData.h"
#include "engine/Director.h"
#include "manager/UIManager.h"
#include "menu/ComMainScene.h"
#include "native/kz.h"
#include "server/Player.h"
#include "server/Server.h"
#include "support/GameBoot.h"

#include "LocalServerFixture.h"

namespace {

class BattleRoad : public scenario::LocalServerFixture {
protected:
    BattleRoad() : LocalServerFixture({.asStarted = true}) {}

    void signedIn(int64_t level) {
        existingAccount("fighter", "pw-1", level);
        if (HasFatalFailure()) return;
        tapText("请输入账号");
        harness().type("fighter");
        tapText("请输入密码");
        harness().type("pw-1");
        tapText("登录");
        pump();
        ASSERT_NE(dynamic_cast<ComMainScene*>(boot->scene()), nullptr) << "signed in";
    }
    // Opens stage 1-1 and runs it until the battle has ended; `win` wipes the enemies
    // after a few seconds of fighting, a loss wipes the own side.
    std::shared_ptr<RoleLayer> fightStage(bool win) {
        COMBAT_DATA.combat_type = 1;
        COMBAT_DATA.bMap_id = 1;
        COMBAT_DATA.map_id = 1;
        Global::instance().UIManager->openui("combat");
        boot->step(2);
        auto scene = dynamic_cast<CombatScene*>(boot->scene());
        if (!scene) return nullptr;
        auto field = scene->combatLayer()->roleLayer();
        boot->advance(3.0f);
        for (int tag = win ? 101 : 1; tag <= (win ? 109 : 9); ++tag)
            if (auto r = field->getRoleNode(tag); r && !r->bDie) r->deductHP(1e12);
        for (int i = 0; i < 600 && COMBAT_DATA.b_combating; ++i) boot->step();
        pump();
        return field;
    }
};

TEST_F(BattleRoad, AWonStageIsRewardedByTheServerAndEndsOnTheVictoryPanel) {
    signedIn(10);
    int64_t gold = gameData.USER_MSG->mGold;
    int64_t times = gameData.USER_MSG->mMapData.timesAt(1, 1);
    auto fighterLevels = [] {
        std::vector<int64_t> levels{gameData.USER_MSG->mLevel};
        for (const auto& hero : gameData.HEROS_MSG)
            if (hero && hero->id >= 1 && hero->id <= 9) levels.push_back(hero->Level);
        return levels;
    };
    const std::vector<int64_t> before = fighterLevels();
    auto field = fightStage(true);
    ASSERT_NE(field, nullptr);
    EXPECT_GT(field->last_stars, 0);
    auto panel = std::dynamic_pointer_cast<PveFinishLayer>(field->getParent()->getChildByTag(battleresult::kResultPanelTag));
    ASSERT_NE(panel, nullptr) << "the victory panel is up once the server answered";
    EXPECT_GT(gameData.USER_MSG->mGold, gold) << "the server's gold push reached the mirror";
    EXPECT_EQ(gameData.USER_MSG->mMapData.timesAt(1, 1), times - 1);
    EXPECT_EQ(gameData.USER_MSG->mMapData.smallMapId, 2) << "the next stage is open";
    EXPECT_EQ(gameData.USER_MSG->mMapData.starAt(1, 1), field->last_stars);
    // Every hero who fought has its head under "角色升级", and a badge only where the
    // win raised its level.
    const std::vector<int64_t> after = fighterLevels();
    ASSERT_EQ(after.size(), before.size());
    size_t fielded = after.size(), risen = 0, heads = 0, badges = 0;
    for (size_t i = 0; i < after.size(); ++i) risen += after[i] > before[i];
    for (const auto& child : panel->getChildren()) {
        if (child->getName() != "head") continue;
        ++heads;
        badges += child->getChildByName("badge") != nullptr;
    }
    EXPECT_GE(fielded, 2u);
    EXPECT_EQ(heads, fielded);
    EXPECT_EQ(badges, risen);
    ASSERT_TRUE(boot->harness().tap(*panel->getChildByName("ok")));
    pump();
    EXPECT_NE(dynamic_cast<ComMainScene*>(boot->scene()), nullptr) << "OK leaves the battle";
}

TEST_F(BattleRoad, ALostStageOpensTheFailurePanelAndReportsNothing) {
    signedIn(10);
    int64_t times = gameData.USER_MSG->mMapData.timesAt(1, 1);
    auto field = fightStage(false);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->last_stars, 0);
    std::shared_ptr<FailedLayer> failed;
    for (const auto& child : boot->scene()->getChildren())
        if (auto f = std::dynamic_pointer_cast<FailedLayer>(child)) failed = f;
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(gameData.USER_MSG->mMapData.timesAt(1, 1), times);
    ASSERT_TRUE(boot->harness().tap(*failed->getChildByName("skills")));
    pump();
    EXPECT_NE(dynamic_cast<ComMainScene*>(boot->scene()), nullptr);
    // Fought from the router with no chapter panel under the battle: nobody follows the
    // shortcut, so it is dropped once the main scene runs again instead of waiting for
    // some later chapter panel.
    EXPECT_EQ(COMBAT_DATA.next_ui, 0);
}
}  // namespace
