// The battle built over a context of its own, without starting the game: the container
// plays the battle settings of its context on the line-ups of its mirror and tables,
// the menu lays itself out by that battle's type and counts its coins there, the end is
// reported on the context's link, the failure panel writes the return screen into those
// settings, and the scene tells the context's guide of its window. The game's own
// settings, mirror and guide stay as they were. The battle model inside the field reads
// its skills and buffs from the game's catalogue, as the rules library does everywhere,
// so that catalogue is loaded too.
#include "arenaprotocol.h"
#include "battle/WholeBattles.h"
#include "game/combat/BattleTestSupport.h"
#include "combat/CombatLayer.h"
#include "combat/CombatMenuLayer.h"
#include "combat/CombatScene.h"
#include "combat/RoleLayer.h"
#include "combat/RoleSprite.h"
#include "combatFinish/FailedLayer.h"
#include "engine/Director.h"
#include "engine/ui/Button.h"
#include "game/ui/ContextFixture.h"
#include "guide/GuideInfo.h"
#include "guide/GuideManager.h"
#include "rules/BattleLineups.h"

namespace battlecontexttest {
namespace {

using engine::Value;

class BattleInContext : public screentest::InContext {
protected:
    void SetUp() override {
        InContext::SetUp();
        ASSERT_TRUE(battletest::loadTables());
        // A leader on slot 1 and two partners against the enemies of stage 1-3; the game's
        // own settings stay on their start-up values (a stage battle of stage 1-1).
        PlayerRecord& user = *data.USER_MSG;
        user.mRoleName = "tester";
        user.mFraction = 1;
        user.heroid = 1;
        user.mLevel = 12;
        user.mPos = 1;
        data.USER_SKILL_MSG = {SkillRecord{"ID_1", 0, true}};
        data.HEROS_MSG = {rulestest::partner(2, 5, 12, "ID_17"), rulestest::partner(4, 6, 12, "ID_19")};
        battle.combat_type = 1;
        battle.bMap_id = 1;
        battle.map_id = 3;
        gameBattle_ = COMBAT_DATA;
    }
    void TearDown() override {
        // Nothing the battle did may reach the game's own settings.
        EXPECT_EQ(COMBAT_DATA.hero_sum, gameBattle_.hero_sum);
        EXPECT_EQ(COMBAT_DATA.enemy_sum, gameBattle_.enemy_sum);
        EXPECT_EQ(COMBAT_DATA.b_combating, gameBattle_.b_combating);
        EXPECT_EQ(COMBAT_DATA.next_ui, gameBattle_.next_ui);
        EXPECT_EQ(COMBAT_DATA.combat_gold_number, gameBattle_.combat_gold_number);
        EXPECT_FALSE(gameData.USER_MSG.has_value());
    }
    lineup::BattleSources sources() const { return {data, battle, *tables()}; }
    // The enemies of the battle the test's settings describe, as the builders read them.
    Lineup enemies() const { return lineup::enemyLineup(nullptr, sources()); }

