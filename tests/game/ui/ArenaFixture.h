// The fixture of the special challenge, arena and ranking screen tests: the client booted
// headless on the main scene, with shortcuts to open a key, find the screen in the main
// slot, read the last values sent under a message and push a plain scene over the main
// scene as a battle would.
#pragma once

#include <memory>

#include "commonData/CombatData.h"
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "game/menu/EntryFixture.h"
#include "manager/CallManger.h"

namespace arenatest {

using engine::Value;
using entrytest::list;
using entrytest::playerRecord;
using entrytest::record;

class ArenaTest : public entrytest::EntryTest {
protected:
    void SetUp() override { COMBAT_DATA.resetBattleSettings(); }
    void TearDown() override {
        while (engine::Director::instance().sceneStackSize() > 1) engine::Director::instance().popScene();
        COMBAT_DATA.resetBattleSettings();
    }

    void openui(const char* key, const ScreenArgs& args = {}) { Global::instance().UIManager->openui(key, args); }
    template <class T>
    std::shared_ptr<T> slot() {
        return std::dynamic_pointer_cast<T>(mainSlot());
    }
    template <class T>
    std::shared_ptr<T> onScene() {
        std::shared_ptr<T> last;
        if (!scene()) return last;
        for (const auto& child : scene()->getChildren())
            if (auto s = std::dynamic_pointer_cast<T>(child)) last = s;
        return last;
    }
    Value::List lastSent(int messageId) {
        for (auto it = native().calls.rbegin(); it != native().calls.rend(); ++it)
            if (it->messageId == messageId) return it->values;
        return {};
    }
    size_t scenes() { return engine::Director::instance().sceneStackSize(); }
    // A plain scene over the main scene: the main scene's screens exit but stay alive.
    void cover() {
        engine::Director::instance().pushScene(engine::Scene::create());
        boot.step(2);
    }
    void uncover() {
        engine::Director::instance().popScene();
        boot.step(2);
    }
    static void apply(const char* event) { Global::instance().CallManger->applyFn(event, {}); }
    static std::string errorText(int code) { return *Global::instance().STRINGS->errors->text(code); }
    PlayerRecord& player() { return *gameData.USER_MSG; }
};

}  // namespace arenatest
