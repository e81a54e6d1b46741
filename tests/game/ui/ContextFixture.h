// A screen built over a context of the test's own, without starting the game: the design
// tables as shipped, a mirror and battle settings the test fills, a link that records what
// the screen sends and answers when the test says, and an event bus that counts the home
// screen's refreshes. Only the engine runs, on a plain scene. What the screen does shows in these
// and nowhere in the game's own mirror or link.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "commonData/CombatData.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/HintLabelDialog.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "game/ui/FakeLink.h"
#include "manager/CallManger.h"
#include "manager/ScreenContext.h"

namespace screentest {

class InContext : public testing::Test {
protected:
    void SetUp() override {
        engine::Resources::instance().setRoot(HEROGRID_SOURCE_DIR);
        ASSERT_NE(tables(), nullptr);
        data.USER_MSG = PlayerRecord{};
        events->registerFn("updataHome", [this](const CallManger::Args&) { ++homeUpdates; });
        context.data = &data;
        context.tables = tables();
        context.link = link;
        context.events = events;
        context.battle = &battle;
        harness.run(engine::Scene::create());
    }

    // The shipped tables, read once for the whole program; null (and a failure) when
    // they do not load.
    static const CombatInfo* tables() {
        static const std::unique_ptr<CombatInfo> loaded = [] {
            auto t = std::make_unique<CombatInfo>();
            std::string error;
            if (!t->load(std::filesystem::path(HEROGRID_SOURCE_DIR) / "res" / "data", &error)) {
                ADD_FAILURE() << error;
                return std::unique_ptr<CombatInfo>();
            }
            return t;
        }();
        return loaded.get();
    }

    // Puts a screen on the scene and draws a frame.
    template <class Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
        harness.scene()->addChild(screen);
        harness.step();
        return screen;
    }
    static size_t hintsShown() { return HintLabelDialog::shown().items().size(); }

    engine::Harness harness;
    GameData data;
    CombatData battle;
    std::shared_ptr<FakeLink> link = std::make_shared<FakeLink>();
    std::shared_ptr<CallManger> events = std::make_shared<CallManger>();
    ScreenContext context;
    int homeUpdates = 0;
};

}  // namespace screentest
