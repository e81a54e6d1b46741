// The plain records the battle tools pass between them: a combatant's build record and a
// line-up of them by grid slot, a cell of either grid, the guided first battle's table,
// and the battle's one source of random draws. They carry no behaviour of their own, so
// screens that only need combat power can use them without a battle on screen.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Value.h"

// What a combatant is built from besides its hero id. Only `lv` is always there; the other
// fields are present as the combat type gives them (an absent `skills` is not the same as
// an empty one: the first means "the hero's own skill", the second "none").
struct BuildAttri {
    int64_t lv = 1;
    std::optional<bool> leader;
    std::optional<std::vector<std::string>> skills;
    std::optional<std::vector<std::string>> talent;
    // Strength, agility, intelligence, endurance, max and min attack, physical and magic
    // defence, hit, dodge, crit, tenacity, HP, MP as the server sent them.
    std::optional<std::vector<double>> pro;
};

struct LineupRecord {
    int64_t heroId = 0;
    BuildAttri attri;
};

// GridSlot 1 to 9 -> the combatant standing there; an empty slot has no entry.
using Lineup = std::map<int, LineupRecord>;

// A cell of one of the two grids: side, column (1 centre, 2 left, 3 right), row (1 front).
struct CellRef {
    bool benemy = false;
    int x = 1;
    int y = 1;
    int slot() const { return (y - 1) * 3 + x; }
    // The tag of the combatant standing on it.
    int tag() const { return slot() + (benemy ? 100 : 0); }
    bool operator==(const CellRef&) const = default;
};

// Cells travel through named events as a list of {benemy, x, y} maps.
engine::Value cellsToValue(const std::vector<CellRef>& cells);
std::vector<CellRef> cellsFromValue(const engine::Value& value);

// The guided first battle's table, as the guide's data module exports it.
struct GuideCombatTable {
    std::string NAME;
    std::string MAP_ID;
    Lineup OUR;
    Lineup ENEMY;
};

// Every roll of a battle (skill choice, crit, hit, attack value, random targets, effect
// showers) is drawn here, in the order the rules give, from the game's one generator.
// Tests may put a scripted source in its place to make a roll land where they need it.
namespace battle {
using DrawFn = std::function<int64_t(int64_t lo, int64_t hi)>;
// A whole number from lo to hi, both included; lo when hi < lo.
int64_t draw(int64_t lo, int64_t hi);
// An empty function goes back to the game's generator.
void setDrawSource(DrawFn source);
}  // namespace battle
