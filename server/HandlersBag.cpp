// The bag: selling, expanding, opening bags and chests, combining fragments; equipment
// enhancement, refining and holes; gem sockets, upgrades and decomposition.

#include "arenaprotocol.h"
#include "server/DesignTables.h"
#include "server/Handlers.h"
#include "server/Rules.h"
#include "server/World.h"

#include <algorithm>
#include <cmath>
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

int64_t piecePrice(const Value& item) { return kPiecePrice * num(item, "mColor", 1) * num(item, "mStar", 1); }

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
        const Value* item = key ? c.player.item(*key) : nullptr;
        if (!item || std::find(keys.begin(), keys.end(), *key) != keys.end()) return refuse();
        int64_t kind = num(*item, "mType");
        bool sellable = kind == 1 ? num(*item, "mID") == 0 : (kind == 2 || kind == 3) && num(*item, "mItemNum") > 0;
        if (!sellable) return refuse();
        keys.push_back(*key);
    }
    int64_t gold = 0;
    for (int64_t key : keys) {
        Value& item = *c.player.item(key);
        if (num(item, "mType") != 1 && num(item, "mItemNum") > 1) {
            add(item, "mItemNum", -1);
            gold += kUnitPrice;
        } else {
            gold += num(item, "mType") == 1 ? piecePrice(item) : kUnitPrice;
            c.player.bag.map().erase(Value::Key(key));
        }
    }
    c.gain("mGold", gold);
    c.changed();
    c.reply({Value(1)});
}

void expandBag(Context& c) {
    auto capacity = c.intArg(0, 0, rules::kBagCapacityMax);
    if (!capacity || *capacity != c.player.capacity || c.player.capacity >= rules::kBagCapacityMax ||
        !c.pay("mDiamond", rules::kBagExpandDiamonds))
        return c.refuse();
    c.player.capacity = std::min(rules::kBagCapacityMax, c.player.capacity + rules::kBagCapacityStep);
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
    Value keyValue = stackKey ? Value(*stackKey) : Value(0);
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
    else if (*prop == kGoldChest) c.gain("mGold", kGoldPerChest * *count);
    else if (*prop == kMysteryChest)
        for (int64_t i = 0; i < *count; ++i) c.giveItem(1, 7 + i % 6);
    else c.giveItem(3, gemId, *count);
    // The server forgets a stack the client will see emptied, as the client does.
    for (auto it = c.player.bag.map().begin(); it != c.player.bag.map().end();) {
        bool empty = num(it->second, "mType") == 2 && num(it->second, "mItemID") == *prop && num(it->second, "mItemNum") <= 0;
        it = empty ? c.player.bag.map().erase(it) : std::next(it);
    }
    c.changed();
    c.reply({keyValue, Value(1)});
}

void openGemBag(Context& c) { useProp(c, {kGemBags[0], kGemBags[1]}, true); }
void openGoldChest(Context& c) { useProp(c, {kGoldChest}, true); }
void openMysteryChest(Context& c) { useProp(c, {kMysteryChest}, true); }
void combineFragments(Context& c) { useProp(c, {}, false); }

Value* equipmentArg(Context& c, size_t index, int64_t* key) {
    auto k = c.intArg(index, 1, INT32_MAX);
    Value* item = k ? c.player.item(*k) : nullptr;
    if (!item || num(*item, "mType") != 1) return nullptr;
    *key = *k;
    return item;
}

int64_t enhanceCost(const Context& c, const Value& item) {
    static const double factor[] = {1.2, 1, 1.2, 1, 0.8, 0.8};
    int64_t slot = c.design().equipSlot(num(item, "mItemID"));
    // In hundredths, so the rounding is exact: 1.26 and the slot factors are both whole there.
    int64_t base = (num(item, "mColor", 1) - 1) * 25000 + num(item, "mStar", 1) * 5000;
    int64_t f = int64_t(std::lround(factor[slot - 1] * 100));
    return base * f * (num(item, "mQiangHua") + 1) * 126 / 10000;
}

void enhance(Context& c) {
    int64_t key = 0;
    Value* item = equipmentArg(c, 0, &key);
    if (!item) return c.reply({c.args.empty() ? Value(0) : c.args[0], Value(false), Value(0), Value("no such item")});
    int64_t level = num(*item, "mQiangHua");
    if (level >= 10 || !c.pay("mGold", enhanceCost(c, *item)))
        return c.reply({Value(key), Value(false), Value(level), Value("refused")});
    at(*item, "mQiangHua") = level + 1;
    c.pushItem(key);
    c.changed();
    c.reply({Value(key), Value(true), Value(level + 1), Value("")});
}

