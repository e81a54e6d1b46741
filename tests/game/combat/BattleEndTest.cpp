// The battle end on screen: the result message of each combat type and the server it
// goes to, the mirror changes a confirmed win makes (campaign progress, the challenge
// climb, dungeon attempts), a loss's failure panel with its shortcuts, a refusal, and a
// reply that arrives after the battle scene has gone. The star table and the campaign's
// move on a stage win are the rules library's (battle/BattleResultTest).
#include <gtest/gtest.h>

#include "game/combat/BattleTestSupport.h"
#include "arenaprotocol.h"
#include "rules/BattleResult.h"
#include "combat/CombatLayer.h"
#include "combat/CombatScene.h"
#include "combatFinish/FailedLayer.h"
#include "combatFinish/PveFinishLayer.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "native/kz.h"
#include "support/RenderHelpers.h"
#include "support/GameBoot.h"
#include "tools/BuffTool.h"
#include "tools/EffectTool.h"

using namespace battletest;
using herogrid::test::GameBoot;
using engine::Value;

namespace {

// Keeps every call to the host as "method:text", such as "bFinishLevel:1_4", so a test can compare
// the whole history in order.
class RecordingExTool : public kz::ExTool {
public:
    void callJava(const std::string&, const std::string& method, const std::string& text) override {
        calls.push_back(method + ":" + text);
    }
    std::vector<std::string> calls;
};

// A booted client over the scripted module, with a player whose campaign is at 1-4.
class BattleEnd : public testing::Test {
protected:
    // The raw pointer is taken before the move, because ownership then passes to kz::ExTool. It
    // may be used until the destructor replaces the instance. The members env and boot are already
    // built when this body runs, so the player is set up in a booted client.
    BattleEnd() {
        auto tool = std::make_unique<RecordingExTool>();
        host = tool.get();
        kz::ExTool::setInstance(std::move(tool));
        setPlayer();
        CampaignProgress& m = gameData.USER_MSG->mMapData;
        m.bigMapId = 1;
        m.smallMapId = 4;
        // The player has five attempts left on stages 1-3 and 1-4, and two stars on 1-3. Stage 1-4
        // has no stars yet, so a win there shows in the attempts, the stars and the campaign's
        // position.
        m.times[1][3] = 5;
        m.times[1][4] = 5;
        m.star[1][3] = 2;
    }
    // Takes the recorder out while boot and env still exist, since members are destroyed after
    // this body.
    ~BattleEnd() override { kz::ExTool::setInstance(nullptr); }

    // The battle scene on screen over a plain main scene, with a result ready to rate.
    std::shared_ptr<RoleLayer> battleOnScreen(int type, int heroSum, int allHeroSum, int remain) {
        // The type is in the record before the scene is created. The ending figures are written
        // after the scene's first step, so they replace whatever the start of the battle put
        // there. With 5 of 5 heroes and 1500 left the win rates three stars; with 2 of 5 and 300
        // left it rates one; a heroSum of 0 is a loss.
        COMBAT_DATA.combat_type = type;
        auto scene = CombatScene::create();
        engine::Director::instance().pushScene(scene);
        boot.step();
        auto field = scene->combatLayer()->roleLayer();
        COMBAT_DATA.b_combating = false;
        COMBAT_DATA.hero_sum = heroSum;
        COMBAT_DATA.all_hero_sum = allHeroSum;
        COMBAT_DATA.remain_time = remain;
        return field;
    }
    // Searches from the newest call backwards and skips operations that are not sends. The pointer
    // leads into the recorded list, so it is to be read before more calls are recorded. It is null
    // when nothing has been sent.
    const herogrid::test::ScriptedNet::Call* lastSend() const {
        auto& calls = boot.scripted()->calls;
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->op == "Send" || it->op == "Send2Center") return &*it;
        return nullptr;
    }
    // The result panel of a win hangs beside the field, under the field's parent, and is found by
    // its tag. A field that has left its parent has no panel to find.
    engine::NodePtr panel(const std::shared_ptr<RoleLayer>& field) const {
        return field->getParent() ? field->getParent()->getChildByTag(battleresult::kResultPanelTag) : nullptr;
    }

