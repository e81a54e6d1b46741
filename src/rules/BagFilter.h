// The bag filter (`select_type`): which equipment slots and which qualities the bag's
// equipment grid shows. It lives in the settings as table-literal text, written by
// `tableToString` and read back by the plain parse; a missing key, a text that does not
// parse, or a text lacking either of the two lists reads as "everything shown", while a
// flag a present list lacks counts as off. The bag reads it, the filter popup edits and
// stores it (ui/packsack/BagFilterStore.h keeps it in the settings).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/Value.h"

struct BagFilter {
    static constexpr const char* kKey = "select_type";
    static constexpr int kSlots = 6;      // EquipSlot 1..6
    static constexpr int kQualities = 5;  // Rarity 1..5

    std::array<bool, kSlots> equip_t{true, true, true, true, true, true};
    std::array<bool, kQualities> equip_s{true, true, true, true, true};

    // From a stored text.
    static BagFilter parse(const std::string& text);
    // The text the settings keep.
    std::string text() const;

    engine::Value toTable() const;
    // Shows a piece of that slot and quality; ids outside the ranges are hidden.
    bool shows(int64_t slot, int64_t quality) const;

    bool operator==(const BagFilter&) const = default;
};
