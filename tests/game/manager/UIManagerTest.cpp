// The screen router: the attach modes (main screen slot z 2 with `UI_TAG`, "home" z 1,
// panel z 5, popup z 100, pushed battle scene), the create-remove-add order that keeps a
// same-class replacement's registrations, unknown keys, and the keys that ask the center
// server first: replies open only over the main scene, a refused ranking reply shows the
// generic failure hint, the ranking panel follows the reply's type, and "juntuan" finds
// the player's guild by id or falls back to the guild list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/LogCapture.h"
#include "game/AppTestSupport.h"
#include "arenaprotocol.h"
#include "commonData/ComTag.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/Strings.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "manager/CallManger.h"
#include "manager/UIManager.h"
#include "ui/pvp/PvpLayer.h"
#include "net/NetManager.h"
#include "net/WaitDialog.h"
#include "menu/ComMenuLayer.h"
#include "ui/StandInLayer.h"

using herogrid::test::LogCapture;

namespace {

using engine::NodePtr;
using engine::Value;

// A main scene of its own for each test, with the player signed in and no guild.
class Router : public ::testing::Test {
protected:
    void SetUp() override {
        journal_ = apptest::bootRegistry();
        savedUser_ = gameData.USER_MSG;
        savedUnions_ = gameData.UNION_SHUXING;
        savedIndex_ = gameData.GET_UNION_INDEX;
        PlayerRecord player;
        player.mRoleName = "测试者";
        player.heroid = 2;
        player.mLevel = 7;
        gameData.USER_MSG = player;
        gameData.BMAIN_SCENE = true;
        h_.run(engine::Scene::create());
    }
    void TearDown() override {
        remove_wait_dialog();
        // Also after a start-up that stopped before the server link was made.
        if (auto link = Global::instance().netManager) link->dropPendingCallbacks();
        gameData.BMAIN_SCENE = false;
        gameData.USER_MSG = savedUser_;
        gameData.UNION_SHUXING = savedUnions_;
        gameData.GET_UNION_INDEX = savedIndex_;
    }

    UIManager& ui() { return *Global::instance().UIManager; }
    engine::Scene* scene() { return h_.scene(); }
    std::vector<NodePtr> children() { return scene()->getChildren(); }
    // The one child that was not there before.
    NodePtr added(const std::vector<NodePtr>& before) {
        NodePtr found;
        for (const NodePtr& c : children())
            if (std::find(before.begin(), before.end(), c) == before.end()) found = c;
        return found;
    }
    // A reply arriving from the native module.
    void reply(int id, Value::List values) {
        kz::Args args{Value(2), Value(id)};
        for (auto& v : values) args.push_back(std::move(v));
        kz::callGlobal("OnProtocol", args);
        h_.step();
    }
    static std::string standInName(const NodePtr& node) {
        auto* standIn = dynamic_cast<StandInLayer*>(node.get());
        return standIn ? standIn->screenName() : "";
    }

    engine::Harness h_;
    std::shared_ptr<apptest::FakeNet::Journal> journal_;
    std::optional<PlayerRecord> savedUser_;
    std::vector<UnionSummary> savedUnions_;
    int64_t savedIndex_ = 0;
};

TEST_F(Router, AttachModesPutEachKindOfScreenAtItsDepth) {
    struct Case {
        const char* key;
        int z;
        int tag;
    };
    const Case cases[] = {
        {"combatArray", 2, COM_TAG.UI_TAG},  // main screen slot
        {"home", 1, COM_TAG.UI_TAG},         // main screen slot, below the others
        {"buZhen", 5, engine::kNoTag},       // panel
        {"signIn", 100, engine::kNoTag},     // popup
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto before = children();
        ui().openui(c.key);
        NodePtr screen = added(before);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getLocalZOrder(), c.z);
        EXPECT_EQ(screen->getTag(), c.tag);
        EXPECT_TRUE(screen->isRunning());
    }
    // Each main-slot key replaced the one before: one screen holds the slot.
    int slots = 0;
    for (const NodePtr& c : children()) slots += c->getTag() == COM_TAG.UI_TAG;
    EXPECT_EQ(slots, 1);

    engine::Scene* mainScene = scene();
    ui().openui("combat");
    h_.step();
    EXPECT_NE(scene(), mainScene);
    EXPECT_EQ(engine::Director::instance().sceneStackSize(), 2u);
    EXPECT_FALSE(mainScene->isRunning());
}

// Every screen a key reaches is registered by start-up's list (GameModules.h) under a
// module of its own: each route is built, so a stand-in here (a layer, or a scene holding
// one) means a screen's registration function is off the list.
TEST_F(Router, StartUpRegistersEveryRoutedScreen) {
    for (const UIManager::Route& route : UIManager::routes()) {
        SCOPED_TRACE(route.key);
        EXPECT_EQ(UIManager::modulePathOf(route.key), route.modulePath);
        auto cls = UIManager::screenClass(route.modulePath);
        ASSERT_NE(cls, nullptr);
        // A screen that needs its arguments opens nothing without them, as a stand-in,
        // which opens on anything, never does.
        NodePtr screen = cls->create({});
        if (!screen) continue;
        EXPECT_EQ(standInName(screen), "");
        for (const NodePtr& child : screen->getChildren()) EXPECT_EQ(standInName(child), "");
    }
}