    // The order matters: members are built from the top down and destroyed in reverse, so the
    // environment is there before the client boots and outlasts it. host does not own the
    // recorder.
    BattleEnv env;
    GameBoot boot;
    RecordingExTool* host = nullptr;
};

}  // namespace

TEST_F(BattleEnd, EachTypeSendsItsResultToItsServer) {
    // One row for each result that is sent. callback says whether the client waits for an answer:
    // the wins do, while arena and dungeon losses are only notified. The arena goes to the centre
    // server with the rank, 17, and whether the battle was won; the dungeon sends its map, 2, with
    // 3 for a win and 0 for a loss.
    struct Case {
        const char* name;
        int type, heroSum;
        const char* op;
        int id;
        std::vector<Value> values;
        bool callback;
    } cases[] = {
        {"stage win", 1, 5, "Send", MSG_ID::protoCombatFinish, {Value(3), Value(1), Value(3), Value(3)}, true},
        {"challenge win", 2, 5, "Send", MSG_ID::protoTiaoZhan, {Value(4)}, true},
        {"arena win", 3, 5, "Send2Center", MSG_ID::protoResult, {Value(17), Value(true)}, true},
        {"arena loss", 3, 0, "Send2Center", MSG_ID::protoResult, {Value(17), Value(false)}, false},
        {"dungeon win", 4, 5, "Send", MSG_ID::protoUnionFight, {Value(2), Value(3)}, true},
        {"dungeon loss", 4, 0, "Send", MSG_ID::protoUnionFight, {Value(2), Value(0)}, false},
    };
    for (const Case& k : cases) {
        // The inputs are written again for each row because the record and the player are shared
        // by all of them, and a dungeon loss changes the attempts.
        COMBAT_DATA.bMap_id = 1;
        COMBAT_DATA.map_id = 3;
        COMBAT_DATA.tiaozhan_id = 4;
        COMBAT_DATA.pvp_rank = 17;
        COMBAT_DATA.union_map_id = 2;
        gameData.USER_MSG->unionGkTimes[2] = 3;
        // A win leaves its callback waiting because no reply is fired here. Without this, the
        // arena loss would find the callback of the arena win under the same id and seem to wait
        // for an answer.
        boot.net().dropPendingCallbacks();
        auto field = battleOnScreen(k.type, k.heroSum, 5, 1500);
        size_t before = boot.scripted()->calls.size();
        field->combatFinish();
        const auto* sent = lastSend();
        ASSERT_NE(sent, nullptr) << k.name;
        // lastSend would also return the send of the row before, so the list must have grown
        // during this row for the checks below to mean anything.
        ASSERT_GT(boot.scripted()->calls.size(), before) << k.name;
        EXPECT_EQ(sent->op, k.op) << k.name;
        EXPECT_EQ(sent->messageId, k.id) << k.name;
        EXPECT_EQ(sent->values, k.values) << k.name;
        EXPECT_EQ(boot.net().hasPendingCallback(k.id), k.callback) << k.name;
        if (k.type == 4 && k.heroSum == 0) {
            // The loss waits for no reply, so the client itself takes the attempt off, from 3 to
            // 2.
            EXPECT_EQ(gameData.USER_MSG->unionGkTimes[2], 2) << "a lost attempt is lowered before the notify";
        }
        // Each row starts again from the main scene, and the steps let the director finish the
        // change before the next battle is pushed.
        engine::Director::instance().popScene();
        boot.step(2);
    }
}

