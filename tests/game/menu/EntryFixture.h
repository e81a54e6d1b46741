// The fixture of the entry-flow screen tests: the client booted headless over the
// scripted native module, with shortcuts for the login pushes, entering the main scene,
// finding the screens of the main scene and checking the hints and sends they make.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/ComTag.h"
#include "commonData/GameData.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "manager/UIManager.h"
#include "menu/ComHeadMenuLayer.h"
#include "menu/ComMainScene.h"
#include "menu/ComMenuLayer.h"
#include "net/NetManager.h"
#include "support/GameBoot.h"
#include "ui/home/HomeLayer.h"

namespace entrytest {

using engine::Value;
using herogrid::test::GameBoot;
using herogrid::test::ScriptedNet;

inline Value record(std::initializer_list<std::pair<const char*, Value>> fields) {
    Value r(Value::Map{});
    for (const auto& [name, v] : fields) r.set(name, v);
    return r;
}

inline Value list(std::initializer_list<Value> values) { return Value(Value::List(values)); }

// A player record as the login push carries it; `extra` fields replace the defaults.
inline Value playerRecord(std::initializer_list<std::pair<const char*, Value>> extra = {}) {
    Value r = record({{"mRoleName", "勇者"},
                      {"mEntityID", 7001},
                      {"mFraction", 1},
                      {"mLevel", 10},
                      {"mExp", 120},
                      {"mVIPLevel", 2},
                      {"mPos", 4},
                      {"mGold", 1000},
                      {"mDiamond", 200},
                      {"mPrestige", 0},
                      {"mLiveness", 0},
                      {"mTaskBox", list({false, false, false, false})},
                      {"mSignDate", 20240101},
                      {"mSignCount", 0},
                      {"mMapData", record({{"bigMapId", 1}, {"smallMapId", 3}})}});
    for (const auto& [name, v] : extra) r.set(name, v);
    return r;
}

class EntryTest : public testing::Test {
protected:
    EntryTest() = default;
    explicit EntryTest(GameBoot::Options options) : boot(std::move(options)) {}

    ScriptedNet& native() { return *boot.scripted(); }

    void deliver(int messageId, engine::Value::List values = {}) { native().fireMessage(messageId, std::move(values)); }
    void loginPush(const Value& player = playerRecord()) { deliver(MSG_ID::protoLoginProData, {7001, player}); }
    // The road's last event, then a frame for the scene change and one for the first
    // frame of the new scene.
    void enterMainScene(const Value& player = playerRecord()) {
        loginPush(player);
        native().fire("OnEnterComplete", {1, 7001, 1, "勇者", 1, 1, 1, 0, 0});
        boot.step(2);
    }

    engine::Scene* scene() { return boot.scene(); }
    engine::NodePtr mainSlot() { return scene() ? scene()->getChildByTag(COM_TAG.UI_TAG) : nullptr; }
    std::shared_ptr<HomeLayer> home() { return std::dynamic_pointer_cast<HomeLayer>(mainSlot()); }
    // The bottom menu a screen carries.
    static std::shared_ptr<ComMenuLayer> menuOf(const engine::NodePtr& screen) {
        return screen ? std::dynamic_pointer_cast<ComMenuLayer>(screen->getChildByTag(COM_TAG.COM_MENU_TAG)) : nullptr;
    }
    std::shared_ptr<ComHeadMenuLayer> topBar() {
        auto h = home();
        if (!h) return nullptr;
        for (const auto& child : h->getChildren())
            if (auto bar = std::dynamic_pointer_cast<ComHeadMenuLayer>(child)) return bar;
        return nullptr;
    }
    // A child of the running scene by its node name (stand-in screens carry their class name).
    engine::NodePtr sceneChild(const std::string& name) {
        if (!scene()) return nullptr;
        for (const auto& child : scene()->getChildren())
            if (child->getName() == name) return child;
        return nullptr;
    }
    bool tap(const engine::NodePtr& node) { return node && boot.harness().tap(*node); }

    // The hint layer put a text holding `text` on screen (shown by code or by text).
    bool hinted(const std::string& text) const { return boot.hintShown(text); }
    size_t sends(int messageId) const {
        size_t n = 0;
        for (int id : boot.scripted()->sentIds())
            if (id == messageId || id == -messageId) ++n;
        return n;
    }

    GameBoot boot;
};

}  // namespace entrytest
