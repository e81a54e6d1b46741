// The rules that follow the client's design tables, through a real client on loopback:
// a sign-in pays the calendar row of its day, and a shop purchase, a prestige exchange or
// a guild-store purchase costs the table's price and gives the table's goods.

#include "ClientFixture.h"

#include "arenaprotocol.h"
#include "server/Player.h"
#include "server/Rules.h"

namespace {

using engine::Value;
using herogrid::server::at;
using herogrid::test::Event;
using herogrid::test::Harness;

class DesignRules : public herogrid::test::ShippedDesignClient {
protected:
    DesignRules()
        : ShippedDesignClient([](const herogrid::server::DesignTables& d) { return !d.combat().HeroInfo.empty(); },
                              {"buyer", "pw-buyer", "买家"}) {}

    // The amounts of every push `id` in `es` whose first value is `field` (money pushes).
    static std::vector<int64_t> amounts(const std::vector<Event>& es, int id, const char* field) {
        std::vector<int64_t> out;
        for (const auto& e : es)
            if (e.messageId() == id && e.values().size() >= 2 && e.values()[0] == Value(field))
                out.push_back(e.values()[1].asInt());
        return out;
    }
    // The item records of the bag pushes in `es`.
    static std::vector<Value> items(const std::vector<Event>& es) {
        std::vector<Value> out;
        for (const auto& e : es)
            if (e.messageId() == MSG_ID::protoObtainItem) out.push_back(e.values()[1]);
        return out;
    }
};

TEST_F(DesignRules, EachSignInPaysExactlyTheCalendarRowOfItsDay) {
    // Days 1 to 3 of the shipped calendar are gold, diamonds and a prop; 27 to 28 close
    // the cycle, after which nothing is paid.
    for (int64_t day : {1, 2, 3, 27, 28}) {
        SCOPED_TRACE(day);
        player().record.mSignCount = day - 1;
        auto es = send(MSG_ID::protoSign, {});
        ASSERT_EQ(Harness::replyOf(es, MSG_ID::protoSign).size(), 2u);
        EXPECT_EQ(Harness::value(es, MSG_ID::protoSign, 1), Value(day));
        const SignInInfoRow& row = *design().signIn().find(day);
        EXPECT_EQ(amounts(es, MSG_ID::protoObtainMoney, "mGold"),
                  row.GOLD ? std::vector<int64_t>{*row.GOLD} : std::vector<int64_t>{});
        EXPECT_EQ(amounts(es, MSG_ID::protoObtainMoney, "mDiamond"),
                  row.DIAMOND ? std::vector<int64_t>{*row.DIAMOND} : std::vector<int64_t>{});
        auto given = items(es);
        if (row.PROP) {
            ASSERT_EQ(given.size(), 1u);
            EXPECT_EQ(given[0]["mType"], Value(2));
            EXPECT_EQ(given[0]["mItemID"], Value(design().combat().PropInfo.find(*row.PROP)->ID));
            EXPECT_EQ(given[0]["mItemNum"], Value(*row.NUM));
        } else {
            EXPECT_TRUE(given.empty());
        }
        clock_ += 24 * 3600;
    }
    PlayerRecord before = player().record;
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoSign, {}), MSG_ID::protoSign), (kz::Args{Value(false)}));
    EXPECT_EQ(player().record, before);
}

TEST_F(DesignRules, ShopOffersAreEntriesOfTheirShopForTheLeadersLevel) {
    for (int64_t type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        Value offers = Harness::value(send(MSG_ID::protoLoadShopInfo, {Value(type)}), MSG_ID::protoLoadShopInfo, 0);
        ASSERT_EQ(offers.size(), 8u);
        for (const auto& o : offers.asList()) {
            const ShopInfoRow* row = design().combat().ShopInfo.find(o["ItemId"].asText());
            ASSERT_NE(row, nullptr) << o["ItemId"].asText();
            EXPECT_EQ(row->TYPE, type);
            EXPECT_LE(row->LEVEL_MIN, 1);
            int64_t price = o["MoneyType"].asInt() == 2 ? row->DIAMOND : row->GLOD;
            EXPECT_GT(price, 0);
        }
    }
}

