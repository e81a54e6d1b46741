/*
 * Holds the gameData object, the red-dot flag rules and the account reset. Modules register named
 * hooks; the reset first replaces the records, then runs the hooks, so a hook already sees
 * start-up values.
 */
#include "commonData/GameData.h"

#include "commonData/CombatData.h"

GameData gameData;

namespace {
// A function-local static is built on first use, so hooks can be registered during static
// initialisation.
std::map<std::string, std::function<void()>>& resetHooks() {
    static std::map<std::string, std::function<void()>> hooks;
    return hooks;
}
}  // namespace

int RedDotFlags::get(int slot) const {
    auto it = flags_.find(slot);
    return it == flags_.end() ? 0 : it->second;
}

void RedDotFlags::set(int slot, int flag) {
    if (slot == kEquipSlotsSlot) return;  // slot 2 holds the per-slot flags, set one by one
    flags_[slot] = flag;
}

bool RedDotFlags::has(int slot) const {
    return slot == kEquipSlotsSlot ? equipSlots_.has_value() : flags_.count(slot) != 0;
}

int RedDotFlags::equipSlot(int equipSlot) const {
    if (!equipSlots_) return 0;
    auto it = equipSlots_->find(equipSlot);
    return it == equipSlots_->end() ? 0 : it->second;
}

void RedDotFlags::setEquipSlot(int equipSlot, int flag) {
    if (!equipSlots_) equipSlots_.emplace();
    (*equipSlots_)[equipSlot] = flag;
}

void RedDotFlags::resetAtLogin() {
    for (int slot = 1; slot <= kSlots; ++slot) {
        // A slot holding 2, or nothing, becomes a stored 0, so has() is true for it afterwards.
        if (slot != kEquipSlotsSlot && get(slot) != 1) flags_[slot] = 0;
    }
    equipSlots_.emplace();
    for (int s = 1; s <= kEquipSlots; ++s) (*equipSlots_)[s] = 0;
}

void resetPerAccountState() {
    // The two screen fields are copied into the fresh object before it overwrites gameData,
    // otherwise they would be lost.
    GameData fresh;
    fresh.BMAIN_SCENE = gameData.BMAIN_SCENE;
    fresh.HINT_ERROR_LAYER = gameData.HINT_ERROR_LAYER;
    gameData = std::move(fresh);
    COMBAT_DATA.resetBattleSettings();
    // A hook may add or replace hooks; run the ones present when the reset began.
    auto hooks = resetHooks();
    for (auto& [name, hook] : hooks) {
        if (hook) hook();
    }
}

void setPerAccountResetHook(const std::string& name, std::function<void()> hook) {
    resetHooks()[name] = std::move(hook);
}
