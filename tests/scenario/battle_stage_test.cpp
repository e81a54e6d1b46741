// A stage battle end to end: the client booted headless with the real native module and
// the local server in this process, a signed-in player on the home screen, the battle
// opened through the router and fought on screen; the win is reported to the server,
// whose reply moves gold, attempts and progress in the mirror and puts up the victory
// panel, whose OK button leaves the battle. A lost battle opens the failure panel.

#include <gtest/gtest.h>

#include <sodium.h>

#include "Global.h"
#include "combat/CombatLayer.h"
#include "combat/CombatScene.h"
#include "combat/RoleLayer.h"
#include "combat/RoleSprite.h"
#include "combatFinish/FailedLayer.h"
#include "combatFinish/PveFinishLayer.h"
#include "commonData/CombatData.h"
#include "commonData/GameData.h"
#include "commonData/channel/CHANNEL_WIN32_INFO.h"
#include "engine/Director.h"
#include "engine/Time.h"
#include "manager/UIManager.h"
#include "menu/ComMainScene.h"
#include "native/kz.h"
#include "server/Player.h"
#include "server/Server.h"
#include "support/GameBoot.h"

namespace {

using herogrid::test::GameBoot;

// Epoch seconds of 2024-06-01 12:00 UTC, the moment both client and server start from.
constexpr int64_t kNoon = 1717243200;

// A test calls signedIn first and fightStage after it. The battle runs on the client alone, and
// the pump at the end of fightStage carries its report to the server and the reply back.
class BattleRoad : public testing::Test {
protected:
    BattleRoad() : server(options()) {
        // The client gets its time here, the server through the lambda in options(). Both come
        // from clock, so the two sides agree on the day.
        engine::Clock::setFixedEpochSeconds(clock);
        if (!server.start()) ADD_FAILURE() << "the server did not start";
        ChannelInfo channel = CHANNEL_WIN32_INFO();
        channel.ADDRESS = withClosingSlash(server.loginAddress());
        channel.REGISTER_ADDRESS = withClosingSlash(server.registerAddress());
        channel.CONNECT_ADDRESS = server.gameAddress();
        boot = std::make_unique<GameBoot>(GameBoot::Options{kz::createNetClient(), channel});
        boot->step(30);
    }
    ~BattleRoad() override {
        // The client goes first, while the server it is connected to still runs. The fixed clock
        // and COMBAT_DATA outlive the fixture and would otherwise carry over into the next test.
        boot.reset();
        server.stop();
        engine::Clock::clearFixed();
        COMBAT_DATA.resetBattleSettings();
    }
    herogrid::server::ServerOptions options() {
        herogrid::server::ServerOptions o;
        // Port 0 lets the system pick free ports, so the constructor asks the server for its
        // addresses only after start().
        o.loginPort = o.registerPort = o.gamePort = o.centerPort = 0;
        o.fastHashing = true;
        o.clock = [this] { return clock; };
        o.designFolder = HEROGRID_SOURCE_DIR "/res/data";
        return o;
    }
    void pump() {
        ASSERT_TRUE(boot->pumpUntilIdle([this] { return server.poll(); }, [this] { return server.isIdle(); }));
    }
    // Puts the account and a finished role straight into the server's store, then signs in through
    // the real login screen. As the role already exists, the login ends on the home screen without
    // creating a leader.
    void signedIn(int64_t level) {
        char hash[crypto_pwhash_STRBYTES];
        ASSERT_GE(sodium_init(), 0);
        // The 4 is the length of "pw-1" and must change with it. The minimum limits keep hashing
        // quick.
        ASSERT_EQ(crypto_pwhash_str(hash, "pw-1", 4, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN), 0);
        auto id = server.store().createAccount("fighter", hash);
        ASSERT_TRUE(id.has_value());
        auto& world = server.world();
        auto role = herogrid::server::newRole(*id, "fighter", 1, world.today(), world.now(), world.design());
        // Set before the role moves into the store, so the login already brings this level to the
        // client.
        herogrid::server::at(role.record, "mLevel") = level;
        *server.store().player(*id) = std::move(role);
        // A failed ASSERT in here leaves only the lambda; signedIn goes on with its next line.
        auto tapText = [this](const std::string& text) {
            auto found = boot->harness().findText(text);
            ASSERT_TRUE(found.has_value()) << text;
            boot->harness().tap(engine::Vec2(found->box.midX(), found->box.midY()));
        };
        tapText("请输入账号");
        boot->harness().type("fighter");
        tapText("请输入密码");
        boot->harness().type("pw-1");
        tapText("登录");
        pump();
        ASSERT_NE(dynamic_cast<ComMainScene*>(boot->scene()), nullptr) << "signed in";
    }
    // Opens stage 1-1 and runs it until the battle has ended; `win` wipes the enemies
    // after a few seconds of fighting, a loss wipes the own side.
    std::shared_ptr<RoleLayer> fightStage(bool win) {
        // The stage is chosen through these globals before the screen opens, since openui is given
        // nothing but the key.
        COMBAT_DATA.combat_type = 1;
        COMBAT_DATA.bMap_id = 1;
        COMBAT_DATA.map_id = 1;
        Global::instance().UIManager->openui("combat");
        boot->step(2);
        auto scene = dynamic_cast<CombatScene*>(boot->scene());
        if (!scene) return nullptr;
        auto field = scene->combatLayer()->roleLayer();
        boot->advance(3.0f);
        // Tags 101 to 109 are the enemies, 1 to 9 the own side. Empty places and the dead are
        // skipped.
        for (int tag = win ? 101 : 1; tag <= (win ? 109 : 9); ++tag)
            if (auto r = field->getRoleNode(tag); r && !r->bDie) r->deductHP(1e12);
        // At most 600 steps, so a battle that never ends fails the test's checks instead of
        // hanging it.
        for (int i = 0; i < 600 && COMBAT_DATA.b_combating; ++i) boot->step();
        pump();
        return field;
    }

