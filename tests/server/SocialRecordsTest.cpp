// The server's mails, waiting idle result and guilds kept typed: documents saved while
// they were plain documents load into the records and are saved back in the very same
// shape, and a stored record the checked reader refuses costs nothing beside it (a mail
// is dropped alone, a guild's place is kept as stored so no later guild moves).

#include "Harness.h"

#include "arenaprotocol.h"
#include "server/Player.h"
#include "server/SocialDocs.h"

#include <gtest/gtest.h>

namespace {

using engine::Value;
using herogrid::server::GuildPlace;
using herogrid::server::Player;
using herogrid::test::Harness;
using herogrid::test::LogCapture;

Value document(const char* text) {
    auto doc = Value::fromJson(text, nullptr, true);
    EXPECT_TRUE(doc) << text;
    return doc.value_or(Value());
}

// A player's box and waiting idle result as the server saved them: an unopened mail
// with a gift, one whose gift was taken, and an arena report that names only its
// attacker.
constexpr const char* kSavedPlayer = R"({"userId": 10001, "hasRole": true, "nextMailIndex": 4,
    "record": {"mRoleName": "安", "mEntityID": 10001, "mFraction": 1, "mLevel": 3, "mExp": 0, "mPos": 1,
        "mGold": 0, "mDiamond": 0, "mMapData": {"bigMapId": 1, "smallMapId": 1, "star": [[0, 0, 0, 0, 0, 0, 0, 0, 0, 0]],
        "box": [[false, false, false]], "times": [[5, 5, 5, 5, 5, 5, 5, 5, 5, 5]]}},
    "skills": [["ID_1", 0, true]],
    "mails": [
      {"mIndex": 1, "mMailID": 1, "mTitle": "欢迎", "mSenderName": "系统", "mDate": 1700000000, "mIsOpen": 0,
       "mIsHaveItem": 1, "mGetItem": 0, "mContent": "你好", "mContentHead": "亲爱的", "mType": 0,
       "mOtherData": {"mGold": 5000, "mDiamond": 100, "mPrestige": 0, "mItemList": [[301, 2, 2], [4, 1, 1]]}},
      {"mIndex": 2, "mMailID": 2, "mTitle": "新手补给", "mSenderName": "系统", "mDate": 1700000000, "mIsOpen": 1,
       "mIsHaveItem": 1, "mGetItem": 1, "mContent": "", "mContentHead": "亲爱的", "mType": 0,
       "mOtherData": {"mGold": 0, "mDiamond": 50, "mPrestige": 0, "mItemList": []}},
      {"mIndex": 3, "mMailID": 3, "mTitle": "战报", "mSenderName": "竞技场", "mDate": 1700003600, "mIsOpen": 0,
       "mIsHaveItem": 0, "mGetItem": 0, "mContent": "快去复仇吧！", "mContentHead": "尊敬的", "mType": 1,
       "mOtherData": {"mUserID": 10002}}],
    "pendingIdle": [2, 4, {"time": "2小时5分", "win": 25, "fail": 0, "gold": 600, "exp": 120,
                           "upgrade": [[1, 0, 1]], "equip": [{"mItemID": 7}]}]})";

// The shared guild list as the server saved it: a dissolved guild's hole, a guild with
// applicants, one that never had any.
constexpr const char* kSavedGuilds = R"([
    {"mUnionID": 0},
    {"mUnionID": 2, "mUnionName": "晨星", "mExp": 220, "mMaxMemberCount": 30, "mAutoJoin": false,
     "mAnnounce": "欢迎", "mMasterID": 10001, "members": {"#10001": 200, "#10003": 20}, "applicants": [10004]},
    {"mUnionID": 3, "mUnionName": "暮光", "mExp": 0, "mMaxMemberCount": 30, "mAutoJoin": true,
     "mAnnounce": "", "mMasterID": 10005, "members": {"#10005": 0}}])";