TEST_F(BattleEnd, StageAndChallengeLossesSendNothingAndOpenTheFailurePanel) {
    for (int type : {1, 2}) {
        COMBAT_DATA.bMap_id = 3;
        COMBAT_DATA.map_id = 7;
        host->calls.clear();
        auto field = battleOnScreen(type, 0, 5, 900);
        // Counting calls of every kind is stricter than looking for a send: the loss may not touch
        // the network module at all.
        size_t before = boot.scripted()->calls.size();
        field->combatFinish();
        EXPECT_EQ(boot.scripted()->calls.size(), before) << type;
        engine::Scene* scene = boot.scene();
        std::shared_ptr<FailedLayer> failed;
        // The failure panel is a child of the scene, not of the field's parent, so it is looked
        // for by type and not through panel().
        for (const auto& child : scene->getChildren())
            if (auto f = std::dynamic_pointer_cast<FailedLayer>(child)) failed = f;
        ASSERT_NE(failed, nullptr) << type;
        EXPECT_EQ(failed->getLocalZOrder(), 100);
        // The host gets chapter and stage joined by an underscore, 3_7 here. A challenge loss goes
        // through the same panel without that call.
        if (type == 1) EXPECT_EQ(host->calls, std::vector<std::string>{"bFailLevel:3_7"});
        else EXPECT_TRUE(host->calls.empty()) << "only a stage tells the host";
        engine::Director::instance().popScene();
        boot.step(2);
    }
}

TEST_F(BattleEnd, FailureShortcutsSetTheReturnScreenAndLeave) {
    // next is the number left in next_ui for the screen to open after the battle. The plain "ok"
    // button leaves it at 0, which asks for no particular screen.
    struct Case {
        const char* button;
        int next;
    } cases[] = {{"lineup", 3}, {"skills", 5}, {"store", 6}, {"ok", 0}};
    for (const Case& k : cases) {
        COMBAT_DATA.next_ui = 0;
        int heard = 0;
        // The registration is tied to this owner, which is held for the whole pass so that the
        // handler is still in place when the button is tapped.
        auto owner = std::make_shared<int>(0);
        Global::instance().CallManger->registerFn("small_map_updata", owner, [&heard](const CallManger::Args&) { ++heard; });
        auto field = battleOnScreen(1, 0, 5, 900);
        field->combatFinish();
        boot.step();
        std::shared_ptr<FailedLayer> failed;
        for (const auto& child : boot.scene()->getChildren())
            if (auto f = std::dynamic_pointer_cast<FailedLayer>(child)) failed = f;
        ASSERT_NE(failed, nullptr);
        auto button = std::dynamic_pointer_cast<engine::Button>(failed->getChildByName(k.button));
        ASSERT_NE(button, nullptr) << k.button;
        // The tap goes through the harness like a player's touch, so it also proves that the
        // button can be reached on screen.
        EXPECT_TRUE(boot.harness().tap(*button)) << k.button;
        boot.step(2);
        EXPECT_EQ(COMBAT_DATA.next_ui, k.next) << k.button;
        // The map screen is told once when a shortcut was chosen, and not at all for "ok".
        EXPECT_EQ(heard, k.next ? 1 : 0) << k.button;
        // The button itself has popped the battle scene, which is why this loop, unlike the ones
        // above, does not pop it.
        EXPECT_EQ(engine::Director::instance().sceneStackSize(), 1u) << k.button << " leaves the battle";
        // The handler refers to the local counter, so it has to go before this pass ends.
        Global::instance().CallManger->unRegisterFn("small_map_updata");
    }
}

