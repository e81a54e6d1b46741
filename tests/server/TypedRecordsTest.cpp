// The records the server keeps typed, in the client's own record types: a document saved
// before they were typed loads into them and is saved back in the same shape, and a
// stored record the client's checked reader would drop is dropped here too, alone. The
// shops' and the forge's offers likewise, a saved shop or forge table that does not read
// left to be dealt anew.

#include "Harness.h"

#include "server/DesignTables.h"
#include "server/Player.h"

#include <gtest/gtest.h>

namespace {

using engine::Value;
using herogrid::server::at;
using herogrid::server::Player;
using herogrid::test::LogCapture;

// A player document as the server wrote it while it kept its records as plain documents:
// integer keys marked; a leader with an equipped skill, partners whose one skill carries
// no equipped flag, a piece with a socketed gem, one whose last gem came out again, a
// prop stack without stars or holes, the campaign by chapter as lists, dates kept as plain
// numbers (0 before the first donation), a counted daily task, a claimable one and an
// achievement.
constexpr const char* kSavedBefore = R"({"userId": 10001, "hasRole": true, "arenaRank": 3, "capacity": 50,
    "day": "20240601", "forgeOffers": null, "lastSeen": 1717243200, "mails": [], "nextBagKey": 4,
    "nextMailIndex": 1, "pendingIdle": null, "shop": null,
    "record": {"mRoleName": "安", "mEntityID": 10001, "mFraction": 1, "mLevel": 3, "mExp": 20, "mVIPLevel": 0,
        "mPos": 5, "mGold": 1200, "mDiamond": 30, "mPrestige": 4, "mLiveness": 10,
        "mTaskBox": [true, false, false, false], "mSignDate": 20240601, "mSignCount": 1,
        "mMapData": {"bigMapId": 1, "smallMapId": 3,
            "star": [[3, 1, 0, 0, 0, 0, 0, 0, 0, 0], [0, 0, 0, 0, 0, 0, 0, 0, 0, 0]],
            "box": [[false, false, false], [false, false, false]],
            "times": [[4, 5, 5, 5, 5, 5, 5, 5, 5, 5], [5, 5, 5, 5, 5, 5, 5, 5, 5, 5]]},
        "mSaoDang": 0, "mMaxSaoDang": 3, "mCurTiaoZhanID": 1, "mCurMaxTiaoZhanID": 1, "mTiaoZhan": 2,
        "mPvpDekaronNum": 5, "mPvpDekaronCount": 2, "mPvpBuyItemCount": {"ID_1": 1, "ID_12": 0},
        "mRonglian": 0, "mEquipRefresh": 3, "mLuckyValue": 0, "mCleanShopDatetimes": 2, "mBlackMarketTime": 0,
        "mUnionID": 1, "mUnionName": "公会", "mUnionContribution": 10, "mUnionContributeDate": 0,
        "mUnionShopTable": {"ID_1": {"itemid": "ID_4", "number": 2}}, "mUnionStoreItem": {"#1": 1},
        "mUnionFightMap": [{"mMapID": 2, "mCount": 1}]},
    "skills": [["ID_1", 0, true], ["ID_2", 30, false]],
    "talents": [["ID_1"], ["ID_3"]],
    "heroes": [{"id": 5, "heroid": 11, "Level": 3, "Exp": 40, "skills": ["ID_18", 0], "talent": [["ID_5"]]},
               {"id": 0, "heroid": 12, "Level": 1, "Exp": 0, "skills": ["ID_19", 0], "talent": []}],
    "bag": {"#1": {"mType": 1, "mItemID": 7, "mID": 1, "mColor": 2, "mStar": 2, "mQiangHua": 1, "mHoleCount": 1,
                   "mEmbedGem": {"#1": {"mItemID": 16}}, "mLiliang": 5, "mMinjie": 0, "mZhili": 0, "mNaili": 3,
                   "mItemNum": 1, "mBind": 0, "mLock": 0, "mItemNumber": 1, "mRonglian": 10},
            "#2": {"mType": 1, "mItemID": 8, "mID": 0, "mColor": 1, "mStar": 1, "mQiangHua": 0, "mHoleCount": 1,
                   "mEmbedGem": {}, "mLiliang": 0, "mMinjie": 2, "mZhili": 0, "mNaili": 0,
                   "mItemNum": 1, "mBind": 0, "mLock": 0, "mItemNumber": 1, "mRonglian": 10},
            "#3": {"mType": 2, "mItemID": 4, "mID": 0, "mColor": 2, "mItemNum": 3, "mBind": 0, "mLock": 0}},
    "tasks": {"#1": {"mTaskState": 1, "mProgress": 2}, "#2": {"mTaskState": 2}, "#100": {"mTaskState": 3}}})";

Value document(const char* text) {
    auto doc = Value::fromJson(text, nullptr, true);
    EXPECT_TRUE(doc) << text;
    return doc.value_or(Value());
}

