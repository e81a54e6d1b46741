/*
 * Answers line-up questions from the global player mirror and the configuration tables: who leads,
 * which partners stand on the grid, which free items fit a hero and which would improve a slot.
 * Choosing equipment and putting it on are separate steps: bestEquipment returns moves without
 * touching the mirror, and applyEquipMoves carries them out through wear. An item's mID links the
 * two, since 0 marks it as free and wear writes the hero's id there. Grid counts are worked out
 * from the partners' position ids at each call, so a changed id shows up at once.
 */
#include "ui/combatArray/LineupRules.h"

#include <algorithm>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/ConfirmDialog.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "manager/UIManager.h"
#include "net/NetManager.h"
#include "net/Refusal.h"
#include "tools/LuaTool.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

namespace lineup {

namespace {
constexpr int kNoGoldHint = 189;

void notify(int64_t bagKey, int64_t heroId) {
    if (auto net = Global::instance().netManager)
        net->send(nullptr, MSG_ID::protoChangeItemPos, {engine::Value(bagKey), engine::Value(heroId)});
}
}  // namespace

// False for every id while the user record is not there yet.
bool isLeader(int64_t heroId) { return gameData.USER_MSG && heroId == gameData.USER_MSG->heroid; }

// Builds a fresh record from the user data at each call, so writing to it does not change the
// leader. Without user data the result is a default record, not null, and callers can read it
// without a check.
std::shared_ptr<HeroRecord> leaderRecord() {
    auto r = std::make_shared<HeroRecord>();
    if (!gameData.USER_MSG) return r;
    r->id = gameData.USER_MSG->mPos;
    r->heroid = gameData.USER_MSG->heroid;
    r->Level = gameData.USER_MSG->mLevel;
    r->Exp = gameData.USER_MSG->mExp;
    return r;
}

// Returns the mirror's own shared record, so a change made through it, such as the new id in
// applyPurchase, is seen by every later reader. Null entries are skipped.
std::shared_ptr<HeroRecord> partner(int64_t heroId) {
    for (const auto& h : gameData.HEROS_MSG)
        if (h && h->heroid == heroId) return h;
    return nullptr;
}

const HeroInfoRow* heroRow(int64_t heroId) {
    const HeroInfoRow* row = COMBAT_INFO.HeroInfo.find(heroId);
    // The log key includes the hero id, so each hero without a row is reported separately.
    if (!row) engine::logOnce("lineup hero " + std::to_string(heroId), "lineup: no hero row for hero " + std::to_string(heroId));
    return row;
}

// Class 0 stands for a hero without a table row.
int rowClass(int64_t heroId) {
    const HeroInfoRow* row = heroRow(heroId);
    return row ? row->OCCUPATION_TYPE : 0;
}

// The grid's positions are 1 to 9; a partner with an id outside that range counts as not fielded.
bool onGrid(int64_t positionId) { return positionId >= 1 && positionId <= 9; }

int64_t fieldedPartners() {
    int64_t n = 0;
    for (const auto& h : gameData.HEROS_MSG) n += h && onGrid(h->id) ? 1 : 0;
    return n;
}

// The 1 is the leader, who is not in HEROS_MSG's count and is added without looking at a position.
// Three fielded partners give 4.
int64_t gridCount() { return 1 + fieldedPartners(); }

const EquipInfoRow* equipRow(const ItemRecord& item) { return COMBAT_INFO.EquipInfo.find(item.mItemID); }

// An item without an equipment row suits nobody; the row itself decides by the hero's class.
bool suits(const ItemRecord& item, int64_t heroId) {
    const EquipInfoRow* row = equipRow(item);
    return row && row->fits(rowClass(heroId));
}

// Finds at most one move for each slot, in slot order. The entry worn[t - 1] belongs to equipment
// type t, and 0 there means the slot is empty.
std::vector<EquipMove> bestEquipment(int64_t heroId, const std::array<int64_t, 6>& worn) {
    std::vector<EquipMove> moves;
    for (int t = 1; t <= kSlots; ++t) {
        int64_t wornKey = worn[size_t(t - 1)];
        // The worn item's score is the mark to beat. It stays 0 for an empty slot, and also when
        // the worn key is not in the mirror, though the move still carries that key.
        int64_t threshold = 0;
        if (wornKey != 0) {
            auto it = gameData.EQUIPS_MSG.find(wornKey);
            if (it != gameData.EQUIPS_MSG.end() && it->second) threshold = UITool::EquipMainCount(*it->second);
        }
        int64_t choice = 0;
        for (const auto& [key, item] : gameData.EQUIPS_MSG) {
            // Skips items that a hero is wearing, so the best equipment is never taken off
            // somebody else.
            if (!item || item->mID != 0) continue;
            const EquipInfoRow* row = equipRow(*item);
            if (!row || row->TYPE != t || !suits(*item, heroId)) continue;
            int64_t score = UITool::EquipMainCount(*item);
            // Strictly greater, so a tie keeps what is worn and, between equal candidates, the one
            // met first. With 120 worn and free items of 110, 150 and 150, the first 150 is
            // chosen. For an empty slot an item scoring 0 is not picked.
            if (score > threshold) {
                threshold = score;
                choice = key;
            }
        }
        if (choice != 0) moves.push_back({t, wornKey, choice});
    }
    return moves;
}

void applyEquipMoves(int64_t heroId, const std::vector<EquipMove>& moves) {
    for (const EquipMove& m : moves) wear(heroId, m.chosen, m.worn ? std::optional<int64_t>(m.worn) : std::nullopt);
}

bool wear(int64_t heroId, int64_t bagKey, std::optional<int64_t> oldKey) {
    auto it = gameData.EQUIPS_MSG.find(bagKey);
    if (it == gameData.EQUIPS_MSG.end() || !it->second) {
        engine::log("lineup: bag key ", bagKey, " is no longer in the bag; nothing put on");
        return false;
    }
    // The take-off is reported before the put-on, so the server does not get a second item for a
    // slot that still counts as filled. Both follow the bag check, so a failed call changes
    // nothing.
    if (oldKey) {
        auto old = gameData.EQUIPS_MSG.find(*oldKey);
        if (old != gameData.EQUIPS_MSG.end() && old->second) old->second->mID = 0;
        notify(*oldKey, 0);
    }
    it->second->mID = heroId;
    notify(bagKey, heroId);
    return true;
}

// Lists every free item of the slot's type that suits the hero, weaker ones included, in the bag
// map's order. Unlike bestEquipment it does not compare scores.
std::vector<int64_t> slotCandidates(int64_t heroId, int slot) {
    std::vector<int64_t> keys;
    for (const auto& [key, item] : gameData.EQUIPS_MSG) {
        if (!item || item->mID != 0) continue;
        const EquipInfoRow* row = equipRow(*item);
        if (row && row->TYPE == slot && suits(*item, heroId)) keys.push_back(key);
    }
    return keys;
}

// Offers the free items not yet chosen, whatever their slot or class. No table row is needed, so
// an item without one is listed too.
std::vector<int64_t> smeltCandidates(const std::vector<int64_t>& chosen) {
    std::vector<int64_t> keys;
    for (const auto& [key, item] : gameData.EQUIPS_MSG) {
        if (!item || item->mID != 0) continue;
        if (std::find(chosen.begin(), chosen.end(), key) == chosen.end()) keys.push_back(key);
    }
    return keys;
}

// Returns the first matching stack, shared with the mirror, or null when the bag holds none. The
// type is checked as well as the item id.
std::shared_ptr<ItemRecord> potionStack(int64_t potionId) {
    for (const auto& [key, item] : gameData.PACKS_MSG)
        if (item && item->mType == 2 && item->mItemID == potionId) return item;
    return nullptr;
}

std::optional<int64_t> applyPurchase(int64_t heroId, const engine::Value::List& values) {
    // A refusal is tested before the first value is read as an id. Refused and unreadable replies
    // show the player a hint; an id below the floor or an unknown hero is just logged.
    if (isRefusal(values)) {
        DialogTool::hint(Errors::kGenericFailure);
        return std::nullopt;
    }
    auto newId = values.empty() ? std::nullopt : values[0].toInt();
    if (!newId) {
        engine::log("lineup: purchase reply of an unusable shape dropped");
        DialogTool::hint(Errors::kGenericFailure);
        return std::nullopt;
    }
    if (*newId < kReserveFloor) {
        engine::log("lineup: purchase reply with position id ", *newId, "; nothing changes");
        return std::nullopt;
    }
    auto hero = partner(heroId);
    if (!hero) {
        engine::log("lineup: bought hero ", heroId, " is not in the roster mirror; reply dropped");
        return std::nullopt;
    }
    hero->id = *newId;
    if (fieldedPartners() < 4) {
        gameData.NEW_HONGDIAN.set(1, 1);
        gameData.NEW_HONGDIAN.set(3, 1);
    }
    return newId;
}

void buyHero(int64_t heroId, std::function<void(int64_t)> onBought) {
    const HeroInfoRow* row = heroRow(heroId);
    if (!row) return;
    int64_t price = row->GLOD;
    auto box = ConfirmDialog::create(texts::format("lineup_buy_hero_confirm", {engine::Value(price)}),
                                     engine::Color3B(255, 0, 0));
    // The dialog owns the callback set below, so a strong pointer captured there would keep the
    // dialog alive through itself.
    std::weak_ptr<ConfirmDialog> weakBox = box;
    box->setNobtn();
    box->setYesbtn([weakBox, heroId, price, onBought](engine::Button&, engine::TouchPhase phase) {
        if (phase != engine::TouchPhase::Ended) return;
        if (auto b = weakBox.lock()) b->close();
        // Gold is read at the press, because it may have changed while the dialog stood open; the
        // price is the one shown. Gold equal to the price is enough. The amount is not reduced
        // here.
        int64_t gold = gameData.USER_MSG ? gameData.USER_MSG->mGold : 0;
        if (price > gold) {
            DialogTool::hint(kNoGoldHint);
            return;
        }
        auto net = Global::instance().netManager;
        if (!net) return;
        net->send(
            [heroId, onBought](int, const engine::Value::List& values) {
                if (auto id = applyPurchase(heroId, values); id && onBought) onBought(*id);
            },
            MSG_ID::protoAddGeneral, {engine::Value(heroId)});
    });
    UIManager::addToRunningScene(box, UIManager::kPopupZ);
}

}  // namespace lineup
