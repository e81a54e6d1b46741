/*
 * Picks and empties the smelting slots, prices and scores forge offers, and turns the server's
 * replies into checked results. Nothing here keeps state: the caller holds the slots and the
 * smelting value, and a reply that cannot be used comes back as nullopt. ForgeOffer::decode is the
 * one reader of offers, so the load table, the forge reply and the refresh reply accept and drop
 * offers by the same rules.
 */
#include "rules/SmeltRules.h"

#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "net/Refusal.h"
#include "rules/EquipRules.h"

namespace smelt {

Slots autoSelect(const Bag& bag) {
    struct Candidate {
        int64_t key;
        int64_t score;
        bool taken = false;
    };
    std::vector<Candidate> candidates;
    for (const auto& [key, item] : bag)
        if (item && item->mType == 1 && item->mID == 0 && item->mColor != kOrange)
            candidates.push_back({key, equiprules::mainCount(*item)});

    Slots slots{};
    for (int64_t& slot : slots) {
        Candidate* best = nullptr;
        int64_t bestScore = 999999999;
        for (Candidate& c : candidates) {
            // Skipping only on a strictly greater score lets an equal, later candidate take over.
            // With keys 1, 2, 3 scoring 7, 5, 5, the passes pick key 3, then 2, then 1, and the
            // fourth pass finds none and ends the loop. A score above the starting bound is never
            // picked.
            if (c.taken || c.score > bestScore) continue;
            best = &c;
            bestScore = c.score;
        }
        if (!best) break;
        best->taken = true;
        slot = best->key;
    }
    return slots;
}

std::vector<int64_t> collect(Slots& slots) {
    std::vector<int64_t> keys;
    // Slots {11, 0, 13, 0, 0, 0} give the keys 13, 11.
    for (int i = kSlots - 1; i >= 0; --i) {
        if (slots[size_t(i)] == 0) continue;
        keys.push_back(slots[size_t(i)]);
        slots[size_t(i)] = 0;
    }
    return keys;
}

engine::Value slotList(const Slots& slots) {
    engine::Value::List values;
    // Empty slots stay in the list as 0, so a value's position still tells its slot.
    for (int64_t key : slots) values.emplace_back(key);
    return engine::Value(std::move(values));
}

int64_t forgeCost(int type, const ForgeOffer& offer) { return equipprices::forgeCost(type, offer.mRonglian); }

std::optional<ForgeOffer> ForgeOffer::decode(const engine::Value& v) {
    auto item = ItemRecord::decode(v);
    if (!item) return std::nullopt;
    // The item's reader leaves out a smelting value it cannot read, as the bag shows none;
    // an offer's is part of its price, so one sent that does not read drops the offer.
    const bool sent = v.find(records::name(&ItemRecord::mRonglian)) != nullptr;
    if (sent && (!item->mRonglian || *item->mRonglian < 0)) {
        engine::log("forge: an offer's own cost is not a whole number of 0 or more; dropped");
        return std::nullopt;
    }
    // The 0 stands in only for an offer that was sent without a cost of its own.
    return ForgeOffer{*item, item->mRonglian.value_or(0)};
}

std::optional<ForgeTable> decodeTable(const engine::Value& v) {
    ForgeTable table;
    for (int type = 1; type <= kForgeTypes; ++type) {
        auto offer = ForgeOffer::decode(v[type]);
        // Types count from 1 in the message but from 0 in the array. One unusable offer drops the
        // whole table, so a caller never gets default offers mixed in.
        if (!offer) {
            engine::log("forge: the offers table lacks a usable offer of type ", type, "; dropped");
            return std::nullopt;
        }
        table[size_t(type - 1)] = *offer;
    }
    return table;
}

bool canForge(int type, const ForgeOffer& offer, int64_t smeltingValue) {
    // An exact match is enough: a cost of 300 can be paid from 300.
    return forgeCost(type, offer) <= smeltingValue;
}

std::string offerScore(const ItemRecord& item) {
    const EquipInfoRow* row = COMBAT_INFO.EquipInfo.find(rowKey(item.mItemID));
    if (!row) return "0";
    // Twice the score keeps the two halves exact.
    int64_t twice = int64_t(row->MIN_ATK) + row->MAX_ATK + row->B_HP +
                    20 * (item.mLiliang + item.mMinjie + item.mZhili) +
                    2 * (int64_t(row->B_MP) + row->B_HIT + row->B_PD + row->B_MD + row->B_DODGE + row->B_CRITICAL +
                         row->B_TENACITY);
    // An attack range of 10 to 15, 100 health and one point of mLiliang, all else 0, make 10 + 15
    // + 100 + 20 = 145, which prints as "72.5".
    std::string text = std::to_string(twice / 2);
    if (twice % 2 != 0) text += twice < 0 ? "" : ".5";
    return text;
}

namespace {
bool statusIsSuccess(const engine::Value& status) {
    if (status.isText()) return status.asText().empty() || status.asText() == "0";
    // Booleans are turned away before toInt, so a `false` status cannot pass as the number 0.
    if (status.isBool()) return false;
    auto n = status.toInt();
    return n && *n == 0;
}
}  // namespace

std::optional<ForgeResult> forgeSucceeded(const engine::Value::List& values) {
    if (isRefusal(values) || values.size() < 4) return std::nullopt;
    // The size test above makes indexes 0 to 3 valid. A failed status returns without a log line;
    // only a reply that reports success and then proves unusable is logged.
    if (!statusIsSuccess(values[3])) return std::nullopt;
    auto type = values[1].toInt();
    if (!type || *type < 1 || *type > kForgeTypes) {
        engine::log("forge: a reply names forge type ", engine::peerText(values[1].toString()), ", not 1 to 3; dropped");
        return std::nullopt;
    }
    auto value = values[2].toInt();
    auto next = ForgeOffer::decode(values[0]);
    if (!value || *value < 0 || !next) {
        engine::log("forge: a reply without a usable offer or smelting value; dropped");
        return std::nullopt;
    }
    // The type was range-checked above, so narrowing it to int loses nothing.
    return ForgeResult{int(*type), *next, *value};
}

std::optional<ForgeOffer> refreshed(const engine::Value::List& values) {
    if (isRefusal(values) || values.empty()) return std::nullopt;
    return ForgeOffer::decode(values[0]);
}

std::optional<SmeltResult> smelted(const engine::Value::List& values) {
    if (isRefusal(values) || values.empty()) return std::nullopt;
    auto value = values[0].toInt();
    if (!value || *value < 0) {
        engine::log("smelt: a reply without a usable smelting value; dropped");
        return std::nullopt;
    }
    SmeltResult result{*value, {}};
    // The yields are optional: a reply with the value alone still succeeds, with an empty list.
    if (values.size() > 1) {
        for (const engine::Value& yield : values[1].asList()) {
            auto id = yield[1].toInt();
            auto colour = yield[2].toInt();
            // A bad yield costs only itself; the smelting value and the other yields are kept.
            if (!id || !colour || *colour < 1 || *colour > 5) {
                engine::log("smelt: a yield that is not an (equipment, rarity) pair; skipped");
                continue;
            }
            ItemRecord item;
            item.mType = 1, item.mItemID = *id, item.mColor = *colour, item.mItemNum = 1;
            result.yields.push_back(item);
        }
    }
    return result;
}

}  // namespace smelt
