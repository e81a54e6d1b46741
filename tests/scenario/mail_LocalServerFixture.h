// The fixture of the mail and task scenarios: the client booted headless with the real
// native module against the local server in this process, a new account that creates its
// leader and enters the main scene, and shortcuts for the screens, the server's own copy
// of the player and the hints. Every step pumps client and server until both settle.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Global.h"
#include "commonData/ComTag.h"
#include "commonData/GameData.h"
#include "engine/Director.h"
#include "engine/ui/ListView.h"
#include "manager/UIManager.h"
#include "native/kz.h"
#include "net/NetManager.h"
#include "net/WaitDialog.h"
#include "server/Server.h"
#include "support/GameBoot.h"

namespace scenario {

using engine::Value;
using herogrid::test::GameBoot;

class LocalServerGame : public testing::Test {
protected:
    static constexpr const char* kPassword = "pw-scenario-1";

    LocalServerGame() : server(options()) {
        if (!server.start()) ADD_FAILURE() << "the server did not start";
        ChannelInfo channel;
        channel.PLATFORM_NAME = "win32";
        channel.AUTH_NAME = "win32";
        channel.ADDRESS = server.loginAddress() + "/";
        channel.REGISTER_ADDRESS = server.registerAddress() + "/";
        channel.CONNECT_ADDRESS = server.gameAddress();
        boot = std::make_unique<GameBoot>(GameBoot::Options{kz::createNetClient(), channel});
    }
    ~LocalServerGame() override {
        boot.reset();
        server.stop();
    }

    herogrid::server::ServerOptions options() {
        herogrid::server::ServerOptions o;
        o.loginPort = o.registerPort = o.gamePort = o.centerPort = 0;
        o.fastHashing = true;
        o.clock = [this] { return clock; };
        o.designFolder = HEROGRID_SOURCE_DIR "/res/data";
        return o;
    }

    NetManager& net() { return boot->net(); }
    void pump() {
        ASSERT_TRUE(boot->pumpUntilIdle([this] { return server.poll(); }, [this] { return server.isIdle(); }));
    }

    // Registers, logs in, creates a leader and enters the main scene.
    void enterNewRole(const std::string& account = "mailtester", const std::string& roleName = "勇者") {
        net().register_(
            [this, account](int64_t, int64_t status) {
                if (status == 1)
                    net().login([](int64_t, int64_t ok) { if (ok == 1) add_wait_dialog(); }, account, kPassword);
            },
            account, kPassword);
        pump();
        net().createRole([](int64_t, int64_t) {}, roleName, 1);
        pump();
        ASSERT_EQ(boot->sceneName(), "ComMainScene");
        ASSERT_TRUE(gameData.USER_UID);
    }

    // The server's own copy of the player.
    herogrid::server::Player& serverPlayer() { return *server.store().player(*gameData.USER_UID); }

    void openui(const std::string& key, const ScreenArgs& args = {}) {
        Global::instance().UIManager->openui(key, args);
        pump();
    }
    // Sends a message as another screen would, without waiting for its answer.
    void notify(int messageId, Value::List values, bool center = false) {
        if (center) net().send2Center(nullptr, messageId, std::move(values));
        else net().send(nullptr, messageId, std::move(values));
        pump();
    }
    bool tap(const engine::NodePtr& node) {
        if (!node || !boot->harness().tap(*node)) return false;
        pump();
        return true;
    }

    // Scrolls a vertical list so that the item holding `node` is in its window: a tap on
    // a row outside the window reaches nothing.
    static engine::NodePtr inView(engine::ListView& list, const engine::NodePtr& node) {
        const engine::Node* item = node.get();
        while (item && list.getIndex(item) < 0) item = item->getParent();
        size_t count = list.getItemCount();
        if (item && count > 1) list.jumpToPercentVertical(100.0f * float(list.getIndex(item)) / float(count - 1));
        return node;
    }

    engine::Scene* scene() { return boot->scene(); }
    engine::NodePtr mainSlot() { return scene() ? scene()->getChildByTag(COM_TAG.UI_TAG) : nullptr; }
    engine::NodePtr sceneChild(const std::string& name) {
        if (!scene()) return nullptr;
        for (const auto& child : scene()->getChildren())
            if (child->getName() == name) return child;
        return nullptr;
    }
    bool hinted(const std::string& text) const {
        for (const auto& line : boot->log().lines())
            if (line.rfind("hint", 0) == 0 && line.find(text) != std::string::npos) return true;
        return false;
    }

    int64_t clock = 1717243200;  // 2024-06-01 12:00 UTC
    herogrid::server::Server server;
    std::unique_ptr<GameBoot> boot;
};

}  // namespace scenario
