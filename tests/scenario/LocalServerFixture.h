// The common ground of the end-to-end scenarios: the local server in this process on free
// ports, its clock held by the test, and the client booted headless with the real native
// module against it, pumped together until both settle. Suites that drive the program
// through its own screens also fix the client's clock and let the first frames run.
#pragma once

#include <gtest/gtest.h>

#include <sodium.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "commonData/CombatData.h"
#include "commonData/channel/CHANNEL_WIN32_INFO.h"
#include "engine/Director.h"
#include "engine/Time.h"
#include "native/kz.h"
#include "net/NetManager.h"
#include "server/Player.h"
#include "server/Server.h"
#include "support/GameBoot.h"

namespace scenario {

class LocalServerFixture : public testing::Test {
protected:
    struct Setup {
        // Fix the client's wall clock to the test's and run the loading frames up to the
        // login form, as a player who starts the program sees it.
        bool asStarted = false;
        // Channel tokens the server accepts, token to account.
        std::map<std::string, std::string> channelTokens;
        // The window the client starts in, whether frames are drawn for real, and where
        // the resources are found (the build folder holds the generated art).
        engine::Size frame = engine::Size(768, 1136);
        engine::BackendKind backend = engine::BackendKind::Null;
        std::filesystem::path resourceRoot = HEROGRID_SOURCE_DIR;
    };

    explicit LocalServerFixture(Setup setup) : setup_(std::move(setup)), server(options()) {
        if (setup_.asStarted) engine::Clock::setFixedEpochSeconds(clock);
        if (!server.start()) ADD_FAILURE() << "the server did not start";
        ChannelInfo channel = CHANNEL_WIN32_INFO();
        channel.ADDRESS = withClosingSlash(server.loginAddress());
        channel.REGISTER_ADDRESS = withClosingSlash(server.registerAddress());
        channel.CONNECT_ADDRESS = server.gameAddress();
        boot = std::make_unique<herogrid::test::GameBoot>(herogrid::test::GameBoot::Options{
            kz::createNetClient(), channel, setup_.resourceRoot, setup_.frame, setup_.backend});
        if (setup_.asStarted) boot->step(30);  // loading, then the login form
    }
    ~LocalServerFixture() override {
        boot.reset();
        server.stop();
        if (setup_.asStarted) {
            engine::Clock::clearFixed();
            COMBAT_DATA.resetBattleSettings();
        }
    }

    NetManager& net() { return boot->net(); }
    engine::Harness& harness() { return boot->harness(); }
    void pump() {
        ASSERT_TRUE(boot->pumpUntilIdle([this] { return server.poll(); }, [this] { return server.isIdle(); }));
    }

    // An account whose role exists already, at `level`, written straight into the store.
    void existingAccount(const std::string& name, const std::string& password, int64_t level) {
        char hash[crypto_pwhash_STRBYTES];
        ASSERT_GE(sodium_init(), 0);
        ASSERT_EQ(crypto_pwhash_str(hash, password.c_str(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                                    crypto_pwhash_MEMLIMIT_MIN),
                  0);
        auto id = server.store().createAccount(name, hash);
        ASSERT_TRUE(id.has_value());
        auto& world = server.world();
        auto role = herogrid::server::newRole(*id, name, 1, world.today(), world.now(), world.design());
        role.record.mLevel = level;
        *server.store().player(*id) = std::move(role);
    }

    // The player's finger on the first text on screen that reads `text`.
    void tapText(const std::string& text) {
        auto found = harness().findText(text);
        ASSERT_TRUE(found.has_value()) << "no text " << text;
        harness().tap(engine::Vec2(found->box.midX(), found->box.midY()));
    }

    bool hinted(const std::string& text) const { return boot->hintShown(text); }

    // Declared before the server: its options are built from it.
    Setup setup_;
    int64_t clock = 1717243200;  // 2024-06-01 12:00 UTC
    herogrid::server::Server server;
    std::unique_ptr<herogrid::test::GameBoot> boot;

private:
    herogrid::server::ServerOptions options() {
        herogrid::server::ServerOptions o;
        o.loginPort = o.registerPort = o.gamePort = o.centerPort = 0;
        o.fastHashing = true;
        o.clock = [this] { return clock; };
        o.designFolder = HEROGRID_SOURCE_DIR "/res/data";
        o.channelTokens = setup_.channelTokens;
        return o;
    }
};

}  // namespace scenario
