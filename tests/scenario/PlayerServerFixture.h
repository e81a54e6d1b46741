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
#include "engine/UserDefault.h"
#include "manager/LocalDataManager.h"
#include "engine/ui/ListView.h"
#include "manager/UIManager.h"
#include "net/NetManager.h"
#include "net/WaitDialog.h"
#include "server/Server.h"

#include "LocalServerFixture.h"

namespace scenario {

using engine::Value;

class LocalServerGame : public LocalServerFixture {
protected:
    static constexpr const char* kPassword = "pw-scenario-1";

    LocalServerGame() : LocalServerFixture({}) {}

    // Registers, logs in, creates a leader and enters the main scene.
    // The leader has been through the novice guide on this device, so no guided battle
    // covers the main scene.
    void enterNewRole(const std::string& account = "mailtester", const std::string& roleName = "勇者") {
        engine::UserDefault::instance().setIntegerForKey(LocalDataManager::guideProgressKey(roleName), 29);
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
};

}  // namespace scenario
