// The stand-in server's hero messages as the line-up screens send them: a purchase paid in
// gold (its refusal the lone false, its money push before the reply), training against the
// leader's level and the top level, and the equipment moves checked for ownership, class
// and one piece per slot.

#include "Harness.h"

#include "arenaprotocol.h"
#include "rules/Campaign.h"
#include "server/Doc.h"
#include "server/Rules.h"

namespace {

using engine::Value;
using herogrid::test::Event;
using herogrid::test::Harness;
using herogrid::server::at;
using herogrid::server::atKey;
using herogrid::server::num;
namespace rules = herogrid::server::rules;

// Each test starts with a role already entered on an in-process server that has the shipped design
// tables loaded. Tests send real client messages, but set up levels, gold and items by writing
// straight into the server's player record, then read the outcome from the replies or from that
// same record.
class HeroHandlers : public testing::Test {
protected:
    // The login events are kept because the roster of owned and unowned heroes arrives among them,
    // and the tests pick their hero ids from it.
    void SetUp() override { login_ = h_.enterNewRole("hero", "pw-hero", "英雄", 1); }

    // Takes the first player in the store, which is the right one because the fixture registers a
    // single account. The store must not be empty here.
    herogrid::server::Player& player() {
        int64_t id = h_.server.store().players().begin()->first;
        return *h_.server.store().player(id);
    }
    HeroRecord* heroById(int64_t heroId) { return player().heroByHeroId(heroId); }
    std::vector<Event> send(int id, kz::Args values) { return h_.request(id, std::move(values)); }
    // Puts an item straight into the bag without a message and returns its bag key, which is what
    // equipment messages name. Advancing nextBagKey keeps pieces made in a row from overwriting
    // each other.
    int64_t piece(int64_t itemId, int64_t wearer = 0) {
        auto& p = player();
        Value item;
        at(item, "mType") = 1;
        at(item, "mItemID") = itemId;
        at(item, "mID") = wearer;
        at(item, "mColor") = 1;
        int64_t key = p.nextBagKey++;
        p.bag[key] = *ItemRecord::decode(item);
        return key;
    }
    // Gives the hero id wearing the piece, or 0 when it is unworn. The key must exist in the bag.
    int64_t wearerOf(int64_t key) { return player().item(key)->mID; }

    // With the shipped design tables, so classes and slots are the real ones.
    static herogrid::server::ServerOptions withDesign(int64_t* clock) {
        auto o = Harness::ephemeral(clock);
        o.designFolder = Harness::shippedDesignFolder();
        return o;
    }
    // Must stay declared before h_: the server options hold a pointer to it, so it has to be
    // initialised first and destroyed last.
    int64_t clock_ = 1700000000;
    Harness h_{withDesign(&clock_)};
    std::vector<Event> login_;
};

TEST_F(HeroHandlers, APurchaseIsPaidAndARefusalIsTheLoneFalse) {
    Value roster = Harness::value(login_, MSG_ID::protoLoadGeneral, 0);
    int64_t notOwned = roster["NoHave"][1]["heroid"].asInt();
    auto es = send(MSG_ID::protoAddGeneral, {Value(notOwned)});
    ASSERT_FALSE(es.empty());
    EXPECT_EQ(es.back().messageId(), MSG_ID::protoAddGeneral) << "the money push comes before the reply";
    EXPECT_GT(Harness::value(es, MSG_ID::protoAddGeneral, 0).asInt(), 100);
    // By now notOwned has been bought, so it stands for a duplicate purchase, and hero 1 is the
    // one chosen at role creation. Gold is compared around each request, so a refusal that still
    // charged would fail.
    for (Value hero : {Value(notOwned), Value(1), Value(99999), Value("x")}) {
        SCOPED_TRACE(hero.isText() ? hero.asText() : std::to_string(hero.asInt()));
        int64_t gold = player().record.mGold;
        EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoAddGeneral, {hero}), MSG_ID::protoAddGeneral), (kz::Args{Value(false)}));
        EXPECT_EQ(player().record.mGold, gold);
    }
    // Too little gold.
    int64_t another = roster["NoHave"][2]["heroid"].asInt();
    // This hero is still unbought, so the empty purse is the reason left for refusing.
    player().record.mGold = 0;
    EXPECT_EQ(Harness::replyOf(send(MSG_ID::protoAddGeneral, {Value(another)}), MSG_ID::protoAddGeneral), (kz::Args{Value(false)}));
    // An unbought hero still has a record, with id 0.
    EXPECT_EQ(heroById(another)->id, 0);
}

