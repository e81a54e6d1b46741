// The bag: selling, expanding, opening bags and chests, combining fragments. What is done
// to one piece of equipment or one gem stack is HandlersEquip.cpp's.

#include "arenaprotocol.h"
#include "rules/Bag.h"
#include "server/DesignTables.h"
#include "server/Handlers.h"
#include "server/Rules.h"
#include "server/World.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace herogrid::server {
namespace {

// Props with a use of their own (PropInfo ids).
constexpr int64_t kGemBags[] = {8, 9};
constexpr int64_t kGoldChest = 10;
constexpr int64_t kMysteryChest = rules::kMysteryChest;
constexpr int64_t kFragmentsPerPiece = 10;
constexpr int64_t kGemsPerBagKind = 15;  // gem bag 8 gives strength gems, 9 agility gems
constexpr int64_t kMostOpenedAtOnce = 999;
constexpr int64_t kGoldPerChest = 5000;
// What the bag pays: a piece by its quality and stars, a prop or gem by the unit.
constexpr int64_t kPiecePrice = 200;
constexpr int64_t kUnitPrice = 50;
constexpr size_t kMostSoldAtOnce = 500;

int64_t piecePrice(const ItemRecord& item) { return kPiecePrice * item.mColor * starsOf(item); }

// A sale names bag keys: an unworn piece goes whole, a prop or gem stack gives up one unit
// (the stack leaves the bag with its last one). Every key must be the player's, named
// once, and sellable, or nothing is sold.
void sell(Context& c) {
    auto refuse = [&c] { c.reply({Value(0)}); };
    if (c.args.empty() || !c.args[0].isList() || c.args[0].asList().empty() ||
        c.args[0].asList().size() > kMostSoldAtOnce)
        return refuse();
    std::vector<int64_t> keys;
    for (const auto& k : c.args[0].asList()) {
        auto key = k.toInt();
        const ItemRecord* item = key ? c.player.item(*key) : nullptr;
        if (!item || std::find(keys.begin(), keys.end(), *key) != keys.end()) return refuse();
        int64_t kind = item->mType;
        bool sellable = kind == 1 ? item->mID == 0 : (kind == 2 || kind == 3) && item->mItemNum > 0;
        if (!sellable) return refuse();
        keys.push_back(*key);
    }
    int64_t gold = 0;
    for (int64_t key : keys) {
        ItemRecord& item = *c.player.item(key);
        if (item.mType != 1 && item.mItemNum > 1) {
            --item.mItemNum;
            gold += kUnitPrice;
        } else {
            gold += item.mType == 1 ? piecePrice(item) : kUnitPrice;
            c.player.bag.erase(key);
        }
    }
    c.gain(kGold, gold);
    c.changed();
    c.reply({Value(1)});
}

void expandBag(Context& c) {
    auto capacity = c.intArg(0, 0, bag::kMaxCapacity);
    if (!capacity || *capacity != c.player.capacity || c.player.capacity >= bag::kMaxCapacity ||
        !c.pay(kDiamond, bag::kExpandDiamonds))
        return c.refuse();
    c.player.capacity = std::min(bag::kMaxCapacity, c.player.capacity + bag::kCapacityStep);
    c.changed();
    c.reply({Value(c.player.capacity)});
}

// The design row's kind of a prop (1 consumable, 2 opened, 3 fragment); without the
// tables the ids the bag knows: 8 to 11 opened, 12 to 17 fragments.
int64_t propKind(const Context& c, int64_t prop) {
    const auto& props = c.design().combat().PropInfo;
    if (!props.empty()) {
        const PropInfoRow* row = props.find(prop);
        return row ? row->TYPE : 0;
    }
    if (prop >= kGemBags[0] && prop <= kMysteryChest) return 2;
    return prop >= 12 && prop <= 17 ? 3 : 0;
}

// The piece ten fragments make: the row's ITEMID, else (no tables) one of the six sets.
int64_t fragmentPiece(const Context& c, int64_t prop) {
    const auto& props = c.design().combat().PropInfo;
    if (props.empty()) return 13 + prop % 6;
    const PropInfoRow* row = props.find(prop);
    return row ? c.design().equipId(row->ITEMID) : 0;
}

// Opening `count` of a gem bag or chest, or combining one set of fragments. The stack must
// hold what is spent, the bag must have room for what comes out; the yield goes out as
// item and money pushes before the reply, and the client lowers its own stack on result 1.
void useProp(Context& c, std::initializer_list<int64_t> allowed, bool opening) {
    auto prop = c.intArg(0, 1, INT32_MAX);
    auto stackKey = prop ? c.player.findStack(2, *prop) : std::nullopt;
    Value keyValue(stackKey.value_or(0));
    auto refuse = [&c, &keyValue] { c.reply({keyValue, Value(0)}); };
    if (!prop || !stackKey) return refuse();
    bool ok = allowed.size() == 0;
    for (int64_t a : allowed) ok |= *prop == a;
    if (!ok || propKind(c, *prop) != (opening ? 2 : 3)) return refuse();

    auto count = opening ? c.intArg(1, 1, kMostOpenedAtOnce) : std::optional<int64_t>(kFragmentsPerPiece);
    if (!count || c.player.countOf(2, *prop) < *count) return refuse();
    const int64_t capacity = c.player.capacity;
    int64_t pieces = 0, gemId = 0, piece = 0;
    if (!opening) {
        piece = fragmentPiece(c, *prop);
        if (piece <= 0) return refuse();
        pieces = 1;
    } else if (*prop == kMysteryChest) {
        pieces = *count;
    } else if (*prop != kGoldChest) {
        gemId = 1 + (*prop - kGemBags[0]) * kGemsPerBagKind;
    }
    if (pieces > 0 && c.player.unwornEquipment() + pieces > capacity) return refuse();
    if (gemId > 0 && !c.player.findStack(3, gemId) && c.player.goods() >= capacity) return refuse();

    c.takeItems(2, *prop, *count, false);
    if (!opening) c.giveItem(1, piece);
    else if (*prop == kGoldChest) c.gain(kGold, kGoldPerChest * *count);
    else if (*prop == kMysteryChest)
        for (int64_t i = 0; i < *count; ++i) c.giveItem(1, 7 + i % 6);
    else c.giveItem(3, gemId, *count);
    // The server forgets a stack the client will see emptied, as the client does.
    std::erase_if(c.player.bag, [&](const auto& entry) {
        const ItemRecord& item = entry.second;
        return item.mType == 2 && item.mItemID == *prop && item.mItemNum <= 0;
    });
    c.changed();
    c.reply({keyValue, Value(1)});
}

void openGemBag(Context& c) { useProp(c, {kGemBags[0], kGemBags[1]}, true); }
void openGoldChest(Context& c) { useProp(c, {kGoldChest}, true); }
void openMysteryChest(Context& c) { useProp(c, {kMysteryChest}, true); }
void combineFragments(Context& c) { useProp(c, {}, false); }

}  // namespace

void addBagHandlers(HandlerTable& t) {
    t.add(MSG_ID::protoSellItem, sell);
    t.add(MSG_ID::protoExpandBaggage, expandBag);
    t.add(MSG_ID::protoOpenGemBag, openGemBag);
    t.add(MSG_ID::protoOpenHuangBox, openGoldChest);
    t.add(MSG_ID::protoOpenShenMiBox, openMysteryChest);
    t.add(MSG_ID::protoSuiPianHeCheng, combineFragments);
}

}  // namespace herogrid::server