// k of the refine figures: (COLOR - 1) * 5 + STAR of the piece's row, as the client
// reckons its bounds and prices; the piece's own colour and stars without a row.
int64_t refineRank(const Context& c, const Value& item) {
    int64_t id = num(item, "mItemID");
    if (int64_t star = c.design().equipStar(id)) return (c.design().equipColor(id) - 1) * 5 + star;
    return (num(item, "mColor", 1) - 1) * 5 + num(item, "mStar", 1);
}

// Arguments of a save, in the order strength, intelligence, agility, endurance.
constexpr const char* kRefineFields[] = {"mLiliang", "mZhili", "mMinjie", "mNaili"};

// Whether `saved` is a value the client's draw can give from `before` in `mode` (gold:
// -5 to 5, diamonds: 0 to 10, then held to the bounds 4k to 40k); 0 stays 0.
bool drawable(int64_t before, int64_t saved, int64_t mode, int64_t k) {
    if (before == 0) return saved == 0;
    int64_t lo = 4 * k, hi = 40 * k;
    for (int64_t r = mode == 1 ? -5 : 0; r <= (mode == 1 ? 5 : 10); ++r)
        if (std::min(std::max(before + r, lo), hi) == saved) return true;
    return false;
}

void refine(Context& c) {
    int64_t key = 0;
    Value* item = equipmentArg(c, 0, &key);
    auto mode = c.intArg(2, 1, 2);
    if (!item || !mode) return c.reply({Value(), Value(false), Value("refused")});
    int64_t k = refineRank(c, *item);
    bool any = false;
    for (const char* f : kRefineFields) any |= num(*item, f) != 0;
    // The client's diamond price rounds down to nothing for the lowest rows; no refine
    // is free here.
    int64_t diamonds = std::max<int64_t>(1, 2500 * k / 5000);
    bool paid = any && (*mode == 1 ? c.pay("mGold", 2500 * k) : c.pay("mDiamond", diamonds));
    if (!paid) return c.reply({*item, Value(false), Value("refused")});
    // The draw is the client's; the server remembers what was paid for, so that a save
    // can hold only what that draw could give.
    Value refined;
    at(refined, "key") = key;
    at(refined, "mode") = *mode;
    for (const char* f : kRefineFields) at(refined, f) = num(*item, f);
    at(c.session.pending, "refined") = std::move(refined);
    c.changed();
    c.reply({*item, Value(true), Value("")});
}

void refineSave(Context& c) {
    int64_t key = 0;
    Value* item = equipmentArg(c, 0, &key);
    const Value& refined = c.session.pending["refined"];
    if (!item || !refined.isMap() || num(refined, "key") != key) return c.reply({Value(), Value(false), Value("refused")});
    int64_t k = refineRank(c, *item), mode = num(refined, "mode");
    int64_t values[4];
    for (size_t i = 0; i < 4; ++i) {
        auto v = c.intArg(i + 1, 0, 40 * k);
        if (!v || !drawable(num(refined, kRefineFields[i]), *v, mode, k)) {
            // The client draws anew after a refused save: the paid refine is spent.
            at(c.session.pending, "refined") = Value();
            return c.reply({*item, Value(false), Value("out of bounds")});
        }
        values[i] = *v;
    }
    for (size_t i = 0; i < 4; ++i)
        if (values[i] != 0) at(*item, kRefineFields[i]) = values[i];
    at(c.session.pending, "refined") = Value();
    c.pushItem(key);
    c.changed();
    c.reply({*item, Value(true), Value("")});
}

int64_t holePrice(const Context& c, const Value& item, int64_t hole, bool* diamonds) {
    int64_t color = c.design().equipColor(num(item, "mItemID"));
    *diamonds = hole > 1;
    static const int64_t perColor[] = {10000, 20, 50, 100};
    return color * perColor[hole - 1];
}

void openHole(Context& c) {
    int64_t key = 0;
    Value* item = equipmentArg(c, 0, &key);
    if (!item) return c.reply({Value(), Value(false), Value("no such item")});
    int64_t hole = num(*item, "mHoleCount") + 1;
    bool diamonds = false;
    if (hole > 4 || c.player.level() < 20) return c.reply({*item, Value(false), Value("refused")});
    int64_t price = holePrice(c, *item, hole, &diamonds);
    if (!c.pay(diamonds ? "mDiamond" : "mGold", price)) return c.reply({*item, Value(false), Value("refused")});
    at(*item, "mHoleCount") = hole;
    c.pushItem(key);
    c.changed();
    c.reply({*item, Value(true), Value("")});
}

