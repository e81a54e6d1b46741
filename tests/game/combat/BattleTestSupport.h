// What the battle tests share: the shipped design tables loaded once into the process's
// catalogue, a clean battle record and player mirror per test, a fixed clock (so the role
// field's reseeding replays), the named-event manager, and a scripted draw source for
// tests that need a roll to land on a given number.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Global.h"
#include "battle/RulesSupport.h"
#include "battle/WholeBattles.h"
#include "combat/CombatTypes.h"
#include "combat/RoleLayer.h"
#include "combat/RoleSprite.h"
#include "commonData/CombatData.h"
#include "commonData/GameData.h"
#include "commonData/ImageInfo.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "manager/CallManger.h"

namespace battletest {

inline const std::filesystem::path& sourceDir() {
    static const std::filesystem::path dir(HEROGRID_SOURCE_DIR);
    return dir;
}

inline bool loadTables() {
    static const bool loaded = [] {
        std::string error;
        std::filesystem::path data = sourceDir() / "res" / "data";
        bool ok = ImageInfo.load(data, &error) && COMBAT_INFO.load(data, &error);
        if (!ok) ADD_FAILURE() << error;
        return ok;
    }();
    return loaded;
}

// The rules suite's scripted draws: the scene's battles draw from the same source.
using ScriptedDraws = rulestest::ScriptedDraws;

// A clean battle record, player mirror and event table for one test.
class BattleEnv {
public:
    BattleEnv() {
        engine::setConsoleLogging(false);
        loadTables();
        engine::Resources::instance().setRoot(sourceDir());
        if (!Global::instance().CallManger) Global::instance().CallManger = std::make_shared<CallManger>();
        COMBAT_DATA = CombatData{};
        gameData = GameData{};
        battle::setDrawSource({});
        engine::Clock::setFixedEpochSeconds(1'400'000'000);
    }
    ~BattleEnv() {
        COMBAT_DATA = CombatData{};
        gameData = GameData{};
        battle::setDrawSource({});
        engine::Clock::clearFixed();
        engine::setConsoleLogging(true);
    }
    BattleEnv(const BattleEnv&) = delete;
    BattleEnv& operator=(const BattleEnv&) = delete;
};

// The player's own heroes as the rules suite's whole battles set them.
using rulestest::partner;
using rulestest::setPlayer;

inline LineupRecord unit(int64_t heroId, int64_t level = 5) {
    LineupRecord r;
    r.heroId = heroId;
    r.attri.lv = level;
    return r;
}

// A role field published as the battle's, not on screen, with the given line-ups.
inline std::shared_ptr<RoleLayer> fieldWith(const Lineup& own, const Lineup& enemy) {
    auto field = RoleLayer::create();
    field->LoadHero(own);
    field->LoadEnemy(enemy);
    return field;
}

}  // namespace battletest
