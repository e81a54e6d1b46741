// Smelting and forging, and the shops (gold, diamond, discount; the black market only
// loads). A forge costs what the client's forge view shows (the rules library's EquipPrices.h).

#include "arenaprotocol.h"
#include "rules/EquipPrices.h"
#include "rules/ShopRules.h"
#include "rules/Tasks.h"
#include "server/DesignTables.h"
#include "server/Handlers.h"
#include "server/Rules.h"

namespace herogrid::server {
namespace {

constexpr int64_t kShopRefreshDiamonds = 100;
constexpr size_t kShopOffers = 8;
constexpr size_t kSmeltsForAYield = 3;
// The status of a forge reply: 0 forged, else the code of the reason.
constexpr int64_t kForged = 0;
constexpr int64_t kForgeTooDear = 612;

// The offers follow a counter, so a refresh gives different goods and a replay the same.
int64_t nextRoll(Player& p) {
    StoredShops& shops = p.shop ? *p.shop : p.shop.emplace();
    return ++shops.roll;
}

void smelt(Context& c) {
    if (c.args.empty() || !c.args[0].isList()) return c.refuse();
    const auto& keys = c.args[0].asList();
    auto count = c.intArg(1, 1, 6);
    if (keys.empty() || keys.size() > 6 || !count || size_t(*count) != keys.size()) return c.refuse();
    std::vector<int64_t> chosen;
    for (const auto& k : keys) {
        auto key = k.toInt();
        const ItemRecord* item = key ? c.player.item(*key) : nullptr;
        if (!item || item->mType != 1 || item->mID != 0) return c.refuse();
        for (int64_t other : chosen)
            if (other == *key) return c.refuse();
        chosen.push_back(*key);
    }
    // Each piece leaves the bag for good, its gems with it, and pays its smelting value.
    // Three or more at once yield one piece back: the equipment of the smelted piece of
    // the lowest colour among those smelting may give (never an orange one), so three
    // orange pieces give nothing back.
    int64_t value = 0;
    int64_t yieldId = 0, yieldColor = 0;
    for (int64_t key : chosen) {
        const ItemRecord& piece = *c.player.item(key);
        value += 100 * piece.mColor;
        int64_t id = piece.mItemID;
        int64_t color = c.design().equipColor(id);
        if (c.design().smeltingGives(id) && (yieldId == 0 || color < yieldColor)) yieldId = id, yieldColor = color;
        c.player.bag.erase(key);
    }
    Value yields = Value(Value::List{});
    if (chosen.size() >= kSmeltsForAYield && yieldId > 0) {
        c.giveItem(1, yieldId);
        yields.push(Value(Value::List{Value(yieldId), Value(yieldColor)}));
    }
    int64_t total = c.player.record.mRonglian += value;
    c.countDaily(rules::DailyAction::SmeltedPiece, int64_t(chosen.size()));
    c.changed();
    c.reply({Value(total), std::move(yields)});
}

// An offer is an item record as the bag keeps it, with the smelting value it is worth,
// carrying the rolls it has (a zero roll included) and no more, as the forge shows it.
ItemRecord forgeOffer(Context& c, int64_t type) {
    int64_t roll = nextRoll(c.player);
    ItemRecord o;
    if (type == 3) {
        o.mType = 2;
        o.mItemID = tasks::kSkillPotion;
        o.mColor = 4;
        o.mItemNum = 1 + roll % 3;
        records::carry(o, &ItemRecord::mItemNum);
    } else {
        o.mType = 1;
        o.mItemID = (roll * 7 + type * 13) % 30 + 1;
        o.mColor = type == 1 ? 1 + roll % 3 : 3 + roll % 3;
        o.mItemNum = 1;
        o.mLiliang = 5 * type + roll % 5;
        o.mMinjie = roll % 2 ? 3 * type : 0;
        o.mZhili = 0;
        o.mNaili = 2 * type;
        records::carry(o, &ItemRecord::mItemNum, &ItemRecord::mLiliang, &ItemRecord::mMinjie, &ItemRecord::mZhili,
                       &ItemRecord::mNaili);
    }
    o.mRonglian = 100 * o.mColor;
    return o;
}

std::vector<ItemRecord>& forgeTable(Context& c) {
    std::vector<ItemRecord>& t = c.player.forgeOffers;
    if (t.size() != 3) {
        t.clear();
        for (int64_t type = 1; type <= 3; ++type) t.push_back(forgeOffer(c, type));
        c.changed();
    }
    return t;
}

void forgeLoad(Context& c) { c.reply({records::encode(forgeTable(c)), Value(c.player.record.mEquipRefresh)}); }

void forgeRefresh(Context& c) {
    auto type = c.intArg(0, 1, 3);
    if (!type || c.player.record.mEquipRefresh <= 0) return c.refuse();
    --c.player.record.mEquipRefresh;
    // The new offer is dealt before a missing table is, as the counter has always run.
    forgeTable(c)[size_t(*type - 1)] = forgeOffer(c, *type);
    c.changed();
    c.reply({records::encode(forgeTable(c)[size_t(*type - 1)])});
}

void forge(Context& c) {
    auto type = c.intArg(0, 1, 3);
    if (!type) return c.refuse();
    const ItemRecord offer = forgeTable(c)[size_t(*type - 1)];
    const int64_t ownCost = offer.mRonglian.value_or(0);
    int64_t cost = equipprices::forgeCost(*type, ownCost);
    int64_t have = c.player.record.mRonglian;
    if (cost > have) return c.reply({records::encode(offer), Value(*type), Value(have), Value(kForgeTooDear)});
    c.player.record.mRonglian = have - cost;
    if (*type == 3) {
        c.giveItem(2, offer.mItemID, offer.mItemNum);
    } else {
        PieceRolls rolls{.strength = offer.mLiliang,
                         .intelligence = offer.mZhili,
                         .agility = offer.mMinjie,
                         .endurance = offer.mNaili};
        c.giveEquipment(equipmentPiece(offer.mItemID, offer.mColor, rolls, ownCost));
    }
    forgeTable(c)[size_t(*type - 1)] = forgeOffer(c, *type);
    c.changed();
    c.reply({records::encode(forgeTable(c)[size_t(*type - 1)]), Value(*type), Value(have - cost), Value(kForged)});
}

// Offers are ShopInfo entries of the shop's own type and the leader's level range, taken
// in turn from a point the roll moves, so a refresh gives other goods and a replay the
// same. The goods and prices are the entry's, as the shop screens draw them.
std::vector<ShopOfferRecord> shopOffers(Context& c, int64_t type) {
    int64_t roll = nextRoll(c.player);
    auto goods = c.design().shopGoods(type, c.player.level());
    std::vector<ShopOfferRecord> offers;
    for (size_t i = 0; i < kShopOffers && i < goods.size(); ++i) {
        const ShopInfoRow& row = *goods[size_t(roll * 5 + int64_t(i)) % goods.size()];
        int64_t money = type == store::kDiamondShop ? store::kDiamonds : store::kGold;
        // The discount shop alternates its currencies, keeping to one the entry has a price in.
        if (type == store::kDiscountShop)
            money = (i % 2 == 1 && row.DIAMOND > 0) || row.GLOD <= 0 ? store::kDiamonds : store::kGold;
        offers.push_back(ShopOfferRecord{rowKey(row.ID), type == store::kGoldShop ? 1 : 5, money});
    }
    return offers;
}

// Saved offers that name no entry of their shop (the table changed since) are drawn anew.
bool offersFit(Context& c, int64_t type, const std::optional<std::vector<ShopOfferRecord>>& offers) {
    if (!offers) return false;
    for (const auto& o : *offers) {
        const ShopInfoRow* row = c.design().combat().ShopInfo.find(o.ItemId);
        if (!row || row->TYPE != type) return false;
    }
    return true;
}

std::vector<ShopOfferRecord>& shop(Context& c, int64_t type) {
    StoredShops& shops = c.player.shop ? *c.player.shop : c.player.shop.emplace();
    std::optional<std::vector<ShopOfferRecord>>& offers = shops.offers(type);
    if (!offersFit(c, type, offers)) {
        offers = shopOffers(c, type);
        c.changed();
    }
    return *offers;
}

void loadShop(Context& c) {
    auto type = c.intArg(0, store::kGoldShop, store::kBlackMarket);
    if (!type) return c.refuse();
    if (*type == store::kBlackMarket) return c.reply({Value(Value::List{})});
    c.reply({records::encode(shop(c, *type))});
}

void refreshShop(Context& c, int64_t type) {
    auto arg = c.intArg(0, type, type);
    if (!arg || c.player.record.mCleanShopDatetimes <= 0 ||
        c.design().shopGoods(type, c.player.level()).empty() || !c.pay(kDiamond, kShopRefreshDiamonds))
        return c.refuse();
    --c.player.record.mCleanShopDatetimes;
    shop(c, type) = shopOffers(c, type);
    c.countDaily(rules::DailyAction::ShopRefresh);
    c.changed();
    c.reply({records::encode(shop(c, type))});
}

void refreshGoldShop(Context& c) { refreshShop(c, store::kGoldShop); }
void refreshDiscountShop(Context& c) { refreshShop(c, store::kDiscountShop); }

// A purchase costs the entry's price in the offer's currency (GLOD or DIAMOND) and gives
// the entry's goods, the very figures the shop showed.
void buy(Context& c) {
    auto type = c.intArg(0, store::kGoldShop, store::kDiscountShop);
    auto position = c.intArg(1, 1, int64_t(kShopOffers));
    auto kind = c.intArg(2, 1, 2);
    auto itemKey = c.textArg(3, 16);
    auto currency = c.intArg(4, store::kGold, store::kDiamonds);
    if (!type || !position || !kind || !itemKey || !currency) return c.reply({Value(0)});
    std::vector<ShopOfferRecord>& offers = shop(c, *type);
    if (*position > int64_t(offers.size())) return c.reply({Value(0)});
    ShopOfferRecord& offer = offers[size_t(*position - 1)];
    int64_t expectedKind = *type == store::kDiamondShop ? 2 : 1;
    int64_t expectedCurrency = *type == store::kDiscountShop ? offer.MoneyType
                               : int64_t(*type == store::kDiamondShop ? store::kDiamonds : store::kGold);
    const ShopInfoRow* row = c.design().combat().ShopInfo.find(*itemKey);
    if (!row || offer.ItemId != *itemKey || *kind != expectedKind || *currency != expectedCurrency || offer.State <= 0)
        return c.reply({Value(0)});
    int64_t goods = *kind == 1 ? c.design().equipId(row->EQUIP_ID) : c.design().propId(row->ITEM_ID);
    int64_t price = *currency == store::kDiamonds ? row->DIAMOND : row->GLOD;
    if (goods <= 0 || !c.pay(*currency == store::kDiamonds ? kDiamond : kGold, price)) return c.reply({Value(0)});
    offer.State = *type == store::kGoldShop ? 0 : offer.State - 1;
    c.giveItem(*kind, goods);
    c.changed();
    c.reply({Value(1)});
}

}  // namespace

void renewBlackMarket(Player& p, int64_t now) {
    if (now - p.record.mBlackMarketTime < rules::kBlackMarketEvery) return;
    // Dated a second back, so the login push that follows finds the merchant already there
    // for the hour to come.
    p.record.mBlackMarketTime = now - 1;
}

void addShopHandlers(HandlerTable& t) {
    t.add(MSG_ID::protoRongLian, smelt);
    t.add(MSG_ID::protoEquipForgeGet, forgeLoad);
    t.add(MSG_ID::protoEquipRefresh, forgeRefresh);
    t.add(MSG_ID::protoEquipForge, forge);
    t.add(MSG_ID::protoLoadShopInfo, loadShop);
    t.add(MSG_ID::protoUpDateJinBiShop, refreshGoldShop);
    t.add(MSG_ID::protoUpDateZheKouShop, refreshDiscountShop);
    t.add(MSG_ID::protoShopBuy, buy);
}

}  // namespace herogrid::server