// A purchase pays the entry's price in the offer's currency and gives its goods; the
// table of cases covers each shop and each of the discount shop's currencies.
TEST_F(DesignRules, APurchaseCostsTheTablesPriceAndGivesItsGoods) {
    Value discount = Harness::value(send(MSG_ID::protoLoadShopInfo, {Value(3)}), MSG_ID::protoLoadShopInfo, 0);
    ASSERT_EQ(discount.size(), 8u);
    int64_t goldOffer = 0, diamondOffer = 0;
    for (int64_t i = 1; i <= 8; ++i) (discount[i]["MoneyType"].asInt() == 2 ? diamondOffer : goldOffer) = i;
    ASSERT_GT(goldOffer, 0);
    ASSERT_GT(diamondOffer, 0);
    struct Case {
        int64_t type, position, kind;
    };
    player().record.mDiamond = 100000;
    for (const Case& c : {Case{1, 1, 1}, Case{2, 3, 2}, Case{3, goldOffer, 1}, Case{3, diamondOffer, 1}}) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.position));
        Value offer = Harness::value(send(MSG_ID::protoLoadShopInfo, {Value(c.type)}), MSG_ID::protoLoadShopInfo, 0)[c.position];
        const ShopInfoRow& row = *design().combat().ShopInfo.find(offer["ItemId"].asText());
        int64_t currency = c.type == 3 ? offer["MoneyType"].asInt() : c.type == 2 ? 2 : 1;
        const char* field = currency == 2 ? "mDiamond" : "mGold";
        int64_t PlayerRecord::*purse = currency == 2 ? &PlayerRecord::mDiamond : &PlayerRecord::mGold;
        int64_t price = currency == 2 ? row.DIAMOND : row.GLOD;
        int64_t before = player().record.*purse;
        auto es = send(MSG_ID::protoShopBuy, {Value(c.type), Value(c.position), Value(c.kind), offer["ItemId"], Value(currency)});
        EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoShopBuy), (kz::Args{Value(1)}));
        EXPECT_EQ(amounts(es, MSG_ID::protoRemoveMoney, field), std::vector<int64_t>{price});
        EXPECT_EQ(player().record.*purse, before - price);
        auto given = items(es);
        ASSERT_EQ(given.size(), 1u);
        EXPECT_EQ(given[0]["mType"], Value(c.kind));
        EXPECT_EQ(given[0]["mItemID"], Value(c.kind == 1 ? design().equipId(row.EQUIP_ID) : design().propId(row.ITEM_ID)));
    }
    // The gold shop sells each offer once.
    Value sold = Harness::value(send(MSG_ID::protoLoadShopInfo, {Value(1)}), MSG_ID::protoLoadShopInfo, 0)[1];
    EXPECT_EQ(sold["State"], Value(0));
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoShopBuy, {Value(1), Value(1), Value(1), sold["ItemId"], Value(1)}),
                               MSG_ID::protoShopBuy),
              (kz::Args{Value(0)}));
}

TEST_F(DesignRules, APurchaseThePlayerCannotAffordChangesNothing) {
    Value offer = Harness::value(send(MSG_ID::protoLoadShopInfo, {Value(1)}), MSG_ID::protoLoadShopInfo, 0)[2];
    const ShopInfoRow& row = *design().combat().ShopInfo.find(offer["ItemId"].asText());
    player().record.mGold = row.GLOD - 1;
    PlayerRecord before = player().record;
    auto es = send(MSG_ID::protoShopBuy, {Value(1), Value(2), Value(1), offer["ItemId"], Value(1)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoShopBuy), (kz::Args{Value(0)}));
    EXPECT_TRUE(items(es).empty());
    EXPECT_EQ(player().record, before);
    // Exactly the price is enough.
    player().record.mGold = row.GLOD;
    es = send(MSG_ID::protoShopBuy, {Value(1), Value(2), Value(1), offer["ItemId"], Value(1)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoShopBuy), (kz::Args{Value(1)}));
    EXPECT_EQ(player().record.mGold, 0);
}

TEST_F(DesignRules, APrestigeExchangeCostsTheEntrysPrestigeAndGivesItsGoods) {
    struct Case {
        const char* key;
        int64_t kind, itemId, price;  // the shipped entries 13 and 1
    };
    player().record.mPrestige = 1600;
    for (const Case& c : {Case{"ID_13", 2, 10, 600}, Case{"ID_1", 1, 17, 1000}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(design().combat().PvpShopInfo.find(c.key)->NEED_PRESTIGE, c.price);
        auto es = send(MSG_ID::protoDuihuanShengWang, {Value(c.key), Value(c.kind)});
        EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoDuihuanShengWang), (kz::Args{Value(c.key), Value(1)}));
        EXPECT_EQ(Harness::value(es, MSG_ID::protoRemovePrestige, 0), Value(c.price));
        auto given = items(es);
        ASSERT_EQ(given.size(), 1u);
        EXPECT_EQ(given[0]["mType"], Value(c.kind));
        EXPECT_EQ(given[0]["mItemID"], Value(c.itemId));
    }
    EXPECT_EQ(player().record.mPrestige, 0);
    // Prestige below the price: refused, nothing changed.
    PlayerRecord before = player().record;
    auto es = send(MSG_ID::protoDuihuanShengWang, {Value("ID_12"), Value(2)});
    EXPECT_EQ(Harness::replyOf(es, MSG_ID::protoDuihuanShengWang), (kz::Args{Value("ID_12"), Value(0)}));
    EXPECT_EQ(player().record, before);
}