TEST_F(BattleEnd, AStageWinWaitsForTheReplyThenShowsItsPanel) {
    // Stage 1-4 is the one the campaign stands at, so winning it also moves the campaign on to
    // stage 5. Winning 1-3 would be a repeat.
    COMBAT_DATA.bMap_id = 1;
    COMBAT_DATA.map_id = 4;
    auto field = battleOnScreen(1, 5, 5, 1500);
    field->combatFinish();
    EXPECT_EQ(panel(field), nullptr) << "nothing before the reply";
    // The attempt is not taken in advance: until the server confirms the win, the player's record
    // stays as it was.
    EXPECT_EQ(gameData.USER_MSG->mMapData.timesAt(1, 4), 5);
    Value reward;
    reward.set("gold", Value(180));
    reward.set("exp", Value(90));
    // Each upgrade row starts with the hero and ends with the levels gained, so this one says that
    // hero 1 rose by two.
    reward.set("upgrade", Value(Value::List{Value(Value::List{Value(1), Value(0), Value(2)})}));
    reward.set("equip", Value(4));
    // Delivers the reply to the callback left by combatFinish, and the panel and the record are
    // both up to date when the call returns.
    boot.scripted()->fireMessage(MSG_ID::protoCombatFinish, {reward});
    auto shown = std::dynamic_pointer_cast<PveFinishLayer>(panel(field));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getLocalZOrder(), 100);
    // The confirmed win takes one attempt, from 5 to 4, stores three stars where there were none,
    // and opens stage 5.
    EXPECT_EQ(gameData.USER_MSG->mMapData.timesAt(1, 4), 4);
    EXPECT_EQ(gameData.USER_MSG->mMapData.starAt(1, 4), 3);
    EXPECT_EQ(gameData.USER_MSG->mMapData.smallMapId, 5);
    EXPECT_EQ(host->calls, std::vector<std::string>{"bFinishLevel:1_4"});
    size_t full = 0;
    // The comparison adds 1 for each match, so full ends as the number of filled stars.
    for (const auto& child : shown->getChildren()) full += child->getName() == "star_full";
    EXPECT_EQ(full, 3u);
    EXPECT_NE(shown->getChildByName("drop"), nullptr);
    EXPECT_NE(shown->getChildByName("head"), nullptr);
}

TEST_F(BattleEnd, ARefusedResultChangesNothingAndLeaves) {
    COMBAT_DATA.bMap_id = 1;
    COMBAT_DATA.map_id = 4;
    auto field = battleOnScreen(1, 5, 5, 1500);
    field->combatFinish();
    // A refusal is a bare false in place of the reward table, so the handler has to tell the two
    // apart before it reads any field.
    boot.scripted()->fireMessage(MSG_ID::protoCombatFinish, {Value(false)});
    boot.step(2);
    EXPECT_EQ(gameData.USER_MSG->mMapData.timesAt(1, 4), 5);
    EXPECT_EQ(gameData.USER_MSG->mMapData.smallMapId, 4);
    // A size of 1 means that the battle scene was popped and only the main scene is left.
    EXPECT_EQ(engine::Director::instance().sceneStackSize(), 1u) << "the player is not left on a finished battle";
}

TEST_F(BattleEnd, AReplyAfterTheBattleIsGoneStillUpdatesTheMirror) {
    COMBAT_DATA.bMap_id = 1;
    COMBAT_DATA.map_id = 4;
    // The inner block drops the test's own hold on the field, so that popping the scene can free
    // it.
    std::weak_ptr<RoleLayer> weak;
    {
        auto field = battleOnScreen(1, 5, 5, 1500);
        weak = field;
        field->combatFinish();
    }
    engine::Director::instance().popScene();
    boot.step(3);
    // The waiting callback must not keep the field alive. If it did, this would fail and the reply
    // below would not test the case it is meant for.
    EXPECT_TRUE(weak.expired());
    Value reward;
    reward.set("gold", Value(1));
    reward.set("exp", Value(1));
    reward.set("upgrade", Value(Value::List{}));
    reward.set("equip", Value(0));
    boot.scripted()->fireMessage(MSG_ID::protoCombatFinish, {reward});
    // The server has counted the win, so the attempt and the campaign's move are stored even
    // though there is no field left to show a panel on.
    EXPECT_EQ(gameData.USER_MSG->mMapData.timesAt(1, 4), 4);
    EXPECT_EQ(gameData.USER_MSG->mMapData.smallMapId, 5);
}