void attachGem(Context& c) {
    int64_t key = 0;
    Value* item = equipmentArg(c, 0, &key);
    auto gemKey = c.intArg(1, 1, INT32_MAX);
    auto hole = c.intArg(2, 1, 4);
    Value* gem = gemKey ? c.player.item(*gemKey) : nullptr;
    if (!item || !gem || !hole || num(*gem, "mType") != 3 || num(*gem, "mItemNum") <= 0 ||
        *hole > num(*item, "mHoleCount") || (*item)["mEmbedGem"].find(*hole))
        return c.reply({item ? *item : Value(), Value(false), Value("refused")});
    int64_t gemId = num(*gem, "mItemID");
    add(*gem, "mItemNum", -1);
    Value socketed;
    at(socketed, "mItemID") = gemId;
    atKey(at(*item, "mEmbedGem"), *hole) = std::move(socketed);
    c.pushItem(*gemKey);
    c.pushItem(key);
    c.changed();
    c.reply({*item, Value(true), Value("")});
}

void detachGem(Context& c) {
    int64_t key = 0;
    Value* item = equipmentArg(c, 0, &key);
    auto hole = c.intArg(1, 1, 4);
    const Value* socketed = item && hole ? (*item)["mEmbedGem"].find(*hole) : nullptr;
    if (!socketed) return c.reply({item ? *item : Value(), Value(false), Value("该孔没有宝石")});
    int64_t gemId = num(*socketed, "mItemID");
    at(*item, "mEmbedGem").map().erase(Value::Key(*hole));
    c.pushItem(key);
    if (c.design().gemLevel(gemId) > 0) c.giveItem(3, gemId, 1);
    c.changed();
    c.reply({*item, Value(true), Value("宝石已卸下")});
}

Value* gemArg(Context& c, int64_t* key) {
    auto k = c.intArg(0, 1, INT32_MAX);
    Value* gem = k ? c.player.item(*k) : nullptr;
    if (!gem || num(*gem, "mType") != 3 || c.design().gemLevel(num(*gem, "mItemID")) <= 0) return nullptr;
    *key = *k;
    return gem;
}

// Two gems make one of the next level. From level 5 up a first try fails and raises the
// luck, which makes the next try succeed.
void upgradeGem(Context& c) {
    int64_t key = 0;
    Value* gem = gemArg(c, &key);
    Value& r = c.player.record;
    if (!gem) return c.refuse();
    int64_t gemId = num(*gem, "mItemID"), level = c.design().gemLevel(gemId), count = num(*gem, "mItemNum");
    int64_t next = c.design().gemStep(gemId, 1);
    if (!next || count < 2 || !c.pay("mGold", 2000 + level * level * 1000))
        return c.reply({Value(key), Value(count), r["mLuckyValue"], Value("升级失败")});
    int64_t luck = num(r, "mLuckyValue");
    if (level >= 5 && luck == 0) {
        at(r, "mLuckyValue") = 10;
        c.changed();
        return c.reply({Value(key), Value(count), r["mLuckyValue"], Value("升级失败，幸运值增加")});
    }
    at(r, "mLuckyValue") = 0;
    // The client sets this stack's count from the reply, so it is not pushed.
    at(*gem, "mItemNum") = count - 2;
    c.giveItem(3, next, 1);
    c.changed();
    c.reply({Value(key), Value(count - 2), r["mLuckyValue"], Value("升级成功")});
}

void decomposeGem(Context& c) {
    int64_t key = 0;
    Value* gem = gemArg(c, &key);
    if (!gem) return c.refuse();
    int64_t gemId = num(*gem, "mItemID"), count = num(*gem, "mItemNum");
    int64_t lower = c.design().gemStep(gemId, -1);
    if (!lower || count < 1) return c.reply({Value(key), Value(count)});
    at(*gem, "mItemNum") = count - 1;
    c.giveItem(3, lower, 2);
    c.changed();
    c.reply({Value(key), Value(count - 1)});
}

}  // namespace

void addBagHandlers(HandlerTable& t) {
    t.add(MSG_ID::protoSellItem, sell);
    t.add(MSG_ID::protoExpandBaggage, expandBag);
    t.add(MSG_ID::protoOpenGemBag, openGemBag);
    t.add(MSG_ID::protoOpenHuangBox, openGoldChest);
    t.add(MSG_ID::protoOpenShenMiBox, openMysteryChest);
    t.add(MSG_ID::protoSuiPianHeCheng, combineFragments);
    t.add(MSG_ID::protoEquipStar, enhance);
    t.add(MSG_ID::protoEquipXiLian, refine);
    t.add(MSG_ID::protoEquipXiLianSave, refineSave);
    t.add(MSG_ID::protoEquipgEquipHole, openHole);
    t.add(MSG_ID::protoAttachGem, attachGem);
    t.add(MSG_ID::protoDetachGem, detachGem);
    t.add(MSG_ID::protoRecruitOne, upgradeGem);
    t.add(MSG_ID::protoResloveGem, decomposeGem);
}

}  // namespace herogrid::server