TEST_F(DesignRules, TheGuildStoreSellsItsStockForTheEntrysPrice) {
    player().record.mLevel = 20;
    auto es = send(MSG_ID::protoCreateUnion, {Value("公会"), Value(1), Value(100), Value(1)}, true);
    ASSERT_EQ(Harness::value(es, MSG_ID::protoCreateUnion, 0), Value(1));
    player().record.mUnionShopTable = design().unionStock();
    // The player's contribution where the guild keeps it, found again after each
    // message: a change saves the whole guild list anew.
    auto mine = [&]() -> Value& {
        Value& guild = h_->server.store().shared("unions").list()[0];
        return herogrid::server::atKey(at(guild, "members"), player().userId);
    };
    const UnionStoreInfoRow& entry = *design().combat().UnionStoreInfo.find(12);  // equipment "ID_181", 1500
    auto buy = [&](int64_t entryId, int64_t kind, int64_t itemId) {
        return send(MSG_ID::protoUnionBuyItem, {Value(1), Value(entryId), Value(kind), Value(itemId)}, true);
    };
    struct Refused {
        const char* why;
        int64_t contribution, entry, kind, itemId;
    };
    for (const Refused& r : {Refused{"one point short", entry.PRICE - 1, 12, 1, 181},
                             Refused{"a piece the stock does not name", entry.PRICE, 12, 1, 182},
                             Refused{"a prop entry's wrong prop", 100000, 1, 2, 2},
                             Refused{"an entry the table lacks", 100000, 19, 1, 181}}) {
        SCOPED_TRACE(r.why);
        mine() = Value(r.contribution);
        PlayerRecord before = player().record;
        EXPECT_TRUE(items(buy(r.entry, r.kind, r.itemId)).empty());
        EXPECT_EQ(player().record, before);
    }
    mine() = Value(int64_t(entry.PRICE));
    auto given = items(buy(12, 1, 181));
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0]["mItemID"], Value(181));
    EXPECT_EQ(mine(), Value(0));
    EXPECT_EQ(player().record.mUnionShopTable.at("ID_12").number, 0);
    // Sold out now, however much contribution the player has.
    mine() = Value(100000);
    EXPECT_TRUE(items(buy(12, 1, 181)).empty());
    // A prop entry sells the prop its row names.
    given = items(buy(1, 2, 1));
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0]["mItemID"], Value(1));
    EXPECT_EQ(mine(), Value(100000 - int64_t(design().combat().UnionStoreInfo.find(1)->PRICE)));
    // A prop entry sells the prop its stock names, the one its cell shows.
    player().record.mUnionShopTable["ID_2"].itemid = "ID_3";
    EXPECT_TRUE(items(buy(2, 2, 2)).empty());
    given = items(buy(2, 2, 3));
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0]["mItemID"], Value(3));
    // The purchase tally is keyed by the entry's number, which is what the client reads.
    EXPECT_EQ(records::encode(player().record)["mUnionStoreItem"],
              Value(Value::Map{{Value::Key(int64_t(1)), Value(1)}, {Value::Key(int64_t(2)), Value(1)},
                               {Value::Key(int64_t(12)), Value(1)}}));
}

}  // namespace

