// The rules of the smelting screen apart from its widgets: the auto-select ranking of the
// bag's pieces, the order in which the chosen slots are sent, the forge offers as the
// server deals them and the test that a forge reply or a refresh reply really reports what
// it claims. The screen keeps its six slots as bag keys, 0 for an empty slot, never a
// position in some list, so a slot always names the piece it shows.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commonData/Records.h"
#include "engine/Value.h"
#include "rules/EquipPrices.h"

namespace smelt {

constexpr int kSlots = 6;
// Slot n (1 to 6) at index n - 1; 0 is an empty slot.
using Slots = std::array<int64_t, kSlots>;
using Bag = std::map<int64_t, std::shared_ptr<ItemRecord>>;

constexpr int64_t kOrange = 5;

// The cheapest unworn pieces first, orange ones never: slot 1 takes the lowest score, slot
// 2 the next, and so on; among equal scores the piece met later in bag-key order wins.
// Slots without a candidate left stay 0.
Slots autoSelect(const Bag& bag);

// The keys of the filled slots, the highest slot first and without gaps; every slot is 0
// afterwards.
std::vector<int64_t> collect(Slots& slots);

// The six slot values as the equipment choice receives them.
engine::Value slotList(const Slots& slots);

// --- forging -------------------------------------------------------------------------------

constexpr int kForgeTypes = int(equipprices::kForgeTypes);

// One offer: the offered item and its own smelting cost, added to its type's base cost.
struct ForgeOffer {
    ItemRecord item;
    int64_t mRonglian = 0;

    static std::optional<ForgeOffer> decode(const engine::Value& v);
};
// An offer per type 1 to 3 (index type - 1).
using ForgeTable = std::array<ForgeOffer, kForgeTypes>;

// The load reply's table; nothing (and a log line) unless it holds a usable offer for
// every type.
std::optional<ForgeTable> decodeTable(const engine::Value& v);

// The smelting value forging `offer` as type `type` takes: its type's base and its own cost.
int64_t forgeCost(int type, const ForgeOffer& offer);
bool canForge(int type, const ForgeOffer& offer, int64_t smeltingValue);

// The score of an offer, printed whole or with ".5": half the attack sum and half the
// health count.
std::string offerScore(const ItemRecord& item);

// A forge reply: (next offer, type, smelting value, status). Success is a status of 0 (or
// an empty text); the type must be 1 to 3 and the offer usable. A refusal is `false`, a
// status other than 0, or a reply whose type or offer cannot be used.
struct ForgeResult {
    int type = 0;
    ForgeOffer next;
    int64_t smeltingValue = 0;
};
std::optional<ForgeResult> forgeSucceeded(const engine::Value::List& values);

// A refresh reply carries the new offer alone; anything else is a refusal.
std::optional<ForgeOffer> refreshed(const engine::Value::List& values);

// A smelting reply: (new smelting value, yields of (EquipInfo id, Rarity)). Nothing for a
// refusal or a reply without a usable value; a yield that is not such a pair is skipped.
struct SmeltResult {
    int64_t value = 0;
    std::vector<ItemRecord> yields;
};
std::optional<SmeltResult> smelted(const engine::Value::List& values);

}  // namespace smelt
