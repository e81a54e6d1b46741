/*
 * Scans the whole equipment bag for one hero's pieces and files each bag key under the slot its
 * equipment row names.
 */
#include "net/EquipLookup.h"

#include <string>

#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"

std::array<int64_t, 6> getEquipByHero(int64_t heroId) {
    std::array<int64_t, 6> worn{};
    for (const auto& [bagKey, item] : gameData.EQUIPS_MSG) {
        if (!item || item->mType != 1 || item->mID != heroId) continue;
        const EquipInfoRow* row = COMBAT_INFO.EquipInfo.find(item->mItemID);
        if (!row || row->TYPE < 1 || row->TYPE > 6) {
            // The log key holds the item id, so several pieces of one item share a single line.
            engine::logOnce("equip.slot." + std::to_string(item->mItemID),
                            "equipment: no slot for item " + std::to_string(item->mItemID) + "; not counted as worn");
            continue;
        }
        worn[size_t(row->TYPE - 1)] = bagKey;
    }
    return worn;
}