TEST(TypedRecords, TasksSavedAsDocumentsLoadTypedAndSaveInTheSameShape) {
    const Value before = document(kSavedBefore);
    auto p = Player::fromDocument(before);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->tasks.size(), 3u);
    EXPECT_EQ(p->tasks.at(1).mTaskState, TaskRecord::kInProgress);
    EXPECT_EQ(p->tasks.at(1).mProgress, 2);
    EXPECT_EQ(p->tasks.at(2).mTaskState, TaskRecord::kClaimable);
    EXPECT_EQ(p->tasks.at(2).mProgress, std::nullopt);
    EXPECT_EQ(p->tasks.at(100).mTaskState, TaskRecord::kClaimed);
    // Saved again, both ways the store writes it, the tasks read as they were written.
    EXPECT_EQ(p->toDocument()["tasks"], before["tasks"]);
    auto saved = Value::fromJson(p->documentText(), nullptr, true);
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["tasks"], before["tasks"]);
}

TEST(TypedRecords, AStoredTaskTheClientWouldDropIsDroppedAloneWithALogLine) {
    LogCapture log;
    Value doc = document(kSavedBefore);
    doc.map()[Value::Key(std::string("tasks"))] = document(
        R"({"#1": {"mTaskState": 9}, "#2": {"mTaskState": 2}, "#3": {"mTaskState": "two"}, "#4": {}})");
    auto p = Player::fromDocument(doc);
    ASSERT_TRUE(p) << "the player still loads";
    ASSERT_EQ(p->tasks.size(), 1u);
    EXPECT_EQ(p->tasks.at(2).mTaskState, TaskRecord::kClaimable);
    for (const char* dropped : {"task 1 dropped", "task 3 dropped", "task 4 dropped"})
        EXPECT_TRUE(log.contains(dropped)) << dropped << "\n" << log.all();
}

// Every record the server keeps typed comes back out of the saved document as it went
// in, through both ways the store writes it.
TEST(TypedRecords, ASavedDocumentLoadsTypedAndSavesBackAsItWas) {
    const Value before = document(kSavedBefore);
    auto p = Player::fromDocument(before);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->record.mMapData.starAt(1, 2), 1);
    EXPECT_EQ(p->record.mUnionContributeDate, "0");
    EXPECT_TRUE(p->skills.at(0).equipped);
    EXPECT_EQ(p->heroes.at(0).skills, (SkillRecord{"ID_18", 0, false}));
    EXPECT_EQ(p->bag.at(1).mEmbedGem, (std::map<int64_t, int64_t>{{1, 16}}));
    EXPECT_EQ(p->toDocument(), before);
    auto saved = Value::fromJson(p->documentText(), nullptr, true);
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, before);
    for (const char* part : {"record", "skills", "talents", "heroes", "bag"})
        EXPECT_EQ((*saved)[part], before[part]) << part;
}

// What the server makes itself, a new role, saves, loads and saves again the same.
TEST(TypedRecords, ANewRoleSavesAndLoadsBackTheSame) {
    const auto& design = herogrid::test::Harness::shippedDesign();
    ASSERT_EQ(herogrid::test::Harness::shippedDesignProblem(), "");
    Player made = herogrid::server::newRole(10001, "安", 1, "20240601", 1717243200, design);
    const std::string text = made.documentText();
    auto doc = Value::fromJson(text, nullptr, true);
    ASSERT_TRUE(doc);
    auto loaded = Player::fromDocument(*doc);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->documentText(), text);
    // A partner's skill has no equipped flag, a prop no stars; the leader's skills have one.
    const Value& saved = *doc;
    EXPECT_EQ(saved["heroes"][1]["skills"].size(), 2u);
    EXPECT_EQ(saved["skills"][1].size(), 3u);
    for (const auto& [key, item] : saved["bag"].asMap())
        EXPECT_EQ(item.find("mStar") != nullptr, item["mType"] == Value(1)) << item.toString();
}

// A stored record the client would refuse as a whole leaves the player unread (the store
// then keeps its row as it is) instead of being played, and saved, without it.
TEST(TypedRecords, ARecordTheClientWouldRefuseLeavesThePlayerUnread) {
    LogCapture log;
    for (const char* part : {"record", "skills"}) {
        Value doc = document(kSavedBefore);
        doc.map()[Value::Key(std::string(part))] = document(R"([["ID_1", -5, true]])");
        EXPECT_FALSE(Player::fromDocument(doc)) << part;
    }
    Value doc = document(kSavedBefore);
    doc.map()[Value::Key(std::string("record"))].set("mGold", Value(-1));
    EXPECT_FALSE(Player::fromDocument(doc));
    EXPECT_TRUE(log.contains("mGold")) << log.all();
}