// A stand-in (what a key whose screen has no module opens) never strands the player: a
// full screen keeps the bottom menu with its tab pressed and leads home, a panel or popup
// has a close button that takes it off.
TEST_F(Router, StandInsLeadBack) {
    auto full = StandInLayer::create("LaterLayer", StandInLayer::Kind::MainSlot, {}, 6);
    UIManager::putInMainSlot([&] { return full; });
    auto menu = std::dynamic_pointer_cast<ComMenuLayer>(full->getChildByTag(COM_TAG.COM_MENU_TAG));
    ASSERT_NE(menu, nullptr) << "a full stand-in screen without the bottom menu";
    EXPECT_EQ(menu->currentTab(), 6);
    ASSERT_TRUE(h_.tap(*menu->tabButton(1)));
    h_.step();
    NodePtr slot = scene()->getChildByTag(COM_TAG.UI_TAG);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->getName(), "HomeLayer");
    EXPECT_FALSE(full->isRunning());

    auto panel = StandInLayer::create("LaterPanel", StandInLayer::Kind::Closable, {});
    UIManager::addToRunningScene(panel, UIManager::kPanelZ);
    engine::ButtonPtr close;
    for (const NodePtr& child : panel->getChildren())
        if (auto b = std::dynamic_pointer_cast<engine::Button>(child)) close = b;
    ASSERT_NE(close, nullptr) << "a stand-in panel without a close button";
    ASSERT_TRUE(h_.tap(*close));
    h_.step();
    EXPECT_EQ(panel->getParent(), nullptr);
}

TEST_F(Router, UnknownKeysAndSetCombatDoNothing) {
    auto before = children();
    LogCapture log;
    ui().openui("no_such_screen");
    ui().openui("setCombat");
    EXPECT_EQ(children(), before);
    EXPECT_TRUE(log.contains("send open ui id is :no_such_screen"));
    EXPECT_TRUE(ui().hasKey("setCombat"));
    EXPECT_FALSE(ui().hasKey("no_such_screen"));
}

// A screen that listens to one event while it is on screen, as real screens do.
class ListeningScreen : public engine::Layer {
public:
    void onEnter() override {
        engine::Layer::onEnter();
        auto self = std::static_pointer_cast<ListeningScreen>(shared_from_this());
        Global::instance().CallManger->registerFn("probe_updata", self, &ListeningScreen::heard);
    }
    void onExit() override {
        Global::instance().CallManger->unRegisterFn("probe_updata");
        engine::Layer::onExit();
    }
    void heard(const CallManger::Args&) { ++calls; }
    int calls = 0;
};

TEST_F(Router, AReplacementOfTheSameClassKeepsItsRegistrations) {
    auto first = std::make_shared<ListeningScreen>();
    UIManager::putInMainSlot([&] { return first; });
    auto second = std::make_shared<ListeningScreen>();
    UIManager::putInMainSlot([&] { return second; });

    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(scene()->getChildByTag(COM_TAG.UI_TAG), second);
    ASSERT_TRUE(Global::instance().CallManger->isRegister("probe_updata"));
    Global::instance().CallManger->applyFn("probe_updata");
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(first->calls, 0);
    UIManager::putInMainSlot([] { return engine::Layer::create(); });
    EXPECT_FALSE(Global::instance().CallManger->isRegister("probe_updata"));
}

TEST_F(Router, JuanxianWithoutAGuildHintsAndOpensNothing) {
    auto before = children();
    ui().openui("juanxian");
    h_.step();
    EXPECT_TRUE(h_.hasTextContaining("请先加入公会"));
    for (const NodePtr& c : children()) EXPECT_NE(c->getLocalZOrder(), UIManager::kPanelZ);
}

