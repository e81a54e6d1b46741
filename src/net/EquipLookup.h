// Which equipment a hero wears, read straight from the bag mirror: for each of the six
// equipment slots the bag key of the piece worn there, 0 where the slot is empty. The
// bag push's red dots compare new equipment with what the leader wears through it, and
// the line-up building and the line-up screen ask the same question, so this is the one
// place that answers it. It keeps nothing: every call walks `gameData.EQUIPS_MSG` anew.
#pragma once

#include <array>
#include <cstdint>

// Bag keys by EquipSlot 1 to 6, at index 0 to 5. Only equipment records (`mType` 1) whose
// `mID` is the hero count; a piece whose equipment row is missing, or names a slot outside
// 1 to 6, is skipped (and logged once). Of two pieces on one slot the later bag key wins.
std::array<int64_t, 6> getEquipByHero(int64_t heroId);