// A player as the server saved it with the gold and discount shops dealt (the diamond
// shop never opened) and a forge table: an equipment offer with a zero agility and
// intelligence roll, one with every roll, and the prop offer, which has no rolls at all.
constexpr const char* kSavedOffers = R"({"userId": 10001, "hasRole": false, "arenaRank": 0, "capacity": 50,
    "day": "20240601", "lastSeen": 1717243200, "mails": [], "nextBagKey": 1, "nextMailIndex": 1,
    "pendingIdle": null, "record": null, "skills": [], "talents": [], "heroes": [], "bag": {}, "tasks": {},
    "forgeOffers": [
        {"mType": 1, "mItemID": 21, "mColor": 2, "mItemNum": 1, "mLiliang": 7, "mMinjie": 0, "mZhili": 0,
         "mNaili": 2, "mRonglian": 200},
        {"mType": 1, "mItemID": 4, "mColor": 5, "mItemNum": 1, "mLiliang": 12, "mMinjie": 6, "mZhili": 0,
         "mNaili": 4, "mRonglian": 500},
        {"mType": 2, "mItemID": 30, "mColor": 4, "mItemNum": 2, "mRonglian": 400}],
    "shop": {"roll": 17,
        "shop1": [{"ItemId": "ID_3", "State": 1, "MoneyType": 1}, {"ItemId": "ID_5", "State": 0, "MoneyType": 1}],
        "shop3": [{"ItemId": "ID_41", "State": 5, "MoneyType": 2}, {"ItemId": "ID_42", "State": 4, "MoneyType": 1}]}})";

TEST(TypedRecords, ShopAndForgeOffersSavedAsDocumentsLoadTypedAndSaveInTheSameShape) {
    const Value before = document(kSavedOffers);
    auto p = Player::fromDocument(before);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->shop);
    EXPECT_EQ(p->shop->roll, 17);
    ASSERT_TRUE(p->shop->shop1);
    EXPECT_EQ(p->shop->shop1->at(1), (ShopOfferRecord{"ID_5", 0, 1}));
    EXPECT_FALSE(p->shop->shop2);
    ASSERT_EQ(p->forgeOffers.size(), 3u);
    EXPECT_EQ(p->forgeOffers[0].mMinjie, 0);
    EXPECT_EQ(p->forgeOffers[2].mRonglian, 400);
    auto saved = Value::fromJson(p->documentText(), nullptr, true);
    ASSERT_TRUE(saved);
    for (const char* part : {"shop", "forgeOffers"}) {
        EXPECT_EQ(p->toDocument()[part], before[part]) << part;
        EXPECT_EQ((*saved)[part], before[part]) << part;
    }

    // A player who never opened a shop or the forge saves neither.
    Value fresh = before;
    at(fresh, "shop") = Value();
    at(fresh, "forgeOffers") = Value();
    auto none = Player::fromDocument(fresh);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->shop);
    EXPECT_TRUE(none->forgeOffers.empty());
    EXPECT_TRUE(none->toDocument()["shop"].isNil());
    EXPECT_TRUE(none->toDocument()["forgeOffers"].isNil());
}

// A shop whose saved offers do not read is dealt anew when next opened, and the count the
// offers follow and the other shops stay; a forge table is read whole or dealt anew.
TEST(TypedRecords, SavedOffersThatDoNotReadAreLeftToBeDealtAnewAlone) {
    struct Case {
        const char* what;
        const char* shop1;
    };
    const Case cases[] = {
        {"an offer without its goods key", R"([{"State": 1, "MoneyType": 1}])"},
        {"an empty goods key", R"([{"ItemId": "", "State": 1, "MoneyType": 1}])"},
        {"a stock below 0", R"([{"ItemId": "ID_3", "State": -1, "MoneyType": 1}])"},
        {"a stock that is a text", R"([{"ItemId": "ID_3", "State": "many", "MoneyType": 1}])"},
        {"an offer that is no record", R"([{"ItemId": "ID_3", "State": 1, "MoneyType": 1}, 7])"},
        {"offers that are no list", R"("ID_3")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value doc = document(kSavedOffers);
        at(at(doc, "shop"), "shop1") = document(c.shop1);
        auto p = Player::fromDocument(doc);
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->shop);
        EXPECT_FALSE(p->shop->shop1);
        EXPECT_EQ(p->shop->roll, 17);
        ASSERT_TRUE(p->shop->shop3);
        EXPECT_EQ(p->shop->shop3->size(), 2u);
    }

    const char* badTables[] = {
        R"([{"mType": 1, "mItemID": 21, "mColor": 9, "mRonglian": 200}, {"mType": 2, "mItemID": 30, "mColor": 4,
            "mItemNum": 2}, {"mType": 2, "mItemID": 30, "mColor": 4, "mItemNum": 2}])",
        R"([{"mType": 2, "mItemID": 30, "mColor": 4, "mItemNum": 2}])",
        R"({"mType": 2})",
    };
    for (const char* table : badTables) {
        SCOPED_TRACE(table);
        LogCapture log;
        Value doc = document(kSavedOffers);
        at(doc, "forgeOffers") = document(table);
        auto p = Player::fromDocument(doc);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->forgeOffers.empty());
        EXPECT_TRUE(log.contains("saved forge table that does not read")) << log.all();
        ASSERT_TRUE(p->shop && p->shop->shop1);
    }
}

}  // namespace
