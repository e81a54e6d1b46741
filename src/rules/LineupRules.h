// The hero and line-up rules that the line-up screen, the formation editor, the hero sheet,
// the training popup and the equipment choice share, apart from any widget: who the
// leader is (always the player's leader hero id, never a guess from an id range or a grid
// slot), what suits a hero, the one-press best equipment, the choice list's candidates and
// the potion stacks. Everything reads the player mirror it is given (a screen's context's,
// the game's own when none is) as it is at the moment of the call; what changes it and
// tells the server (wearing, buying) is the screens' own, in ui/combatArray/LineupActions.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rules/Campaign.h"

struct CombatInfo;
struct GameData;
struct HeroRecord;
struct ItemRecord;
struct EquipInfoRow;
struct HeroInfoRow;

namespace lineup {

// The level no hero passes; a hero there is fully trained.
inline constexpr int64_t kTopLevel = campaign::kMaxLevel;
inline constexpr int kSlots = 6;
// Reserve ids the server gives start above this.
inline constexpr int64_t kReserveFloor = 100;
// The level no talent passes.
inline constexpr int64_t kTalentTopLevel = 10;

// What the rules read: a player mirror and the design tables.
struct Sources {
    const GameData& data;
    const CombatInfo& tables;
    // The game's own mirror and tables.
    static Sources game();
};

bool isLeader(int64_t heroId, const Sources& from = Sources::game());
// A record of the leader built from the player record: the grid slot, the hero id, the
// level and the experience. A copy: later pushes are seen only by a new one.
std::shared_ptr<HeroRecord> leaderRecord(const Sources& from = Sources::game());
// The mirror's own record of a partner, or null.
std::shared_ptr<HeroRecord> partner(int64_t heroId, const Sources& from = Sources::game());
const HeroInfoRow* heroRow(int64_t heroId, const Sources& from = Sources::game());
int rowClass(int64_t heroId, const Sources& from = Sources::game());
bool onGrid(int64_t positionId);
// Partners whose position id is a grid slot; with the leader that is the grid count.
int64_t fieldedPartners(const Sources& from = Sources::game());
int64_t gridCount(const Sources& from = Sources::game());

const EquipInfoRow* equipRow(const ItemRecord& item, const Sources& from = Sources::game());
bool suits(const ItemRecord& item, int64_t heroId, const Sources& from = Sources::game());

// One slot's change of the one-press equipment: the worn key (0 for an empty slot) makes
// way for the chosen one.
struct EquipMove {
    int slot = 0;
    int64_t worn = 0;
    int64_t chosen = 0;
    bool operator==(const EquipMove&) const = default;
};
// Per slot, the highest-scoring unworn suitable item that beats what the slot wears (an
// empty slot: any score above 0); the walk goes by ascending bag key, so of equal scores
// the lower key stays chosen.
std::vector<EquipMove> bestEquipment(int64_t heroId, const std::array<int64_t, 6>& worn,
                                     const Sources& from = Sources::game());

// The equipment choice's candidates, by ascending bag key: unworn items of the slot that
// suit the hero; or, for smelting, every unworn item not already chosen.
std::vector<int64_t> slotCandidates(int64_t heroId, int slot, const Sources& from = Sources::game());
std::vector<int64_t> smeltCandidates(const std::vector<int64_t>& chosen, const Sources& from = Sources::game());

// The first prop stack of a potion id (never a gem of the same id), or null.
std::shared_ptr<ItemRecord> potionStack(int64_t potionId, const Sources& from = Sources::game());

}  // namespace lineup