TEST_F(BattleEnd, AChallengeWinStoresTheClimbAndShowsThreeStars) {
    COMBAT_DATA.tiaozhan_id = 2;
    auto field = battleOnScreen(2, 2, 5, 300);  // a one-star win
    field->combatFinish();
    Value reward;
    reward.set("gold", Value(700));
    reward.set("exp", Value(80));
    reward.set("upgrade", Value(Value::List{}));
    // Here the drop is a list of rows, where the stage reply gave a plain number, and the panel
    // has to accept both.
    reward.set("equip", Value(Value::List{Value(Value::List{Value(0), Value(5), Value(1)})}));
    boot.scripted()->fireMessage(MSG_ID::protoTiaoZhan, {Value(3), Value(3), Value(2), reward});
    // The stored climb comes from the reply's numbers and not from the challenge just fought,
    // which was 2.
    EXPECT_EQ(gameData.USER_MSG->mCurMaxTiaoZhanID, 3);
    EXPECT_EQ(gameData.USER_MSG->mCurTiaoZhanID, 3);
    EXPECT_EQ(gameData.USER_MSG->mTiaoZhan, 2);
    auto shown = panel(field);
    ASSERT_NE(shown, nullptr);
    size_t full = 0;
    for (const auto& child : shown->getChildren()) full += child->getName() == "star_full";
    // The battle itself rated one star, but a challenge is only won or lost, so its panel fills
    // all three.
    EXPECT_EQ(full, 3u);
}

TEST_F(BattleEnd, AGuidedFirstBattleJustLeaves) {
    // Loss and win take the same way out for combat type 5: no message goes to a server, and the
    // scene is popped without waiting for one.
    for (int heroSum : {0, 5}) {
        auto field = battleOnScreen(5, heroSum, 5, 900);
        size_t before = boot.scripted()->calls.size();
        field->combatFinish();
        boot.step(2);
        EXPECT_EQ(boot.scripted()->calls.size(), before);
        EXPECT_EQ(engine::Director::instance().sceneStackSize(), 1u);
    }
}

// Every hero of the won battle has a head under "角色升级"; only those that rose carry the
// badge with their levels, so a win that raised nobody shows heads and no badge.
TEST(BattlePanels, LevelUpHeadsCarryABadgeOnlyForLevelsGained) {
    BattleEnv env;
    struct Case {
        const char* name;
        std::vector<int64_t> gained;  // of the heroes 1, 5 and 9, in that order
        std::vector<std::string> badges;
    };
    // The badge text is the number of levels gained. In the last row heroes 1 and 9 gain 1 and 3,
    // so the badges read "1" and "3" in the heroes' order and hero 5 is passed over.
    const Case cases[] = {
        {"nobody rose", {0, 0, 0}, {}},
        {"the leader rose twice", {2, 0, 0}, {"2"}},
        {"two rose", {1, 0, 3}, {"1", "3"}},
    };
    const int64_t heroes[] = {1, 5, 9};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value::List upgrade;
        for (size_t i = 0; i < 3; ++i)
            upgrade.push_back(Value(Value::List{Value(heroes[i]), Value(0), Value(c.gained[i])}));
        Value reward;
        reward.set("gold", Value(10));
        reward.set("exp", Value(10));
        reward.set("upgrade", Value(std::move(upgrade)));
        reward.set("equip", Value(0));
        // The panel is created directly here, without combatFinish and its reply, so the test puts
        // the star count into the reward itself.
        reward.set("star", Value(3));
        auto shown = PveFinishLayer::create(reward);
        std::vector<std::string> badges;
        size_t heads = 0;
        for (const auto& child : shown->getChildren()) {
            if (child->getName() != "head") continue;
            ++heads;
            auto badge = child->getChildByName("badge");
            auto levels = std::dynamic_pointer_cast<engine::Label>(child->getChildByName("levels"));
            // The badge and its number come together or not at all; either one alone would be a
            // half-built head.
            EXPECT_EQ(badge != nullptr, levels != nullptr);
            if (levels) badges.push_back(levels->getString());
        }
        EXPECT_EQ(heads, 3u);
        EXPECT_EQ(badges, c.badges);
    }
}