TEST(SocialRecords, MailsAndTheIdleResultSavedAsDocumentsLoadTypedAndSaveInTheSameShape) {
    const Value before = document(kSavedPlayer);
    auto p = Player::fromDocument(before);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->mails.size(), 3u);
    EXPECT_TRUE(p->mails[0].giftWaiting());
    ASSERT_TRUE(p->mails[0].mOtherData && p->mails[0].mOtherData->mItemList);
    EXPECT_EQ(p->mails[0].mOtherData->mItemList->at(0), (std::array<int64_t, 3>{301, 2, 2}));
    EXPECT_FALSE(p->mails[1].giftWaiting());
    EXPECT_EQ(p->mails[2].mOtherData->mUserID, 10002);
    EXPECT_EQ(p->mails[2].mOtherData->mGold, std::nullopt) << "an amount the mail never named stays unnamed";
    ASSERT_TRUE(p->pendingIdle);
    EXPECT_EQ(p->pendingIdle->mapId, 4);
    EXPECT_EQ(p->pendingIdle->msg.upgrade, (std::vector<HeroLevelUp>{{1, 1}}));
    EXPECT_EQ(p->pendingIdle->msg.equip, (std::vector<int64_t>{7}));
    // Saved again, both ways the store writes it.
    for (const char* field : {"mails", "pendingIdle"}) EXPECT_EQ(p->toDocument()[field], before[field]) << field;
    auto saved = Value::fromJson(p->documentText(), nullptr, true);
    ASSERT_TRUE(saved);
    for (const char* field : {"mails", "pendingIdle"}) EXPECT_EQ((*saved)[field], before[field]) << field;
}

TEST(SocialRecords, AStoredMailThatDoesNotReadIsDroppedAloneWithALogLine) {
    LogCapture log;
    Value doc = document(kSavedPlayer);
    Value& mails = doc.map()[Value::Key(std::string("mails"))];
    mails.list()[0].set("mIsOpen", Value("no"));
    mails.list()[2].set("mOtherData", document(R"({"mItemList": [[1, 2]]})"));
    auto p = Player::fromDocument(doc);
    ASSERT_TRUE(p) << "the player still loads";
    ASSERT_EQ(p->mails.size(), 1u);
    EXPECT_EQ(p->mails[0].mIndex, 2);
    for (const char* dropped : {"stored mail 1 dropped", "stored mail 3 dropped"})
        EXPECT_TRUE(log.contains(dropped)) << dropped << "\n" << log.all();
    EXPECT_EQ(p->nextMailIndex, 4) << "a dropped mail's index is not given again";
}

TEST(SocialRecords, GuildsSavedAsDocumentsLoadTypedAndSaveInTheSameShape) {
    const Value before = document(kSavedGuilds);
    auto places = herogrid::server::readGuildList(before);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_TRUE(places[0].isHole());
    const StoredGuild& g = places[1].guild;
    EXPECT_EQ(g.mUnionName, "晨星");
    EXPECT_EQ(g.members, (std::map<int64_t, int64_t>{{10001, 200}, {10003, 20}}));
    EXPECT_EQ(g.applicants, (std::vector<int64_t>{10004}));
    EXPECT_EQ(places[2].guild.applicants, std::nullopt);
    EXPECT_TRUE(places[2].guild.mAutoJoin);
    EXPECT_EQ(herogrid::server::guildListDocument(places), before);
}

// A guild entry the reader refuses is no guild to the handlers, but it keeps its place
// and is saved back exactly as it was, so the guilds after it keep their indexes and
// nothing stored is lost by a later change.
TEST(SocialRecords, AStoredGuildThatDoesNotReadKeepsItsPlaceAndIsSavedAsItWas) {
    LogCapture quiet;
    Harness h;
    h.enterNewRole("ann", "pw-ann", "安", 1);
    Value guilds = document(kSavedGuilds);
    guilds.list()[1].set("mExp", Value("many"));
    const Value unreadable = guilds.list()[1];
    h.server.store().shared("unions") = guilds;
    auto info = [&](int64_t index) {
        return Harness::value(h.request(MSG_ID::protoGetUnionInfo, {Value(index)}, true), MSG_ID::protoGetUnionInfo, 0);
    };
    EXPECT_EQ(info(2), Value(false)) << "no guild to show";
    EXPECT_EQ(info(3)["mMasterID"], Value(10005)) << "the next guild keeps its index";
    Value list = Harness::value(h.request(MSG_ID::protoGetUnionList, {}, true), MSG_ID::protoGetUnionList, 0);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2]["mUnionID"], Value(0));
    EXPECT_EQ(list[3]["mUnionName"], Value("暮光"));
    // A change to another guild saves the list with the unreadable entry as it was.
    Player& ann = *h.server.store().player(h.server.store().findAccount("ann")->userId);
    ann.record.mLevel = 20;
    ann.record.mDiamond = 1000;
    h.request(MSG_ID::protoCreateUnion, {Value("新会"), Value(20), Value(100), Value(1)}, true);
    const Value& saved = h.server.store().readShared("unions");
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[2], unreadable);
    EXPECT_EQ(saved[4]["mUnionName"], Value("新会"));
}

}  // namespace
