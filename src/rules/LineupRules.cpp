#include "rules/LineupRules.h"

#include <algorithm>

#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "rules/EquipRules.h"

namespace lineup {

bool isLeader(int64_t heroId) { return gameData.USER_MSG && heroId == gameData.USER_MSG->heroid; }

std::shared_ptr<HeroRecord> leaderRecord() {
    auto r = std::make_shared<HeroRecord>();
    if (!gameData.USER_MSG) return r;
    r->id = gameData.USER_MSG->mPos;
    r->heroid = gameData.USER_MSG->heroid;
    r->Level = gameData.USER_MSG->mLevel;
    r->Exp = gameData.USER_MSG->mExp;
    return r;
}

std::shared_ptr<HeroRecord> partner(int64_t heroId) {
    for (const auto& h : gameData.HEROS_MSG)
        if (h && h->heroid == heroId) return h;
    return nullptr;
}

const HeroInfoRow* heroRow(int64_t heroId) {
    const HeroInfoRow* row = COMBAT_INFO.HeroInfo.find(heroId);
    if (!row) engine::logOnce("lineup hero " + std::to_string(heroId), "lineup: no hero row for hero " + std::to_string(heroId));
    return row;
}

int rowClass(int64_t heroId) {
    const HeroInfoRow* row = heroRow(heroId);
    return row ? row->OCCUPATION_TYPE : 0;
}

bool onGrid(int64_t positionId) { return positionId >= 1 && positionId <= 9; }

int64_t fieldedPartners() {
    int64_t n = 0;
    for (const auto& h : gameData.HEROS_MSG) n += h && onGrid(h->id) ? 1 : 0;
    return n;
}

int64_t gridCount() { return 1 + fieldedPartners(); }

const EquipInfoRow* equipRow(const ItemRecord& item) { return COMBAT_INFO.EquipInfo.find(item.mItemID); }

bool suits(const ItemRecord& item, int64_t heroId) {
    const EquipInfoRow* row = equipRow(item);
    return row && row->fits(rowClass(heroId));
}

std::vector<EquipMove> bestEquipment(int64_t heroId, const std::array<int64_t, 6>& worn) {
    std::vector<EquipMove> moves;
    for (int t = 1; t <= kSlots; ++t) {
        int64_t wornKey = worn[size_t(t - 1)];
        int64_t threshold = 0;
        if (wornKey != 0) {
            auto it = gameData.EQUIPS_MSG.find(wornKey);
            if (it != gameData.EQUIPS_MSG.end() && it->second) threshold = equiprules::mainCount(*it->second);
        }
        int64_t choice = 0;
        for (const auto& [key, item] : gameData.EQUIPS_MSG) {
            if (!item || item->mID != 0) continue;
            const EquipInfoRow* row = equipRow(*item);
            if (!row || row->TYPE != t || !suits(*item, heroId)) continue;
            int64_t score = equiprules::mainCount(*item);
            if (score > threshold) {
                threshold = score;
                choice = key;
            }
        }
        if (choice != 0) moves.push_back({t, wornKey, choice});
    }
    return moves;
}

std::vector<int64_t> slotCandidates(int64_t heroId, int slot) {
    std::vector<int64_t> keys;
    for (const auto& [key, item] : gameData.EQUIPS_MSG) {
        if (!item || item->mID != 0) continue;
        const EquipInfoRow* row = equipRow(*item);
        if (row && row->TYPE == slot && suits(*item, heroId)) keys.push_back(key);
    }
    return keys;
}

std::vector<int64_t> smeltCandidates(const std::vector<int64_t>& chosen) {
    std::vector<int64_t> keys;
    for (const auto& [key, item] : gameData.EQUIPS_MSG) {
        if (!item || item->mID != 0) continue;
        if (std::find(chosen.begin(), chosen.end(), key) == chosen.end()) keys.push_back(key);
    }
    return keys;
}

std::shared_ptr<ItemRecord> potionStack(int64_t potionId) {
    for (const auto& [key, item] : gameData.PACKS_MSG)
        if (item && item->mType == 2 && item->mItemID == potionId) return item;
    return nullptr;
}

}  // namespace lineup