    // Must stay above server: members are built in declaration order, and the server is handed a
    // lambda that reads clock.
    int64_t clock = kNoon;
    herogrid::server::Server server;
    std::unique_ptr<GameBoot> boot;
};

TEST_F(BattleRoad, AWonStageIsRewardedByTheServerAndEndsOnTheVictoryPanel) {
    signedIn(10);
    int64_t gold = gameData.USER_MSG->mGold;
    int64_t times = gameData.USER_MSG->mMapData.timesAt(1, 1);
    auto field = fightStage(true);
    ASSERT_NE(field, nullptr);
    EXPECT_GT(field->last_stars, 0);
    auto panel = std::dynamic_pointer_cast<PveFinishLayer>(field->getParent()->getChildByTag(135));
    ASSERT_NE(panel, nullptr) << "the victory panel is up once the server answered";
    EXPECT_GT(gameData.USER_MSG->mGold, gold) << "the server's gold push reached the mirror";
    EXPECT_EQ(gameData.USER_MSG->mMapData.timesAt(1, 1), times - 1);
    EXPECT_EQ(gameData.USER_MSG->mMapData.smallMapId, 2) << "the next stage is open";
    EXPECT_EQ(gameData.USER_MSG->mMapData.starAt(1, 1), field->last_stars);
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
    // Found by type among the scene's direct children, unlike the victory panel, which hangs by
    // tag on the role layer's parent.
    for (const auto& child : boot->scene()->getChildren())
        if (auto f = std::dynamic_pointer_cast<FailedLayer>(child)) failed = f;
    ASSERT_NE(failed, nullptr);
    // An unchanged attempt count is the sign that no result reached the server.
    EXPECT_EQ(gameData.USER_MSG->mMapData.timesAt(1, 1), times);
    ASSERT_TRUE(boot->harness().tap(*failed->getChildByName("skills")));
    pump();
    EXPECT_EQ(COMBAT_DATA.next_ui, 5);
    EXPECT_NE(dynamic_cast<ComMainScene*>(boot->scene()), nullptr);
}
}  // namespace