TEST(BattlePanels, EffectsAndBothEndPanelsDrawWhereTheirNodesAre) {
    BattleEnv env;
    setPlayer(1, 12, "ID_1");
    COMBAT_DATA.combat_type = 1;
    COMBAT_DATA.bMap_id = 1;
    COMBAT_DATA.map_id = 3;
    // The offscreen backend renders real frames whose pixels can be read back, which the drawing
    // checks below depend on.
    engine::Harness h(engine::BackendKind::Offscreen);
    h.run(engine::Scene::create());
    auto scene = CombatScene::create();
    engine::Director::instance().pushScene(scene);
    h.step();
    auto field = scene->combatLayer()->roleLayer();
    auto leader = field->getRoleNode(1);
    ASSERT_NE(leader, nullptr);
    // One of each effect is started by hand: a buff, a loss of 123, a gain of 45 and the reflect
    // label. The short advance then lets them get under way, and the texts are looked for while
    // they are still on screen.
    BuffTool::shared().addBuff(*leader, "ID_3001");
    leader->deductHP(123, 1);
    leader->addHP(45);
    EffectTool::shared().addFanTanEff(leader->getPositionX(), leader->getPositionY() + 60);
    h.advance(0.2f);

    // What the test shows is drawn, inside the box of the node that shows it and nowhere
    // else; a board cell below every panel stays in view, dimmed only by a panel's cover.
    auto drawsItself = [&h](const std::string& text) {
        SCOPED_TRACE(text);
        auto shown = h.findText(text);
        ASSERT_TRUE(shown.has_value());
        // The footprint compares a frame with the node and one without it, so a changed pixel
        // belongs to the node. More than 30 must change inside its box and none outside. The
        // look-up hands out a const node, hence the cast.
        auto f = testsupport::footprintOf(h, const_cast<engine::Node&>(*shown->node));
        EXPECT_GT(f.inside, 30);
        EXPECT_EQ(f.outside, 0);
    };
    const engine::Vec2 cell(384, 180);  // the own board's cell 3-1, outside the panels' bodies
    for (const char* text : {"反弹", "123", "45", "02:59"}) drawsItself(text);
    engine::Image battle;
    ASSERT_TRUE(h.captureFrame(battle));
    const engine::Color4B bare = testsupport::canvasPixel(battle, cell.x, cell.y);
    // The cell must be bright to begin with; on a black cell the dimming checks further down would
    // prove nothing.
    EXPECT_GT(int(bare.r) + bare.g + bare.b, 150) << "the cell shows in the battle";

    Value reward;
    reward.set("gold", Value(180));
    reward.set("exp", Value(90));
    reward.set("upgrade", Value(Value::List{Value(Value::List{Value(1), Value(0), Value(2)}),
                                            Value(Value::List{Value(5), Value(0), Value(0)})}));
    reward.set("equip", Value(4));
    reward.set("star", Value(2));
    auto victory = PveFinishLayer::create(reward);
    scene->combatLayer()->addChild(victory, battleresult::kResultPanelZ, battleresult::kResultPanelTag);
    h.step();
    auto dimmed = [&](engine::Node& panel) {
        auto f = testsupport::footprintOf(h, panel);
        // The same pixel is read with the panel and without it. It has to be darker under the
        // cover but not black, so a cover that hides the board fails as surely as a missing one.
        engine::Color4B under = testsupport::canvasPixel(f.with, cell.x, cell.y);
        engine::Color4B alone = testsupport::canvasPixel(f.without, cell.x, cell.y);
        EXPECT_LT(under.r + under.g + under.b, alone.r + alone.g + alone.b) << "dimmed";
        EXPECT_GT(under.r + under.g + under.b, 0) << "and still seen";
    };
    dimmed(*victory);
    for (const char* text : {"180", "90", "角色升级", "装备掉落"}) drawsItself(text);

    // The first panel goes before the second is added, so the failure panel is measured against
    // the open board and not against one that is already dimmed.
    victory->removeFromParent();
    auto failed = FailedLayer::create();
    scene->addChild(failed, 100);
    h.step();
    dimmed(*failed);
    drawsItself("您可以通过以下途径提高战斗力");
}
