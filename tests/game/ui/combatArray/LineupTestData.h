// What the line-up screen tests share: a player whose leader is hero 1 (strength) on grid
// slot 4, a roster of partners, a bag of equipment pieces and potions sent as the login
// pushes carry them, and the screens' lookups on the running scene.
#pragma once

#include <string>
#include <vector>

#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "dialog/ConfirmDialog.h"
#include "game/ui/skill/SkillTestData.h"
#include "ui/combatArray/BuZhenLayer.h"
#include "ui/combatArray/CombatArrayLayer.h"
#include "ui/combatArray/HeroDetailMsgLayer.h"
#include "rules/LineupRules.h"
#include "ui/combatArray/SelectEquipLayer.h"
#include "ui/combatArray/TrainLayer.h"

namespace lineuptest {

using engine::Value;
using entrytest::list;
using entrytest::record;
using skilltest::partner;

constexpr int64_t kLeaderHero = 1;  // RowClass 1
constexpr int64_t kLeaderSlot = 4;  // mPos of the test player

// An equipment piece: bag key, item id, wearer (0 in the bag), strength (each point adds
// 10 to the score).
struct Piece {
    int64_t bagKey;
    int64_t itemId;
    int64_t wearer = 0;
    int64_t strength = 0;
};

// Items: 1 sword (slot 1, class 1, score 7), 3 bow (slot 1, class 2), 10001 (slot 1, any
// class), 2 shield (slot 2, class 1), 7 armour (slot 3, class 1).
inline Value bag(std::initializer_list<Piece> pieces, std::initializer_list<skilltest::Stack> stacks = {}) {
    Value b(Value::Map{});
    for (const Piece& p : pieces)
        b.set(p.bagKey, record({{"mType", 1}, {"mItemID", p.itemId}, {"mColor", 2}, {"mID", p.wearer},
                                {"mLiliang", p.strength}}));
    for (const auto& s : stacks)
        b.set(s.bagKey, record({{"mType", s.kind}, {"mItemID", s.itemId}, {"mColor", 2}, {"mItemNum", s.count}}));
    return b;
}

inline Value roster(std::initializer_list<Value> heroes) { return Value(Value::List(heroes)); }

class LineupScreens : public skilltest::SkillScreens {
protected:
    void enterWith(Value heroes, Value items, int64_t level = 30, int64_t gold = 100000) {
        enter(skilltest::skills({{"ID_1", 0, true}}), level, gold, std::move(heroes), std::move(items));
    }
    std::shared_ptr<CombatArrayLayer> lineupScreen() { return std::dynamic_pointer_cast<CombatArrayLayer>(mainSlot()); }
    std::shared_ptr<CombatArrayLayer> openLineup() {
        Global::instance().UIManager->openui("combatArray");
        boot.step(1);
        return lineupScreen();
    }
    std::shared_ptr<BuZhenLayer> editor() { return onScene<BuZhenLayer>("BuZhenLayer"); }
    std::shared_ptr<SelectEquipLayer> choice() { return onScene<SelectEquipLayer>("SelectEquipLayer"); }
    std::shared_ptr<TrainLayer> training() { return onScene<TrainLayer>("TrainLayer"); }
    std::shared_ptr<ConfirmDialog> confirm() {
        for (const auto& child : scene()->getChildren())
            if (auto box = std::dynamic_pointer_cast<ConfirmDialog>(child)) return box;
        return nullptr;
    }
    // The hero a head of the strip shows, by hero id.
    size_t headOf(int64_t heroId) {
        auto l = lineupScreen();
        for (size_t i = 0; l && i < l->heads().size(); ++i)
            if (l->heads()[i].heroId == heroId) return i;
        return SIZE_MAX;
    }
    bool tapHead(int64_t heroId) {
        size_t i = headOf(heroId);
        return i != SIZE_MAX && tap(lineupScreen()->heads()[i].button);
    }
    void tapAt(engine::Vec2 p) { boot.harness().tap(p); }
    // The notifies of item moves, in order, as (bag key, wearer).
    std::vector<std::pair<int64_t, int64_t>> itemMoves() {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const auto& c : sent(MSG_ID::protoChangeItemPos))
            out.push_back({c.values[0].toInt().value_or(-1), c.values[1].toInt().value_or(-1)});
        return out;
    }
    static int64_t wearer(int64_t bagKey) {
        auto it = gameData.EQUIPS_MSG.find(bagKey);
        return it == gameData.EQUIPS_MSG.end() ? -1 : it->second->mID;
    }
};

}  // namespace lineuptest
