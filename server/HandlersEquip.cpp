// What is done to one piece of equipment or one gem stack: enhancement, sub-attribute
// refining and its save, hole opening, socketing and unsocketing gems, gem upgrades and
// decomposition. Prices and bounds are the rules library's (src/rules/EquipPrices.h),
// so the server charges exactly what the popups show. Every refusal changes nothing.

#include "arenaprotocol.h"
#include "rules/EquipPrices.h"
#include "server/DesignTables.h"
#include "server/Handlers.h"
#include "server/Rules.h"
#include "server/Texts.h"
#include "server/World.h"

#include <string>

namespace herogrid::server {
namespace {

namespace ep = equipprices;

constexpr int64_t kHoleLevel = 20;

// An item as the replies carry it.
Value wire(const ItemRecord& item) { return records::encode(item); }

ItemRecord* equipmentArg(Context& c, size_t index, int64_t* key) {
    auto k = c.intArg(index, 1, INT32_MAX);
    ItemRecord* item = k ? c.player.item(*k) : nullptr;
    if (!item || item->mType != 1) return nullptr;
    *key = *k;
    return item;
}

// The piece's own colour and stars and its row's slot, as the client reckons the price.
int64_t enhanceCost(const Context& c, const ItemRecord& item) {
    return ep::enhanceCost(item.mColor, starsOf(item), c.design().equipSlot(item.mItemID), item.mQiangHua);
}

void enhance(Context& c) {
    int64_t key = 0;
    ItemRecord* item = equipmentArg(c, 0, &key);
    if (!item) return c.reply({c.args.empty() ? Value(0) : c.args[0], Value(false), Value(0), Value("no such item")});
    int64_t level = item->mQiangHua;
    if (level < 0 || level >= ep::kMaxQiangHua || !c.pay(kGold, enhanceCost(c, *item)))
        return c.reply({Value(key), Value(false), Value(level), Value("refused")});
    item->mQiangHua = level + 1;
    c.pushItem(key);
    c.changed();
    c.reply({Value(key), Value(true), Value(level + 1), Value("")});
}

// k of the refine figures from the piece's row; its own colour and stars without a row.
int64_t refineRank(const Context& c, const ItemRecord& item) {
    int64_t id = item.mItemID;
    if (int64_t star = c.design().equipStar(id)) return ep::refineRank(c.design().equipColor(id), star);
    return ep::refineRank(item.mColor, starsOf(item));
}

// Arguments of a save, in the order strength, intelligence, agility, endurance.
constexpr int64_t ItemRecord::*kRefineFields[] = {&ItemRecord::mLiliang, &ItemRecord::mZhili, &ItemRecord::mMinjie,
                                                   &ItemRecord::mNaili};

// The paid refines of this account, one per piece (by bag key): the mode and the values
// the draw started from. A save must match the last one paid for that piece.
Value& paidRefines(Context& c) { return at(c.session.pending, "refined"); }

void refine(Context& c) {
    int64_t key = 0;
    ItemRecord* item = equipmentArg(c, 0, &key);
    auto mode = c.intArg(2, 1, 2);
    if (!item || !mode) return c.reply({Value(), Value(false), Value("refused")});
    int64_t k = refineRank(c, *item);
    bool any = false;
    for (auto f : kRefineFields) any |= (*item).*f != 0;
    bool paid = any && (*mode == 1 ? c.pay(kGold, ep::refineGold(k)) : c.pay(kDiamond, ep::refineDiamonds(k)));
    if (!paid) return c.reply({wire(*item), Value(false), Value("refused")});
    // The draw is the client's; the server remembers what was paid for, so that a save
    // can hold only what that draw could give.
    Value refined;
    at(refined, "mode") = *mode;
    for (auto f : kRefineFields) at(refined, records::name(f)) = (*item).*f;
    atKey(paidRefines(c), key) = std::move(refined);
    c.changed();
    c.reply({wire(*item), Value(true), Value("")});
}

void refineSave(Context& c) {
    int64_t key = 0;
    ItemRecord* item = equipmentArg(c, 0, &key);
    Value& paid = paidRefines(c);
    const Value* refined = item ? paid.find(key) : nullptr;
    if (!refined || !refined->isMap()) return c.reply({item ? wire(*item) : Value(), Value(false), Value("refused")});
    int64_t k = refineRank(c, *item), mode = num(*refined, "mode");
    int64_t values[4];
    bool fits = true;
    for (size_t i = 0; i < 4 && fits; ++i) {
        auto v = c.intArg(i + 1, 0, ep::attrMax(k));
        fits = v && ep::drawable(num(*refined, records::name(kRefineFields[i])), *v, mode, k);
        if (fits) values[i] = *v;
    }
    // Either way the paid refine is spent: the client draws anew after a refused save.
    paid.map().erase(Value::Key(key));
    if (!fits) return c.reply({wire(*item), Value(false), Value("out of bounds")});
    for (size_t i = 0; i < 4; ++i)
        if (values[i] != 0) (*item).*kRefineFields[i] = values[i];
    c.pushItem(key);
    c.changed();
    c.reply({wire(*item), Value(true), Value("")});
}

void openHole(Context& c) {
    int64_t key = 0;
    ItemRecord* item = equipmentArg(c, 0, &key);
    if (!item) return c.reply({Value(), Value(false), Value("no such item")});
    int64_t hole = item->mHoleCount + 1;
    if (hole < 1 || hole > ep::kHoles || c.player.level() < kHoleLevel)
        return c.reply({wire(*item), Value(false), Value("refused")});
    int64_t price = ep::holePrice(c.design().equipColor(item->mItemID), hole);
    if (price <= 0 || !c.pay(ep::holePaidInDiamonds(hole) ? kDiamond : kGold, price))
        return c.reply({wire(*item), Value(false), Value("refused")});
    item->mHoleCount = hole;
    records::carry(*item, &ItemRecord::mHoleCount);
    c.pushItem(key);
    c.changed();
    c.reply({wire(*item), Value(true), Value("")});
}

// A gem id the design tables know, with a level a gem can have.
bool knownGem(const Context& c, int64_t gemId) { return ep::usableGemLevel(c.design().gemLevel(gemId)); }

void attachGem(Context& c) {
    int64_t key = 0;
    ItemRecord* item = equipmentArg(c, 0, &key);
    auto gemKey = c.intArg(1, 1, INT32_MAX);
    auto hole = c.intArg(2, 1, ep::kHoles);
    ItemRecord* gem = gemKey ? c.player.item(*gemKey) : nullptr;
    if (!item || !gem || !hole || gem->mType != 3 || gem->mItemNum <= 0 || !knownGem(c, gem->mItemID) ||
        *hole > item->mHoleCount || item->mEmbedGem.count(*hole))
        return c.reply({item ? wire(*item) : Value(), Value(false), Value("refused")});
    int64_t gemId = gem->mItemID;
    --gem->mItemNum;
    item->mEmbedGem[*hole] = gemId;
    // Kept when its last gem comes out again, as an empty socket list.
    records::carry(*item, &ItemRecord::mEmbedGem);
    c.pushItem(*gemKey);
    c.pushItem(key);
    c.changed();
    c.reply({wire(*item), Value(true), Value("")});
}

void detachGem(Context& c) {
    int64_t key = 0;
    ItemRecord* item = equipmentArg(c, 0, &key);
    auto hole = c.intArg(1, 1, ep::kHoles);
    auto socketed = item && hole ? item->mEmbedGem.find(*hole) : decltype(item->mEmbedGem.end()){};
    if (!item || !hole || socketed == item->mEmbedGem.end())
        return c.reply({item ? wire(*item) : Value(), Value(false), Value(servertexts::kNoGemInHole)});
    int64_t gemId = socketed->second;
    item->mEmbedGem.erase(socketed);
    c.pushItem(key);
    if (knownGem(c, gemId)) c.giveItem(3, gemId, 1);
    c.changed();
    c.reply({wire(*item), Value(true), Value(servertexts::kGemDetached)});
}

ItemRecord* gemArg(Context& c, int64_t* key) {
    auto k = c.intArg(0, 1, INT32_MAX);
    ItemRecord* gem = k ? c.player.item(*k) : nullptr;
    if (!gem || gem->mType != 3 || !knownGem(c, gem->mItemID)) return nullptr;
    *key = *k;
    return gem;
}

// Two gems make one of the next level. From level 5 up a first try fails and raises the
// luck, which makes the next try succeed.
void upgradeGem(Context& c) {
    int64_t key = 0;
    ItemRecord* gem = gemArg(c, &key);
    PlayerRecord& r = c.player.record;
    if (!gem) return c.refuse();
    int64_t gemId = gem->mItemID, level = c.design().gemLevel(gemId), count = gem->mItemNum;
    int64_t next = c.design().gemStep(gemId, 1);
    if (!next || count < 2 || !c.pay(kGold, ep::gemUpgradePrice(level)))
        return c.reply({Value(key), Value(count), Value(r.mLuckyValue), Value(servertexts::kGemUpgradeFailed)});
    int64_t luck = r.mLuckyValue;
    if (level >= 5 && luck == 0) {
        r.mLuckyValue = 10;
        c.changed();
        return c.reply({Value(key), Value(count), Value(r.mLuckyValue), Value(servertexts::kGemUpgradeFailedLuckRaised)});
    }
    r.mLuckyValue = 0;
    // The client sets this stack's count from the reply, so it is not pushed.
    gem->mItemNum = count - 2;
    c.giveItem(3, next, 1);
    c.changed();
    c.reply({Value(key), Value(count - 2), Value(r.mLuckyValue), Value(servertexts::kGemUpgraded)});
}

void decomposeGem(Context& c) {
    int64_t key = 0;
    ItemRecord* gem = gemArg(c, &key);
    if (!gem) return c.refuse();
    int64_t gemId = gem->mItemID, count = gem->mItemNum;
    int64_t lower = c.design().gemStep(gemId, -1);
    if (!lower || count < 1) return c.reply({Value(key), Value(count)});
    gem->mItemNum = count - 1;
    c.giveItem(3, lower, 2);
    c.changed();
    c.reply({Value(key), Value(count - 1)});
}

}  // namespace

void addEquipHandlers(HandlerTable& t) {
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