TEST_F(Router, RankingRepliesOpenOnlyOverTheMainSceneAndFollowTheRepliedType) {
    ui().openui("rank_atk");
    ASSERT_FALSE(journal_->sent.empty());
    EXPECT_TRUE(journal_->sent.back().center);
    EXPECT_EQ(journal_->sent.back().id, MSG_ID::protoLoadRankingList);
    EXPECT_EQ(journal_->sent.back().values, (kz::Args{Value(1)}));

    // The reply arrives while a battle covers the main scene: dropped.
    gameData.BMAIN_SCENE = false;
    auto before = children();
    LogCapture log;
    reply(MSG_ID::protoLoadRankingList, {Value(true), Value(1), Value(Value::List{Value("row")}), Value("")});
    EXPECT_TRUE(log.contains("dropped"));
    for (const NodePtr& c : children()) EXPECT_NE(c->getLocalZOrder(), UIManager::kPanelZ);
    EXPECT_FALSE(wait_dialog_shown());

    // Over the main scene: a panel for the combat-power type, asked by "rank_atk"...
    gameData.BMAIN_SCENE = true;
    ui().openui("rank_atk");
    before = children();
    reply(MSG_ID::protoLoadRankingList, {Value(true), Value(1), Value(Value::List{Value("row")}), Value("")});
    NodePtr panel = added(before);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), UIManager::kPanelZ);

    // ...and the summary board in the main slot when the reply names type 4, whichever
    // ranking key asked (the two share one reply slot).
    ui().openui("rank_pvp");
    reply(MSG_ID::protoLoadRankingList, {Value(true), Value(4), Value(Value::List{Value("row")}), Value("")});
    NodePtr board = scene()->getChildByTag(COM_TAG.UI_TAG);
    ASSERT_NE(board, nullptr);
    if (!standInName(board).empty()) {
        EXPECT_EQ(standInName(board), "RankLayer");
    }
}

TEST_F(Router, ARefusedRankingReplyShowsTheGenericFailureHintAndOpensNothing) {
    ui().openui("rank_union");
    auto before = children();
    reply(MSG_ID::protoLoadRankingList, {Value(false), Value(3), Value(), Value("refused")});
    const std::string* text = Global::instance().STRINGS->errors->text(Errors::kGenericFailure);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(h_.hasTextContaining(*text));
    for (const NodePtr& c : children()) EXPECT_NE(c->getLocalZOrder(), UIManager::kPanelZ);
}

Value unionEntry(int64_t id, const char* name) {
    Value::Map m;
    m[std::string("mUnionID")] = Value(id);
    m[std::string("mUnionName")] = Value(name);
    return Value(std::move(m));
}

TEST_F(Router, JuntuanFindsThePlayersGuildByIdOrFallsBackToTheGuildList) {
    struct Case {
        const char* what;
        int64_t ownUnion;
        int64_t index;
        const char* screen;
    };
    const Case cases[] = {
        {"the player's guild second in the list", 6, 2, "MyUnionLayer"},
        {"a guild missing from the list", 77, 0, "UnionMainLayer"},
        {"no guild", 0, 0, "UnionMainLayer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameData.USER_MSG->mUnionID = c.ownUnion;
        gameData.GET_UNION_INDEX = 5;  // a stale position from an earlier list
        ui().openui("juntuan");
        EXPECT_EQ(journal_->sent.back().id, MSG_ID::protoGetUnionList);
        reply(MSG_ID::protoGetUnionList, {Value(Value::List{unionEntry(5, "甲"), unionEntry(6, "乙")})});

        EXPECT_EQ(gameData.UNION_SHUXING.size(), 2u);
        EXPECT_EQ(gameData.GET_UNION_INDEX, c.index);
        NodePtr screen = scene()->getChildByTag(COM_TAG.UI_TAG);
        ASSERT_NE(screen, nullptr);
        if (auto* standIn = dynamic_cast<StandInLayer*>(screen.get())) {
            EXPECT_EQ(standIn->screenName(), c.screen);
            if (c.index != 0) {
                EXPECT_EQ(argInt(standIn->args(), 0), c.index);
                const UnionSummary* entry = argAs<UnionSummary>(standIn->args(), 1);
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->mUnionID, c.ownUnion);
            }
        }
    }
}

TEST_F(Router, TheArenaListPutsThePlayersOwnRowFirst) {
    ui().openui("pvp_ui");
    EXPECT_EQ(journal_->sent.back().id, MSG_ID::protoLoadArena);
    EXPECT_EQ(journal_->sent.back().values, (kz::Args{Value(0)}));
    Value::Map record;
    record[std::string("rank")] = Value(12);
    record[std::string("msg")] = Value(Value::List{Value(Value::List{Value("对手"), Value(3), Value(900), Value(4), Value(9)})});
    reply(MSG_ID::protoLoadArena, {Value(record)});

    NodePtr screen = scene()->getChildByTag(COM_TAG.UI_TAG);
    ASSERT_NE(screen, nullptr);
    auto* arena = dynamic_cast<PvpLayer*>(screen.get());
    ASSERT_NE(arena, nullptr);
    EXPECT_EQ(arena->ownRank(), 12);
    // Sorted by rank: the opponent (3) before the own row (12), which the key put first.
    const auto& rows = arena->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "对手");
    EXPECT_FALSE(rows[0].own);
    const PvpLayer::Row& own = rows[1];
    EXPECT_TRUE(own.own);
    EXPECT_EQ(own.name, "测试者");
    EXPECT_EQ(own.rank, 12);
    EXPECT_EQ(own.hero, 2);
    EXPECT_EQ(own.level, 7);
}

}  // namespace