namespace {

using herogrid::server::atKey;
using herogrid::server::num;

// Skill and talent upgrades follow the skill and talent rows: unlock levels, the level
// cap and the next row, gold, potions and runes of the hero's class. Each case starts
// from the new role (leader hero 1 on slot 4 with ID_1 to ID_4, unlocked from levels 1,
// 1, 10 and 20; a partner on slot 1 and one in the reserve (101); three skill potions,
// ten strength runes).
class SkillAndTalentRules : public DesignRules {
protected:
    struct Case {
        const char* name;
        std::function<void(herogrid::server::Player&)> setUp;
        int messageId;
        std::function<kz::Args(herogrid::server::Player&)> args;
        bool accepted;
    };
    // Whether the request was carried out: the upgrade's reply, or for the equip notify
    // the equipped flag of the named place.
    bool run(const Case& c) {
        herogrid::server::Player& p = player();
        p = start_;
        if (c.setUp) c.setUp(p);
        kz::Args args = c.args(p);
        Value before = p.toDocument();
        auto es = send(c.messageId, args);
        bool accepted = false;
        if (c.messageId == MSG_ID::protoSkillLevelUp) {
            accepted = Harness::replyOf(es, c.messageId).size() == 4;
        } else if (c.messageId == MSG_ID::protoTalentLevelUp) {
            accepted = Harness::value(es, c.messageId, 1) == Value(true);
        } else {
            accepted = player().skills[size_t(args[0].asInt() - 1)].equipped;
        }
        if (!accepted) {
            EXPECT_EQ(player().toDocument(), before) << "a refusal changes nothing";
        }
        return accepted;
    }
    void SetUp() override {
        DesignRules::SetUp();
        if (!HasFatalFailure()) start_ = player();
    }
    herogrid::server::Player start_;
};

Value partnerSkill(herogrid::server::Player& p, int64_t place) { return Value(p.heroByPlace(place)->skills.key); }
// The leader's skill at a place of the list, from 1.
SkillRecord& leaderSkillAt(herogrid::server::Player& p, int64_t position) { return p.skills[size_t(position - 1)]; }
void setLevel(herogrid::server::Player& p, int64_t level) { p.record.mLevel = level; }

TEST_F(SkillAndTalentRules, UpgradesAreRefusedOutsideTheRows) {
    using P = herogrid::server::Player;
    constexpr int64_t kReserve = herogrid::server::rules::kFirstReserveId;
    // The leader is named 1 wherever it stands.
    auto leaderSkill = [](int64_t position, const char* key = nullptr) {
        return [=](P& p) -> kz::Args { return {Value(1), key ? Value(key) : Value(leaderSkillAt(p, position).key), Value(4)}; };
    };
    const Case cases[] = {
        {"LeaderSkillByOne", nullptr, MSG_ID::protoSkillLevelUp, leaderSkill(1), true},
        {"TheLeadersSlotIsNoName", nullptr, MSG_ID::protoSkillLevelUp,
         [](P& p) -> kz::Args { return {Value(p.record.mPos), Value(leaderSkillAt(p, 1).key), Value(4)}; }, false},
        {"ThePartnerOnSlotOne", nullptr, MSG_ID::protoSkillLevelUp,
         [](P& p) -> kz::Args { return {Value(1), partnerSkill(p, 1), Value(4)}; }, true},
        {"ThePartnerInTheReserve", nullptr, MSG_ID::protoSkillLevelUp,
         [](P& p) -> kz::Args { return {Value(kReserve), partnerSkill(p, kReserve), Value(4)}; }, true},
        {"ALeaderSkillUnderAPartnersPlace", nullptr, MSG_ID::protoSkillLevelUp,
         [](P& p) -> kz::Args { return {Value(kReserve), Value(leaderSkillAt(p, 1).key), Value(4)}; }, false},
        {"APartnersSkillUnderAnotherPlace", nullptr, MSG_ID::protoSkillLevelUp,
         [](P& p) -> kz::Args { return {Value(kReserve), partnerSkill(p, 1), Value(4)}; }, false},
        {"LockedLeaderSkill", nullptr, MSG_ID::protoSkillLevelUp, leaderSkill(3), false},
        {"UnlockedAtItsLevel", [](P& p) { setLevel(p, 10); }, MSG_ID::protoSkillLevelUp, leaderSkill(3), true},
        {"TopLevel", [](P& p) { leaderSkillAt(p, 1).key = "ID_104"; }, MSG_ID::protoSkillLevelUp, leaderSkill(1), false},
        {"NoNextRow", [](P& p) { leaderSkillAt(p, 1).key = "ID_23"; }, MSG_ID::protoSkillLevelUp, leaderSkill(1), false},
        {"TooLittleGold", [](P& p) { p.record.mGold = 49999; }, MSG_ID::protoSkillLevelUp, leaderSkill(1),
         false},
        {"NoPotion",
         [](P& p) {
             for (auto& [k, item] : p.bag) {
                 if (item.mItemID == 4 && item.mType == 2) item.mItemNum = 0;
             }
         },
         MSG_ID::protoSkillLevelUp, leaderSkill(1), false},
        {"EquipUnlocked", nullptr, MSG_ID::protoChangeSkillState, [](P&) -> kz::Args { return {Value(2)}; }, true},
        {"EquipLocked", nullptr, MSG_ID::protoChangeSkillState, [](P&) -> kz::Args { return {Value(4)}; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c), c.accepted);
    }
}

// Reference 1 names both the leader and a partner standing on slot 1: the key the request
// carries says whose skill rises, and only that one does.
TEST_F(SkillAndTalentRules, OneWithTheKeyTellsTheLeaderFromThePartnerOnSlotOne) {
    herogrid::server::Player& p = player();
    ASSERT_NE(p.heroByPlace(1), nullptr);
    ASSERT_NE(p.record.mPos, 1) << "the new role's leader does not stand on slot 1";
    const Value leaderKey = Value(leaderSkillAt(p, 1).key);
    const Value partnerKey = partnerSkill(p, 1);
    ASSERT_NE(leaderKey, partnerKey);

    ASSERT_EQ(Harness::replyOf(send(MSG_ID::protoSkillLevelUp, {Value(1), leaderKey, Value(4)}),
                               MSG_ID::protoSkillLevelUp).size(), 4u);
    EXPECT_GT(leaderSkillAt(player(), 1).exp, 0) << "the leader's skill gained";
    EXPECT_EQ(partnerSkill(player(), 1), partnerKey);
    EXPECT_EQ(player().heroByPlace(1)->skills.exp, 0) << "the partner's did not";

    player() = start_;
    ASSERT_EQ(Harness::replyOf(send(MSG_ID::protoSkillLevelUp, {Value(1), partnerKey, Value(4)}),
                               MSG_ID::protoSkillLevelUp).size(), 4u);
    EXPECT_GT(player().heroByPlace(1)->skills.exp, 0) << "the partner's skill gained";
    EXPECT_EQ(leaderSkillAt(player(), 1).exp, 0) << "the leader's did not";
}

TEST_F(SkillAndTalentRules, TalentRaisesFollowUnlockLevelsTheTopAndTheRunes) {
    using P = herogrid::server::Player;
    // The leader's first talent set to `key`, the strength runes to `stacks`.
    auto talent = [](const char* key, std::vector<int64_t> stacks, int64_t level = 1) {
        return [=](P& p) {
            setLevel(p, level);
            p.talents.at(0).key = key;
            std::erase_if(p.bag, [](const auto& entry) { return entry.second.mItemID == 5; });
            int64_t bagKey = 9000;
            for (int64_t n : stacks)
                p.bag[bagKey++] = *ItemRecord::decode(
                    Value(Value::Map{{Value::Key("mType"), Value(2)}, {Value::Key("mItemID"), Value(5)},
                                     {Value::Key("mColor"), Value(2)}, {Value::Key("mItemNum"), Value(n)}}));
        };
    };
    auto raise = [](const char* key, int64_t rune = 5) {
        return [=](P& p) -> kz::Args { return {Value(p.record.mPos), Value(key), Value(rune)}; };
    };
    const Case cases[] = {
        {"LevelOneForOneStone", talent("ID_1", {1}), MSG_ID::protoTalentLevelUp, raise("ID_1"), true},
        {"LevelFourOverTwoStacks", talent("ID_1003", {2, 2}), MSG_ID::protoTalentLevelUp, raise("ID_1003"), true},
        {"LevelFourOneShort", talent("ID_1003", {2, 1}), MSG_ID::protoTalentLevelUp, raise("ID_1003"), false},
        {"AnotherClasssRune", talent("ID_1", {5}), MSG_ID::protoTalentLevelUp, raise("ID_1", 6), false},
        {"TopLevel", talent("ID_1009", {20}), MSG_ID::protoTalentLevelUp, raise("ID_1009"), false},
        {"LockedBelowItsLevel", talent("ID_2", {5}, 4), MSG_ID::protoTalentLevelUp, raise("ID_2"), false},
        {"UnlockedAtItsLevel", talent("ID_2", {5}, 5), MSG_ID::protoTalentLevelUp, raise("ID_2"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c), c.accepted);
    }
    // Four stones taken from two stacks of two: none left, none below 0.
    run(cases[1]);
    for (const auto& [k, item] : player().bag) {
        if (item.mItemID == 5) {
            EXPECT_EQ(item.mItemNum, 0);
        }
    }
}

}  // namespace
