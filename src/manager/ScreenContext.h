// What a screen works on, handed to it when it is made: the player mirror, the design
// tables, the server link, the router and the named-event bus. The router's screen
// classes make every screen with the game's own (`ScreenContext::game()`); a test makes
// one of its own (a mirror and tables it filled, a link that records what is sent) and
// builds a screen over it without starting the game. A screen keeps its context and
// reaches these through it, never through the registry.
//
// The mirror, the tables and the battle settings are always there; the link, the router and the bus are held
// weakly and may be absent (a test that needs no router gives none), so a screen checks
// what it locks, as it did the registry's members.
#pragma once

#include <memory>
#include <string_view>

#include "engine/Value.h"

struct GameData;
struct CombatInfo;
class ServerLink;
class UIManager;
class CallManger;
struct CombatData;
class GuideManager;

struct ScreenContext {
    GameData* data = nullptr;
    const CombatInfo* tables = nullptr;
    std::weak_ptr<ServerLink> link;
    std::weak_ptr<UIManager> router;
    std::weak_ptr<CallManger> events;

    // The next battle's settings and the running battle (`COMBAT_DATA`): what the screens
    // that start a battle write, what the battle scene plays and what its result panels
    // read. Always there, as the mirror is.
    CombatData* battle = nullptr;
    // The novice guide, told when a screen's window comes and goes; the process has one,
    // and a test that follows no guide gives none.
    GuideManager* guide = nullptr;

    // The game's own: `gameData`, `COMBAT_INFO` and the registry's link, router and bus as
    // they are at the call (start-up fills them in turn).
    static ScreenContext game();

    // Runs the handler of a named event when there is a bus and a handler for the name.
    void applyEvent(std::string_view name, const engine::Value::List& args = {}) const;
};
