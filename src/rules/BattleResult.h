// The battle end's rules apart from the scene: the star rating, the check of a result
// reply, the changes a confirmed result makes to the player mirror (campaign progress,
// the special challenge climb, the guild dungeon attempts), and one table of how each
// kind of battle reports its end. The role field's `combatFinish` sends what the table
// says and calls these from the reply callbacks, which may run after the battle scene is
// gone: nothing here touches a node.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/Value.h"

struct CombatData;

namespace battleresult {

// The result panel (and the failure panel's place) on the battle container.
inline constexpr int kResultPanelTag = 135;
inline constexpr int kResultPanelZ = 100;

// The ids of the battle being reported, read when it ends: the reply may come after a
// later battle has set other ones.
struct FoughtBattle {
    int64_t chapter = 1;
    int64_t stage = 1;
    int64_t challenge = 1;
    int64_t pvpRank = 1;
    int64_t dungeon = 0;
    // The ids `COMBAT_DATA` holds now, and those given battle settings hold.
    static FoughtBattle current();
    static FoughtBattle of(const CombatData& settings);
};

enum class Link { Game, Center };

// How the end of one kind of battle is reported. A win sends `message` on `link` with
// `win`'s values and judges the reply with `accepted`; a loss, when `loss` is set, makes
// the mirror changes of `lost` and sends `loss`'s values without waiting for a reply.
struct ResultReport {
    int combatType;
    int message;
    Link link;
    engine::Value::List (*win)(const FoughtBattle&, int stars);
    engine::Value::List (*loss)(const FoughtBattle&);
    void (*lost)(const FoughtBattle&);
    // Nullopt for a refused or unusable reply, which leaves the mirror as it was;
    // otherwise the reply is applied to the mirror and the panel's arguments come back.
    std::optional<engine::Value::List> (*accepted)(const FoughtBattle&, int stars,
                                                    const engine::Value::List& reply);
    // The named event that refreshes the kind's own screen after a loss and an accepted
    // win; null for none.
    const char* refreshEvent;
    // The module of the result panel.
    const char* panel;
};

// The report of a kind of battle; null for one that reports nothing (the guided first
// battle, an unknown kind).
const ResultReport* resultReportOf(int combatType);

// The time figure: whole seconds fought past the first minute (may be below 0).
int timeFigure(int remainTime);
// 0 lost, 1 to 3 won.
int rateStars(int remainTime, int heroSum, int allHeroSum);

// A result reply is refused when it is empty or a single `false`; a reply whose record
// is not a map is unusable and treated the same way.
bool refused(const engine::Value::List& values, size_t recordIndex);

// A won stage: attempts down, best stars kept, progress moved; applies the map events.
void recordStageWin(int64_t chapter, int64_t stage, int stars);
// A won special challenge: the climb's three figures from the reply; applies its event.
// False (and nothing changed) when the figures are not numbers in the climb's range.
bool recordChallengeWin(const engine::Value::List& values);
// The arena challenges left, from a won fight's result reply (a bad figure is logged and
// leaves the count), and one challenge spent by a lost fight (never below 0).
void recordArenaChallengesLeft(const engine::Value& left);
void useArenaChallenge();
// One guild dungeon attempt used (never below 0).
void useUnionAttempt(int64_t dungeon);

}  // namespace battleresult
