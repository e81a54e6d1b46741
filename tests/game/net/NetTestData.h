// Server records as the server link's tests send them: builders for the wire values of
// the player record, heroes, items, tasks and idle results, and a fingerprint of the whole
// player mirror, so a test can say "this push changed nothing" in one comparison.
#pragma once

#include <sstream>
#include <string>

#include "commonData/GameData.h"
#include "engine/Value.h"

namespace nettest {

using engine::Value;

inline Value record(std::initializer_list<std::pair<const char*, Value>> fields) {
    Value r(Value::Map{});
    for (const auto& [name, v] : fields) r.set(name, v);
    return r;
}

inline Value list(std::initializer_list<Value> values) { return Value(Value::List(values)); }

// A playable player record: leader hero 1 on slot 4, level 10, signed in on 20240101.
inline Value playerRecord() {
    return record({{"mRoleName", "勇者"},
                   {"mEntityID", 7001},
                   {"mFraction", 1},
                   {"mLevel", 10},
                   {"mExp", 120},
                   {"mVIPLevel", 2},
                   {"mPos", 4},
                   {"mGold", 1000},
                   {"mDiamond", 200},
                   {"mPrestige", 30},
                   {"mLiveness", 0},
                   {"mTaskBox", list({false, false, false, false})},
                   {"mSignDate", 20240101},
                   {"mMapData", record({{"bigMapId", 1}, {"smallMapId", 3}})}});
}

inline Value item(int64_t kind, int64_t itemId, int64_t wornBy = 0, int64_t count = 1) {
    return record({{"mType", kind}, {"mItemID", itemId}, {"mID", wornBy}, {"mColor", 2}, {"mItemNum", count}});
}

// A partner: place code (0 not owned, 1..9 fielded, above 100 in reserve) and hero id.
inline Value hero(int64_t place, int64_t heroId, int64_t level = 5) {
    return record({{"id", place},
                   {"heroid", heroId},
                   {"Level", level},
                   {"Exp", 0},
                   {"skills", list({"ID_10", 0})},
                   {"talent", list({list({"ID_1"})})}});
}

inline Value roster(std::initializer_list<Value> owned, std::initializer_list<Value> notOwned = {}) {
    return record({{"HaveGetGenral", list(owned)}, {"NoHave", list(notOwned)}});
}

inline Value task(int64_t state) { return record({{"mTaskState", state}}); }

inline Value idleResult(int64_t gold = 500) {
    return record({{"time", "2小时"}, {"win", 20}, {"fail", 1}, {"gold", gold}, {"exp", 300}});
}

// Every part of the mirror a push may touch, as one text.
inline std::string mirrorFingerprint() {
    std::ostringstream out;
    const GameData& g = gameData;
    if (g.USER_MSG) {
        const PlayerRecord& p = *g.USER_MSG;
        out << "player " << p.mRoleName << ' ' << p.heroid << ' ' << p.mLevel << ' ' << p.mExp << ' ' << p.mGold << ' '
            << p.mDiamond << ' ' << p.mPrestige << ' ' << p.mLiveness << ' ' << p.mPvpDekaronCount << ' ' << p.mUnionID
            << ' ' << p.mTaskBox[0] << p.mTaskBox[1] << p.mTaskBox[2] << p.mTaskBox[3] << '\n';
    }
    out << "uid " << g.USER_UID.value_or(-1) << '\n';
    for (const auto& s : g.USER_SKILL_MSG) out << "skill " << s.key << ' ' << s.exp << ' ' << s.equipped << '\n';
    for (const auto& t : g.USER_TALENT_MSG) out << "talent " << t.key << '\n';
    for (const auto& h : g.HEROS_MSG)
        out << "hero " << h->id << ' ' << h->heroid << ' ' << h->Level << ' ' << h->Exp << '\n';
    for (const auto& [k, i] : g.EQUIPS_MSG) out << "equip " << k << ' ' << i->mItemID << ' ' << i->mID << '\n';
    for (const auto& [k, i] : g.PACKS_MSG) out << "goods " << k << ' ' << i->mType << ' ' << i->mItemID << '\n';
    out << "capacity " << g.EQUIPS_MAX_SIZE.value_or(-1) << '\n';
    if (g.TASK_MSG)
        for (const auto& [k, t] : *g.TASK_MSG) out << "task " << k << ' ' << t.mTaskState << '\n';
    if (g.GUAJI_MSG) out << "idle " << g.GUAJI_MSG->bMapId << ' ' << g.GUAJI_MSG->mapId << '\n';
    for (const auto& u : g.UNION_SHUXING) out << "guild " << u.mUnionID << ' ' << u.mExp << '\n';
    out << "applicants " << g.JOIN_PERSON_VALUE.size() << " union " << g.IS_UNION.value_or(-1) << " chest "
        << g.IS_LINGQULIBAO << " market " << g.isexistheishi << '\n';
    out << "dots";
    for (int slot = 1; slot <= RedDotFlags::kSlots; ++slot) {
        if (slot == RedDotFlags::kEquipSlotsSlot) {
            for (int e = 1; e <= RedDotFlags::kEquipSlots; ++e) out << ' ' << g.NEW_HONGDIAN.equipSlot(e);
        } else {
            out << ' ' << g.NEW_HONGDIAN.get(slot);
        }
    }
    return out.str();
}

}  // namespace nettest