TEST_F(HeroHandlers, TrainingStopsAtTheLeadersLevelAndAtTheTop) {
    Value roster = Harness::value(login_, MSG_ID::protoLoadGeneral, 0);
    int64_t heroId = roster["HaveGetGenral"][1]["heroid"].asInt();
    HeroRecord* hero = heroById(heroId);
    ASSERT_NE(hero, nullptr);
    // Training names the hero by this record id, not by its hero id.
    int64_t place = hero->id;
    struct Case {
        const char* name;
        int64_t leader, level;
        bool trains;
    } cases[] = {
        {"BelowTheLeader", 30, 10, true},
        {"AtTheLeadersLevel", 30, 30, false},
        {"AtTheTop", campaign::kMaxLevel, campaign::kMaxLevel, false},
        {"OneBelowTheTop", campaign::kMaxLevel, campaign::kMaxLevel - 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player().record.mLevel = c.leader;
        heroById(heroId)->Level = c.level;
        // Clears what a previous case's training added, so each case starts from the bare level.
        heroById(heroId)->Exp = 0;
        auto reply = Harness::replyOf(send(MSG_ID::protoGeneralTrain, {Value(1), Value(place)}), MSG_ID::protoGeneralTrain);
        if (c.trains) {
            ASSERT_EQ(reply.size(), 3u);
            // Weighs level and progress together so that a level gain passes even if progress
            // falls back to 0: from level 10 the sum must exceed 1000, and level 11 with 0 gives
            // 1100.
            EXPECT_GT(reply[1].asInt() + 100 * reply[2].asInt(), 100 * c.level);
            EXPECT_LE(reply[2].asInt(), campaign::kMaxLevel);
        } else {
            EXPECT_EQ(reply, (kz::Args{Value(false)}));
        }
    }
}

TEST_F(HeroHandlers, EquipmentMovesAreCheckedForOwnerClassAndSlot) {
    Value roster = Harness::value(login_, MSG_ID::protoLoadGeneral, 0);
    int64_t notOwned = roster["NoHave"][1]["heroid"].asInt();
    int64_t sword = piece(1), bow = piece(3), second = piece(19), anyClass = piece(10001);
    send(MSG_ID::protoChangeItemPos, {Value(sword), Value(1)});
    EXPECT_EQ(wearerOf(sword), 1);
    send(MSG_ID::protoChangeItemPos, {Value(bow), Value(1)});
    EXPECT_EQ(wearerOf(bow), 0) << "a bow does not suit a strength hero";
    // A piece that suits any class is used so that class cannot be what refuses it, leaving
    // ownership as the cause.
    send(MSG_ID::protoChangeItemPos, {Value(anyClass), Value(notOwned)});
    EXPECT_EQ(wearerOf(anyClass), 0) << "a hero not bought wears nothing";
    // The new piece displaces the worn sword instead of being refused, and the sword stays in the
    // bag unworn.
    send(MSG_ID::protoChangeItemPos, {Value(second), Value(1)});
    EXPECT_EQ(wearerOf(second), 1);
    EXPECT_EQ(wearerOf(sword), 0) << "one piece per slot";
    // Hero id 0 as the target takes the piece off.
    send(MSG_ID::protoChangeItemPos, {Value(second), Value(0)});
    EXPECT_EQ(wearerOf(second), 0);
}

}  // namespace