    CombatData gameBattle_;
};

TEST_F(BattleInContext, TheContainerPlaysItsContextsBattleOnItsMirrorsLineups) {
    auto container = show(CombatLayer::create(context));
    auto field = container->roleLayer();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(&field->battlefield().state(), static_cast<battle::BattleState*>(&battle));
    EXPECT_EQ(battle.hero_sum, 3);
    EXPECT_EQ(battle.all_hero_sum, 3);
    EXPECT_EQ(battle.leader_tag, 1);
    EXPECT_TRUE(battle.b_combating);
    for (int slot : {1, 2, 4}) {
        auto own = field->getRoleNode(slot);
        ASSERT_NE(own, nullptr) << slot;
        EXPECT_EQ(own->getPosition(), tables()->our_cps[gridRow(slot)][gridColumn(slot)]) << slot;
    }
    const Lineup expected = enemies();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(battle.enemy_sum, int(expected.size()));
    for (const auto& [slot, record] : expected) {
        auto enemy = field->getRoleNode(100 + slot);
        ASSERT_NE(enemy, nullptr) << slot;
        ASSERT_NE(enemy->role_info, nullptr) << slot;
        EXPECT_EQ(enemy->role_info->ID, record.heroId) << slot;
    }
    // The field and the menu listen on the context's bus while they are up.
    EXPECT_TRUE(events->isRegister("initHeroAndEnemy"));
    EXPECT_TRUE(events->isRegister("updateCombatMenu"));
    EXPECT_TRUE(events->isRegister("showRoleBg"));
    container->removeFromParent();
    EXPECT_FALSE(events->isRegister("initHeroAndEnemy"));
    EXPECT_FALSE(events->isRegister("updateCombatMenu"));
}

TEST_F(BattleInContext, TheMenuFollowsItsContextsBattleTypeAndCountsItsCoinsThere) {
    ArenaFightRecord rival;
    rival.mHeroData.mName = "rival";
    struct Case {
        const char* name;
        int type;
        bool leave;
        size_t tokens;
    } cases[] = {
        {"stage", 1, false, 4},
        {"challenge", 2, true, 4},
        {"arena", 3, true, 0},
    };
    for (const Case& k : cases) {
        battle.combat_type = k.type;
        battle.swop_times = 4;
        battle.remain_time = 1234;
        battle.pvpMsg = rival;
        auto menu = show(CombatMenuLayer::create(context));
        EXPECT_EQ(menu->leaveButton() != nullptr, k.leave) << k.name;
        EXPECT_EQ(menu->swapTokenCount(), k.tokens) << k.name;
        ASSERT_NE(menu->timeLabel(), nullptr) << k.name;
        EXPECT_EQ(menu->timeLabel()->getString(), CombatMenuLayer::countdownText(1234)) << k.name;
        EXPECT_EQ(menu->getChildByName("map_name") != nullptr, k.type == 3) << k.name;
        menu->removeFromParent();
    }

    battle.combat_type = 1;
    battle.combat_gold_number = 7;
    auto menu = show(CombatMenuLayer::create(context));
    events->applyFn("combat_addGold", {Value(100), Value(100), Value(2)});
    harness.advance(1);
    EXPECT_EQ(battle.combat_gold_number, 9);
    EXPECT_EQ(menu->goldLabel()->getString(), "9");
}

TEST_F(BattleInContext, TheEndIsReportedOnTheContextsLink) {
    struct Case {
        const char* name;
        int type, heroSum;
        bool center;
        int id;
        Value::List values;
    } cases[] = {
        {"stage win", 1, 3, false, MSG_ID::protoCombatFinish, {Value(3), Value(1), Value(3), Value(3)}},
        {"arena loss", 3, 0, true, MSG_ID::protoResult, {Value(17), Value(false)}},
    };
    for (const Case& k : cases) {
        battle.combat_type = k.type;
        battle.pvp_rank = 17;
        battle.pvpMsg = ArenaFightRecord{};
        link->sent.clear();
        auto container = show(CombatLayer::create(context));
        auto field = container->roleLayer();
        battle.hero_sum = k.heroSum;
        battle.remain_time = 1500;
        field->combatFinish();
        ASSERT_EQ(link->sent.size(), 1u) << k.name;
        EXPECT_EQ(link->sent[0].center, k.center) << k.name;
        EXPECT_EQ(link->sent[0].messageId, k.id) << k.name;
        EXPECT_EQ(link->sent[0].values, k.values) << k.name;
        container->removeFromParent();
    }
    // Without a link the end is only logged: nothing goes out and nothing waits.
    context.link.reset();
    link->sent.clear();
    battle.combat_type = 1;
    auto container = show(CombatLayer::create(context));
    battle.hero_sum = 3;
    battle.remain_time = 1500;
    container->roleLayer()->combatFinish();
    EXPECT_TRUE(link->sent.empty());
}

TEST_F(BattleInContext, TheFailurePanelWritesTheReturnScreenIntoItsContextsSettings) {
    int heard = 0;
    auto owner = std::make_shared<int>(0);
    events->registerFn("small_map_updata", owner, [&heard](const CallManger::Args&) { ++heard; });
    struct Case {
        const char* button;
        int next;
    } cases[] = {{"lineup", 3}, {"skills", 5}, {"store", 6}};
    for (const Case& k : cases) {
        battle.next_ui = 0;
        heard = 0;
        auto failed = show(FailedLayer::create(context));
        auto button = std::dynamic_pointer_cast<engine::Button>(failed->getChildByName(k.button));
        ASSERT_NE(button, nullptr) << k.button;
        ASSERT_TRUE(harness.tap(*button)) << k.button;
        EXPECT_EQ(battle.next_ui, k.next) << k.button;
        EXPECT_EQ(heard, 1) << k.button;
        failed->removeFromParent();
    }
}

TEST_F(BattleInContext, TheSceneTellsItsContextsGuideOfItsWindow) {
    const std::vector<int> gameStack = GuideManager::instance().WinINN;
    GuideManager guide;
    context.guide = &guide;
    engine::Director& director = engine::Director::instance();
    director.pushScene(CombatScene::create(context));
    harness.step(2);
    EXPECT_EQ(guide.WinINN, std::vector<int>{WinID::COMBAT});
    director.popScene();
    harness.step(2);
    EXPECT_TRUE(guide.WinINN.empty());
    EXPECT_EQ(GuideManager::instance().WinINN, gameStack) << "the game's guide hears nothing";

    // With no guide the battle runs all the same.
    context.guide = nullptr;
    director.pushScene(CombatScene::create(context));
    harness.step(2);
    EXPECT_TRUE(battle.b_combating);
    director.popScene();
    harness.step(2);
    EXPECT_EQ(GuideManager::instance().WinINN, gameStack);
}

}  // namespace
}  // namespace battlecontexttest
