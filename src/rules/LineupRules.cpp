/*
 * Answers line-up questions from the mirror and tables held in Sources. Hero lookups feed the
 * class check in suits, which together with the unworn check (mID of 0) filters the equipment
 * lists. Nothing here changes the mirror; bestEquipment only returns proposed moves.
 */
#include "rules/LineupRules.h"

#include <algorithm>

#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "rules/EquipRules.h"

namespace lineup {

Sources Sources::game() { return {gameData, COMBAT_INFO}; }

bool isLeader(int64_t heroId, const Sources& from) {
    return from.data.USER_MSG && heroId == from.data.USER_MSG->heroid;
}

std::shared_ptr<HeroRecord> leaderRecord(const Sources& from) {
    auto r = std::make_shared<HeroRecord>();
    const auto& player = from.data.USER_MSG;
    // Without a player record the result is a default record, not null.
    if (!player) return r;
    // The leader's mPos goes into id, the field that holds a partner's position, so onGrid can
    // test both alike.
    r->id = player->mPos;
    r->heroid = player->heroid;
    r->Level = player->mLevel;
    r->Exp = player->mExp;
    return r;
}

std::shared_ptr<HeroRecord> partner(int64_t heroId, const Sources& from) {
    for (const auto& h : from.data.HEROS_MSG)
        if (h && h->heroid == heroId) return h;
    return nullptr;
}

const HeroInfoRow* heroRow(int64_t heroId, const Sources& from) {
    const HeroInfoRow* row = from.tables.HeroInfo.find(heroId);
    if (!row) engine::logOnce("lineup hero " + std::to_string(heroId), "lineup: no hero row for hero " + std::to_string(heroId));
    return row;
}

int rowClass(int64_t heroId, const Sources& from) {
    const HeroInfoRow* row = heroRow(heroId, from);
    // A hero without a row gets class 0, which suits then passes to the row's fits check.
    return row ? row->OCCUPATION_TYPE : 0;
}

bool onGrid(int64_t positionId) { return positionId >= 1 && positionId <= 9; }

int64_t fieldedPartners(const Sources& from) {
    int64_t n = 0;
    for (const auto& h : from.data.HEROS_MSG) n += h && onGrid(h->id) ? 1 : 0;
    return n;
}

// The leader always counts as 1: partners with ids 3, 7 and 104 give two fielded and a grid count
// of 3.
int64_t gridCount(const Sources& from) { return 1 + fieldedPartners(from); }

const EquipInfoRow* equipRow(const ItemRecord& item, const Sources& from) {
    return from.tables.EquipInfo.find(item.mItemID);
}

bool suits(const ItemRecord& item, int64_t heroId, const Sources& from) {
    const EquipInfoRow* row = equipRow(item, from);
    return row && row->fits(rowClass(heroId, from));
}

std::vector<EquipMove> bestEquipment(int64_t heroId, const std::array<int64_t, 6>& worn,
                                     const Sources& from) {
    const auto& equips = from.data.EQUIPS_MSG;
    std::vector<EquipMove> moves;
    for (int t = 1; t <= kSlots; ++t) {
        int64_t wornKey = worn[size_t(t - 1)];
        // The bar stays 0 for an empty slot and also for a worn key that the bag no longer holds.
        int64_t threshold = 0;
        if (wornKey != 0) {
            auto it = equips.find(wornKey);
            if (it != equips.end() && it->second) threshold = equiprules::mainCount(*it->second);
        }
        int64_t choice = 0;
        for (const auto& [key, item] : equips) {
            if (!item || item->mID != 0) continue;
            const EquipInfoRow* row = equipRow(*item, from);
            if (!row || row->TYPE != t || !suits(*item, heroId, from)) continue;
            // Both sides of the comparison use the base score, so enhancement does not affect the
            // choice.
            int64_t score = equiprules::mainCount(*item);
            // The bar rises with each pick. Against a worn 50, keys 11, 12 and 14 scoring 60, 60
            // and 70 pick 11, pass over 12 and end on 14.
            if (score > threshold) {
                threshold = score;
                choice = key;
            }
        }
        // A slot with nothing better gets no entry, so the result can be shorter than six or
        // empty.
        if (choice != 0) moves.push_back({t, wornKey, choice});
    }
    return moves;
}

// No score is compared here, so pieces weaker than the worn one are listed too.
std::vector<int64_t> slotCandidates(int64_t heroId, int slot, const Sources& from) {
    std::vector<int64_t> keys;
    for (const auto& [key, item] : from.data.EQUIPS_MSG) {
        if (!item || item->mID != 0) continue;
        const EquipInfoRow* row = equipRow(*item, from);
        if (row && row->TYPE == slot && suits(*item, heroId, from)) keys.push_back(key);
    }
    return keys;
}

std::vector<int64_t> smeltCandidates(const std::vector<int64_t>& chosen, const Sources& from) {
    std::vector<int64_t> keys;
    for (const auto& [key, item] : from.data.EQUIPS_MSG) {
        if (!item || item->mID != 0) continue;
        // Neither slot, class nor design row is checked, so an item without a row is still
        // offered.
        if (std::find(chosen.begin(), chosen.end(), key) == chosen.end()) keys.push_back(key);
    }
    return keys;
}

std::shared_ptr<ItemRecord> potionStack(int64_t potionId, const Sources& from) {
    for (const auto& [key, item] : from.data.PACKS_MSG)
        if (item && item->mType == 2 && item->mItemID == potionId) return item;
    return nullptr;
}

}  // namespace lineup
