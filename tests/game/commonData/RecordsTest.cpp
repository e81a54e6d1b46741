// Decoding the server's records: a good record, digit texts for numbers, unknown fields,
// and the rejections (missing required field, unusable value, a number outside what its
// field can mean), which drop the whole record and leave the mirror as it was; in a
// collection only the rejected entry goes.
#include <gtest/gtest.h>

#include <string>

#include "support/LogCapture.h"
#include "commonData/GameData.h"
#include "commonData/Records.h"

using herogrid::test::LogCapture;

namespace {

using engine::Value;

// Parses a test text with integer key marking on, so a key written "#3" arrives as the integer 3.
// gtest's fatal ASSERT cannot be used in a function that returns a value, so a broken text is
// reported with EXPECT and a nil Value is handed on; the caller's own check then fails as well.
Value json(const std::string& text) {
    auto v = Value::fromJson(text, nullptr, /*markIntKeys*/ true);
    EXPECT_TRUE(v) << text;
    return v ? *v : Value();
}

// A complete player record as the login push sends it.
const char* kPlayer = R"({
  "mRoleName": "艾伦史密斯", "mEntityID": 9001, "mFraction": 3, "mLevel": 12, "mExp": 4500,
  "mVIPLevel": 2, "mPos": 4, "mGold": 12000, "mDiamond": 300, "mPrestige": 50, "mLiveness": 40,
  "mTaskBox": [true, false, false, false], "mSignDate": 20240101, "mSignCount": 5,
  "mMapData": {"bigMapId": 2, "smallMapId": 3,
               "star": [[3, 2, 1], [1]], "box": {"#1": {"#2": true}}, "times": [[5, 5, 4], [3]]},
  "mSaoDang": 1, "mMaxSaoDang": 3, "mCurTiaoZhanID": 4, "mCurMaxTiaoZhanID": 6, "mTiaoZhan": 2,
  "mPvpDekaronNum": 5, "mPvpDekaronCount": 2, "mPvpBuyItemCount": {"ID_1": 1, "ID_12": 3},
  "mRonglian": 150, "mEquipRefresh": 2, "mLuckyValue": 7, "mCleanShopDatetimes": -1,
  "mBlackMarketTime": 1700000000, "mUnionID": 77, "mUnionName": "龙骑士", "mUnionContribution": 20,
  "mUnionContributeDate": 20231231,
  "mUnionShopTable": {"ID_1": {"itemid": "ID_4", "number": 2}},
  "mUnionStoreItem": {"#3": 1, "12": 2},
  "mUnionFightMap": [{"mMapID": 2, "mCount": 1}, {"mMapID": 5, "mCount": 3}],
  "mSceneID": 1, "mWin": 0, "somethingNew": {"deep": [1, 2]}
})";

// Decodes the full login text once and compares the fields one by one, which pins the conversions
// as well as the values: some fields change type on the way in, and some members are worked out
// from others.
TEST(PlayerRecord, DecodesEveryFieldTheClientReads) {
    auto p = PlayerRecord::decode(json(kPlayer));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mRoleName, "艾伦史密斯");
    EXPECT_EQ(p->mEntityID, 9001);
    EXPECT_EQ(p->mFraction, 3);
    EXPECT_EQ(p->heroid, 3) << "heroid is a copy of mFraction";
    EXPECT_EQ(p->mLevel, 12);
    EXPECT_EQ(p->mPos, 4);
    EXPECT_EQ(p->mGold, 12000);
    EXPECT_EQ(p->mTaskBox, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(p->mSignDate, 20240101);
    EXPECT_EQ(p->mMapData.bigMapId, 2);
    // Chapter and stage both count from 1. starAt(1, 1) is the first entry of [3, 2, 1] and
    // starAt(2, 1) the only entry of [1]; a stage past the end of its list, such as (2, 2), reads
    // as 0.
    EXPECT_EQ(p->mMapData.starAt(1, 1), 3);
    EXPECT_EQ(p->mMapData.starAt(2, 1), 1);
    EXPECT_EQ(p->mMapData.starAt(2, 2), 0);
    // The boxes come as nested maps instead of lists. Chapter 1 names stage 2 only, so stage 1 has
    // no entry and reads as false.
    EXPECT_TRUE(p->mMapData.boxAt(1, 2));
    EXPECT_FALSE(p->mMapData.boxAt(1, 1));
    // The third entry of the first list is 4. There is no fifth list at all, and asking for it
    // gives 0 just as a missing stage does.
    EXPECT_EQ(p->mMapData.timesAt(1, 3), 4);
    EXPECT_EQ(p->mMapData.timesAt(5, 10), 0);
    EXPECT_EQ(p->mPvpBuyItemCount.at("ID_12"), 3);
    EXPECT_EQ(p->mCleanShopDatetimes, -1);
    // The number 20231231 on the wire is kept as text in the record. The round-trip test further
    // down expects it to be written back as a number.
    EXPECT_EQ(p->mUnionContributeDate, "20231231");
    EXPECT_EQ(p->mUnionShopTable.at("ID_1"), (UnionStock{"ID_4", 2}));
    // The text mixes the key forms "#3" and "12"; both must end up as plain integer keys of one
    // map.
    EXPECT_EQ(p->mUnionStoreItem, (std::map<int64_t, int64_t>{{3, 1}, {12, 2}}));
    // unionGkTimes is not in the text: it is derived from mUnionFightMap. Each of the 100 dungeons
    // starts with 3 attempts and loses the mCount recorded for it, so dungeon 2 has 3 - 1 = 2
    // left, dungeon 5 has 3 - 3 = 0, and unnamed ones such as 1 and 100 keep 3.
    ASSERT_EQ(p->unionGkTimes.size(), 100u);
    EXPECT_EQ(p->unionGkTimes.at(1), 3);
    EXPECT_EQ(p->unionGkTimes.at(2), 2);
    EXPECT_EQ(p->unionGkTimes.at(5), 0);
    EXPECT_EQ(p->unionGkTimes.at(100), 3);
}

// Sends nine fields and nothing else. Making a further field required would make this decode fail,
// so the test guards which fields a server may leave out.
TEST(PlayerRecord, OptionalFieldsTakeTheirDefaults) {
    auto p = PlayerRecord::decode(json(R"({"mRoleName": "a", "mEntityID": 1, "mFraction": 1, "mLevel": 1,
        "mExp": 0, "mPos": 1, "mGold": 0, "mDiamond": 0, "mMapData": {"bigMapId": 1, "smallMapId": 1}})"));
    ASSERT_TRUE(p);
    // An absent date must be an empty optional and not 0, so that callers can tell "not sent" from
    // a value. Counters such as mUnionID fall back to 0 instead.
    EXPECT_FALSE(p->mSignDate) << "an absent sign-in date is normal";
    EXPECT_TRUE(p->mUnionFightMap.empty());
    EXPECT_EQ(p->unionGkTimes.at(42), 3) << "no fight map: every dungeon has three attempts";
    EXPECT_EQ(p->mUnionID, 0);
    EXPECT_EQ(p->mTaskBox, (std::array<bool, 4>{}));
    EXPECT_FALSE(p->mUnionContributeDate);
}

// The conversion works in both directions: digit text is taken for a number field, with its sign
// kept ("-3" becomes -3), and a number is taken for a text field (12345 becomes "12345").
TEST(PlayerRecord, DigitTextsAreNumbers) {
    Value v = json(kPlayer);
    v.set("mGold", "1200");
    v.set("mCleanShopDatetimes", "-3");
    v.set("mRoleName", 12345);
    auto p = PlayerRecord::decode(v);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mGold, 1200);
    EXPECT_EQ(p->mCleanShopDatetimes, -3);
    EXPECT_EQ(p->mRoleName, "12345");
}

// Spoils one field at a time in an otherwise good record, so a rejection can come only from that
// field, and the log line can be checked for its name.
TEST(PlayerRecord, RejectionsNameTheFieldAndDropTheWholeRecord) {
    struct Case {
        const char* field;
        Value value;  // nil removes the field
    };
    // The first rows are wrong in kind: a space, an exponent or a fraction is no whole number, 1
    // and 0 are no booleans, and the two maps with the wrong key type show that mPvpBuyItemCount
    // wants text ids while mUnionStoreItem wants integer keys. In the range rows "-3" shows that
    // digit text is range-checked after conversion, and 0 and 10 lie just outside the positions 1
    // to 9.
    const Case cases[] = {
        {"mGold", Value()},
        {"mRoleName", Value()},
        {"mMapData", Value()},
        {"mGold", Value("12 00")},
        {"mGold", Value("1e3")},
        {"mGold", Value(1.5)},
        {"mGold", Value(Value::Map{})},
        {"mDiamond", Value(true)},
        {"mRoleName", Value(Value::List{})},
        {"mTaskBox", Value(Value::List{1, 0})},
        {"mTaskBox", Value(Value::List{true, false, false, false, true})},
        {"mSignDate", Value("yesterday")},
        {"mUnionShopTable", Value(Value::Map{{Value::Key("ID_1"), Value(Value::Map{{Value::Key("itemid"), 4}})}})},
        {"mUnionStoreItem", Value(Value::Map{{Value::Key("ID_3"), 1}})},
        {"mUnionFightMap", Value(Value::List{Value(Value::Map{{Value::Key("mMapID"), 2}})})},
        {"mPvpBuyItemCount", Value(Value::Map{{Value::Key(int64_t(1)), 1}})},
        // Numbers outside what the field can mean.
        {"mLevel", Value(0)},
        {"mLevel", Value(INT64_MAX)},
        {"mLevel", Value("-3")},
        {"mGold", Value(-1)},
        {"mDiamond", Value(INT64_MIN)},
        {"mExp", Value(-9.0e15)},
        {"mPos", Value(10)},
        {"mPos", Value(0)},
        {"mVIPLevel", Value(-1)},
        {"mPvpBuyItemCount", Value(Value::Map{{Value::Key("ID_1"), INT64_MIN}})},
        {"mUnionStoreItem", Value(Value::Map{{Value::Key(int64_t(3)), -1}})},
        {"mUnionFightMap", Value(Value::List{Value(Value::Map{{Value::Key("mMapID"), 2}, {Value::Key("mCount"), INT64_MIN}})})},
        {"mMapData", Value(Value::Map{{Value::Key("bigMapId"), INT64_MAX}, {Value::Key("smallMapId"), 1}})},
        {"mMapData", Value(Value::Map{{Value::Key("bigMapId"), 1}, {Value::Key("smallMapId"), 11}})},
        {"mMapData", Value(Value::Map{{Value::Key("bigMapId"), 1}, {Value::Key("smallMapId"), 1},
                                      {Value::Key("star"), Value(Value::List{Value(Value::List{4})})}})},
        {"mMapData", Value(Value::Map{{Value::Key("bigMapId"), 1}, {Value::Key("smallMapId"), 1},
                                      {Value::Key("times"), Value(Value::List{Value(Value::List{-1})})}})},
    };
    for (const Case& c : cases) {
        // Parsed afresh for each case, so the damage done by one row does not carry over into the
        // next.
        Value v = json(kPlayer);
        // The nil rows take the key out of the map altogether, which tests a field that was not
        // sent rather than one sent with an empty value.
        if (c.value.isNil()) v.map().erase(Value::Key(std::string(c.field)));
        else v.set(c.field, c.value);
        // Created inside the loop so that the line count below covers this one decode only.
        LogCapture log;
        EXPECT_FALSE(PlayerRecord::decode(v)) << c.field << " " << c.value.toString();
        // One rejected record gives exactly one line, not one per level of decoding. This is an
        // ASSERT because the next check prints lines()[0], which must exist.
        ASSERT_EQ(log.lines().size(), 1u) << c.field;
        EXPECT_TRUE(log.contains(c.field)) << log.lines()[0];
    }
    // Nested fields are named by their path.
    Value v = json(kPlayer);
    // Changes the nested map in place through the reference that operator[] returns. List
    // positions in the logged path count from 1, so the first entry of the first star list is
    // reported as star.1.1.
    v.map()[Value::Key("mMapData")].set("star", Value(Value::List{Value(Value::List{"three"})}));
    LogCapture log;
    EXPECT_FALSE(PlayerRecord::decode(v));
    EXPECT_TRUE(log.contains("mMapData.star.1.1")) << log.lines()[0];
    // A plain text where a record is expected must give an empty result as well, although there is
    // no field to name.
    EXPECT_FALSE(PlayerRecord::decode(Value("not a record")));
}

// Follows the login's pattern: decode into a separate result first, and assign to gameData only if
// that succeeded. Writing into the mirror field by field would leave it half changed when a later
// field is refused.
TEST(PlayerRecord, ARejectedLoginLeavesTheMirrorAsItWas) {
    gameData.USER_MSG = PlayerRecord::decode(json(kPlayer));
    ASSERT_TRUE(gameData.USER_MSG);
    Value bad = json(kPlayer);
    bad.set("mGold", Value());
    bad.map().erase(Value::Key(std::string("mGold")));
    // This change is valid by itself. If a refused record were partly applied, the new name would
    // show up in the mirror, and the name check below would catch it.
    bad.set("mRoleName", "someone else");
    LogCapture log;
    if (auto record = PlayerRecord::decode(bad)) gameData.USER_MSG = *record;
    EXPECT_EQ(gameData.USER_MSG->mRoleName, "艾伦史密斯");
    EXPECT_EQ(gameData.USER_MSG->mGold, 12000);
    // gameData is shared by the whole test program, so the player is taken out again; otherwise
    // later tests would start with a logged-in player.
    gameData.USER_MSG.reset();
}

// The roster joins two lists into one: the entries of HaveGetGenral come first, then those of
// NoHave, each in the order sent. The indexes 0, 1 and 2 below rely on that order.
TEST(HeroRoster, OwnedFirstAndABadHeroLeftOutAlone) {
    auto roster = records::decodeHeroRoster(json(R"({
        "HaveGetGenral": [{"id": 101, "heroid": 5, "Level": "7", "Exp": 10, "skills": ["ID_10", 300],
                           "talent": [["ID_3", 1], "ID_4"]},
                          {"id": 2, "heroid": 6, "Level": 3, "Exp": 0, "skills": ["ID_12", 0]}],
        "NoHave": [{"id": 0, "heroid": 9, "Level": 1, "Exp": 0, "skills": ["ID_18", 0], "extra": 1}]})"));
    ASSERT_TRUE(roster);
    ASSERT_EQ(roster->size(), 3u);
    EXPECT_EQ((*roster)[0]->heroid, 5);
    EXPECT_EQ((*roster)[0]->Level, 7);
    // A partner's skill is a list of id and number without a third entry. The missing flag must
    // compare equal to false.
    EXPECT_EQ((*roster)[0]->skills, (SkillRecord{"ID_10", 300, false}));
    // A talent may come as a list that starts with its id or as the bare id. Both forms must give
    // the same kind of record, equal to one built from the id alone.
    EXPECT_EQ((*roster)[0]->talent, (std::vector<TalentRecord>{{"ID_3"}, {"ID_4"}}));
    EXPECT_EQ((*roster)[1]->id, 2);
    EXPECT_EQ((*roster)[2]->id, 0);
    // NoHave is missing here and the other list is empty. That is still a valid, empty roster,
    // which callers must be able to tell from a failed decode.
    EXPECT_TRUE(records::decodeHeroRoster(json(R"({"HaveGetGenral": []})")));

    // Each bad hero goes alone, with one line naming where it stood and why.
    const std::string good = R"({"id": 101, "heroid": 5, "Level": 7, "Exp": 10, "skills": ["ID_10", 300]})";
    // The field named holds a piece of text that the log line must contain: the field at fault, or
    // the general complaint when the entry is no record at all.
    struct Case {
        const char* bad;
        const char* named;
    } cases[] = {
        {R"({"id": 0, "heroid": 9, "Level": 1, "Exp": 0})", "skills"},
        {R"({"id": 0, "heroid": 9, "Level": 9223372036854775807, "Exp": 0, "skills": ["ID_1", 0]})", "Level"},
        {R"({"id": 0, "heroid": 9, "Level": 0, "Exp": 0, "skills": ["ID_1", 0]})", "Level"},
        {R"({"id": 50, "heroid": 9, "Level": 1, "Exp": 0, "skills": ["ID_1", 0]})", "id"},
        {R"({"id": 3, "heroid": 9, "Level": 1, "Exp": -5, "skills": ["ID_1", 0]})", "Exp"},
        {R"({"id": 3, "heroid": 9, "Level": 1, "Exp": 0, "skills": ["ID_1", 0], "talent": [[7]]})", "talent"},
        {R"("a hero")", "expected a record"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Builds one good owned hero, then the bad one followed by another good one. The good hero
        // after the bad one shows that decoding goes on past the fault, hence two heroes remain.
        auto mixed = records::decodeHeroRoster(json(R"({"HaveGetGenral": [)" + good + R"(], "NoHave": [)" +
                                                    c.bad + "," + good + "]}"));
        ASSERT_TRUE(mixed) << c.bad;
        EXPECT_EQ(mixed->size(), 2u) << c.bad;
        ASSERT_EQ(log.lines().size(), 1u) << c.bad;
        // Positions in the log count from 1, so the first entry of NoHave is NoHave.1.
        EXPECT_TRUE(log.contains("NoHave.1")) << log.lines()[0];
        EXPECT_TRUE(log.contains(c.named)) << log.lines()[0];
    }
    // A roster that is no record at all, or a part that is no list, is nothing to keep.
    LogCapture log;
    EXPECT_FALSE(records::decodeHeroRoster(json(R"([1, 2])")));
    EXPECT_FALSE(records::decodeHeroRoster(json(R"({"HaveGetGenral": "all"})")));
}

// Unlike the roster and the talents, a skill list is all or nothing: one bad entry refuses the
// whole list, because the position of a skill has a meaning to the server.
TEST(SkillRecords, LeaderSkillsCarryTheEquippedFlag) {
    auto skills = records::decodeSkillList(json(R"([["ID_2", 100, true], ["ID_5", "0", false]])"));
    ASSERT_TRUE(skills);
    EXPECT_EQ(*skills, (std::vector<SkillRecord>{{"ID_2", 100, true}, {"ID_5", 0, false}}));
    LogCapture log;
    // The flag must be a real boolean. The next two lines refuse a number as the id and a skill
    // without its second value.
    EXPECT_FALSE(records::decodeSkillList(json(R"([["ID_2", 100, "yes"]])")));
    EXPECT_FALSE(records::decodeSkillList(json(R"([[2, 100, true]])")));
    EXPECT_FALSE(records::decodeSkillList(json(R"([["ID_2"]])")));
    // The skill screen sends a skill's position back; one bad skill must not shift the rest.
    EXPECT_FALSE(records::decodeSkillList(json(R"([["ID_2", 100, true], ["ID_5", -1, false]])")));
}

// Two of the four entries are dropped: the empty list has no id, and [12] has a number where the
// id must be text. The remaining two keep their order.
TEST(TalentList, ABadTalentLeftOutAlone) {
    LogCapture log;
    auto talents = records::decodeTalentList(json(R"([["ID_3", 1], [], "ID_4", [12]])"));
    ASSERT_TRUE(talents);
    EXPECT_EQ(*talents, (std::vector<TalentRecord>{{"ID_3"}, {"ID_4"}}));
    EXPECT_EQ(log.lines().size(), 2u);
    // Placed after the line count on purpose: a refusal here may log too, which would upset the
    // expected two lines.
    EXPECT_FALSE(records::decodeTalentList(json("5")));
}

// The bag is keyed by slot number, and marked keys ("#12") and plain digit keys ("7") may stand
// side by side. The three items have the types 1, 2 and 3, which differ in the fields they need.
TEST(BagContents, KeysItemsAndABadItemLeftOutAlone) {
    auto bag = records::decodeBagContents(json(R"({
        "#12": {"mType": 1, "mItemID": 101, "mColor": 3, "mID": 4, "mQiangHua": "5", "mHoleCount": 2,
                "mEmbedGem": {"#1": {"mItemID": 16}}, "mLiliang": 3, "mBind": 1},
        "7": {"mType": 2, "mItemID": 4, "mColor": 2, "mItemNum": 9},
        "#30": {"mType": 3, "mItemID": 1, "mColor": 1, "mItemNum": 2, "mEmbedGem": null}})"));
    ASSERT_TRUE(bag);
    ASSERT_EQ(bag->size(), 3u);
    const ItemRecord& sword = *bag->at(12);
    EXPECT_EQ(sword.mID, 4);
    EXPECT_EQ(sword.mQiangHua, 5);
    // On the wire a socket holds a small record with the gem's mItemID. The decoded map keeps only
    // socket number and gem id, here 1 to 16.
    EXPECT_EQ(sword.mEmbedGem, (std::map<int64_t, int64_t>{{1, 16}}));
    // A type 1 item may leave out mItemNum and then reads 0. A type 2 item without it is refused,
    // as the second bad item below shows.
    EXPECT_EQ(sword.mItemNum, 0);
    EXPECT_EQ(bag->at(7)->mItemNum, 9);
    // An explicit null for the gems counts as no gems and does not cost the item.
    EXPECT_TRUE(bag->at(30)->mEmbedGem.empty());

    // Each bad item goes alone with one log line; the good sword beside it stays.
    const std::string goodSword = R"("#5": {"mType": 1, "mItemID": 101, "mColor": 3})";
    // Each text has one fault: an unknown type, a missing field, a gem that is a bare number, a
    // figure out of range, or no record at all. The limits are probed close by where possible, for
    // example mQiangHua at -1 and 11; the extreme 64-bit figures must be refused before they reach
    // any arithmetic.
    const char* badItems[] = {
        R"({"mType": 4, "mItemID": 1, "mColor": 1})",
        R"({"mType": 2, "mItemID": 4, "mColor": 2})",
        R"({"mType": 1, "mColor": 3})",
        R"({"mType": 1, "mItemID": 101, "mColor": 3, "mEmbedGem": {"#1": 16}})",
        R"({"mType": 1, "mItemID": 101, "mColor": 9})",
        R"({"mType": 1, "mItemID": 101, "mColor": 0})",
        R"({"mType": 1, "mItemID": 101, "mColor": 3, "mLiliang": -9223372036854775808})",
        R"({"mType": 1, "mItemID": 101, "mColor": 3, "mNaili": 9223372036854775807})",
        R"({"mType": 1, "mItemID": 101, "mColor": 3, "mQiangHua": -1})",
        R"({"mType": 1, "mItemID": 101, "mColor": 3, "mQiangHua": 11})",
        R"({"mType": 2, "mItemID": 4, "mColor": 2, "mItemNum": -2})",
        R"({"mType": 1, "mItemID": -101, "mColor": 3})",
        R"(12)",
    };
    for (const char* item : badItems) {
        LogCapture log;
        // The bad item gets slot 6 next to the good sword in slot 5. The log must name the slot as
        // the plain number 6, without the mark of the wire key.
        auto mixed = records::decodeBagContents(json("{" + goodSword + R"(, "#6": )" + item + "}"));
        ASSERT_TRUE(mixed) << item;
        EXPECT_EQ(mixed->size(), 1u) << item;
        EXPECT_EQ(mixed->count(5), 1u) << item;
        ASSERT_EQ(log.lines().size(), 1u) << item;
        EXPECT_TRUE(log.contains("bag key 6")) << log.lines()[0];
    }
    // A bag that is no collection, or keys that are no numbers, leave nothing to keep.
    for (const char* text : {R"({"slot": {"mType": 1, "mItemID": 101, "mColor": 3}})", R"("bag")"}) {
        LogCapture log;
        // In the first text the item itself is good, but a key that is no slot number refuses the
        // whole bag, unlike a bad item under a good key.
        EXPECT_FALSE(records::decodeBagContents(json(text))) << text;
        EXPECT_EQ(log.lines().size(), 1u) << text;
    }
}

// The task id comes from the map key, not from the entry. Progress is optional: task 105 is
// expected without one, and its state "3" shows digit text accepted here too.
TEST(TaskMap, TaskIdsFromKeysAndStatesChecked) {
    auto tasks = records::decodeTaskMap(json(R"({"3": {"mTaskState": 2, "mProgress": 4}, "#105": {"mTaskState": "3"}})"));
    ASSERT_TRUE(tasks);
    EXPECT_EQ(*tasks, (std::map<int64_t, TaskRecord>{{3, {2, 4}}, {105, {3}}}));
    LogCapture log;
    // Task 3 has a state beyond the accepted ones and task 4 has none, so two entries go with one
    // log line each and only task 5 is left.
    auto mixed = records::decodeTaskMap(json(R"({"3": {"mTaskState": 4}, "4": {}, "5": {"mTaskState": 1}})"));
    ASSERT_TRUE(mixed);
    EXPECT_EQ(*mixed, (std::map<int64_t, TaskRecord>{{5, {1}}})) << "each bad task goes alone";
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_FALSE(records::decodeTaskMap(json(R"("tasks")")));
}

// Covers two different wire shapes: guild entries are records with named fields, while an
// applicant is a bare list whose values are known by position only.
TEST(GuildRecords, ListEntriesAndApplicants) {
    auto list = records::decodeUnionList(json(R"([
        {"mUnionID": 7, "mUnionName": 2024, "mExp": 2500, "mCurMemberCount": 3, "mMaxMemberCount": 20,
         "mAutoJoin": true, "mAnnounce": "欢迎"},
        {"mUnionID": 8, "mUnionName": "B"}])"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    // A guild may be named with digits alone, and the number 2024 must then become the text "2024"
    // instead of refusing the list.
    EXPECT_EQ((*list)[0].mUnionName, "2024");
    EXPECT_TRUE((*list)[0].mAutoJoin);
    EXPECT_EQ((*list)[1].mAnnounce, "");

    // The order of the six values is the contract here. The fifth comes as digit text and must
    // still read as the number 8800.
    auto applicant = UnionApplicant::decode(json(R"([501, "贝拉", 21, 1, "8800", 2])"));
    ASSERT_TRUE(applicant);
    EXPECT_EQ(*applicant, (UnionApplicant{501, "贝拉", 21, 1, 8800, 2}));

    LogCapture log;
    EXPECT_FALSE(records::decodeUnionList(json(R"([{"mUnionName": "A"}])")));
    // The guild index is a list position: one bad guild must not shift the others.
    EXPECT_FALSE(records::decodeUnionList(json(R"([{"mUnionID": 7, "mUnionName": "A"}, {"mUnionID": 8}])")));
    EXPECT_FALSE(records::decodeUnionList(json(R"([{"mUnionID": 7, "mUnionName": "A", "mExp": -1}])")));
    // With five values instead of six the applicant is refused, since a short list leaves the last
    // position without a value.
    EXPECT_FALSE(UnionApplicant::decode(json(R"([501, "贝拉", 21, 1, 8800])")));
    EXPECT_FALSE(UnionSummary::decode(json(R"({"mUnionID": 1, "mUnionName": "A", "mAutoJoin": 1})")));
}

// What the server writes from a record's field list the client reads back as it was: an
// optional field that holds nothing stays out, and a field the client fills itself (the
// guild entry's place in the list) is never written, so the server cannot set it.
TEST(FieldLists, AnEncodedRecordDecodesToItselfAndLeavesOutTheClientsOwn) {
    // One task without progress and one with it, so both branches of writing an optional field are
    // covered.
    for (const TaskRecord& t : {TaskRecord{2, std::nullopt}, TaskRecord{1, 4}}) {
        const Value wire = records::encode(t);
        // find gives a null pointer for a missing key, so the key must be present exactly when the
        // optional holds a value; writing a nil or 0 in its place would fail here.
        EXPECT_EQ(wire.find("mProgress") != nullptr, t.mProgress.has_value());
        EXPECT_EQ(TaskRecord::decode(wire), t);
    }
    UnionSummary guild{7, "龙骑士", 2500, 3, 20, true, "欢迎", 0};
    UnionSummary placed = guild;
    // The only difference between the two guilds. Since it is not written, decoding must give the
    // guild with index 0 and not the one with 5.
    placed.gonghuiindex = 5;
    const Value wire = records::encode(placed);
    EXPECT_EQ(wire.find("gonghuiindex"), nullptr);
    EXPECT_EQ(UnionSummary::decode(wire), guild);
}

// The duration may be a number or a ready-made text, and both end up as text: 3600 becomes "3600",
// while "2小时" stays as it is.
TEST(IdleResult, TimeAsSentLevelUpsAndDrops) {
    auto result = IdleResult::decode(json(R"({"time": 3600, "win": 10, "fail": "2", "gold": 500, "exp": 900,
        "upgrade": [[1, 0, 2], [5, 99, 0]], "equip": [{"mItemID": 101, "mStar": 2}, {"mItemID": 205}]})"));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->time, "3600");
    EXPECT_EQ(result->fail, 2);
    // Each entry has three values, of which the first and the third are kept: [1, 0, 2] becomes
    // {1, 2} and [5, 99, 0] becomes {5, 0}.
    EXPECT_EQ(result->upgrade, (std::vector<HeroLevelUp>{{1, 2}, {5, 0}}));
    // The dropped equipment is reduced to its item ids, so an entry with mStar and one without it
    // decode alike.
    EXPECT_EQ(result->equip, (std::vector<int64_t>{101, 205}));

    auto textTime = IdleResult::decode(json(R"({"time": "2小时", "win": 0, "fail": 0, "gold": 0, "exp": 0})"));
    ASSERT_TRUE(textTime);
    EXPECT_EQ(textTime->time, "2小时");
    EXPECT_TRUE(textTime->upgrade.empty());

    LogCapture log;
    // Six level-ups, numbered 1 to 6, refuse the whole result. So do a missing exp and an equip
    // entry that is a bare number in the two checks that follow; no part of the result is kept.
    EXPECT_FALSE(IdleResult::decode(json(R"({"time": 1, "win": 0, "fail": 0, "gold": 0, "exp": 0,
        "upgrade": [[1,0,1],[2,0,1],[3,0,1],[4,0,1],[5,0,1],[6,0,1]]})")));
    EXPECT_FALSE(IdleResult::decode(json(R"({"time": 1, "win": 0, "fail": 0, "gold": 0})")));
    EXPECT_FALSE(IdleResult::decode(json(R"({"time": 1, "win": 0, "fail": 0, "gold": 0, "exp": 0, "equip": [5]})")));
}

TEST(ArenaFightRecord, OpponentLineUpWithSlotsAndFourteenAttributes) {
    // The leader and the general share this list. One value has a fraction, which shows that
    // attributes are read as floating point and are not rounded.
    const std::string attributes = "[1,2,3,4,5,6,7,8,9,10,11,12,13.5,14]";
    const std::string good = R"({"mHeroData": {"mName": "对手", "mFraction": 2, "mLevel": 30,
        "mSkill": [["ID_2", 1000, true], ["ID_5", 0]], "mAttribute": )" + attributes + R"(, "mPos": 4},
        "mGeneralData": [{"mHeroid": 9, "mLevel": 25, "mSkills": ["ID_18", 500], "mAttribute": )" +
                             attributes + R"(, "mId": 7}]})";
    auto record = ArenaFightRecord::decode(json(good));
    ASSERT_TRUE(record);
    // Only the skill ids are kept. The leader sends a list of skills, while a general sends a
    // single skill as id and number, so mSkills below holds one id and not two entries.
    EXPECT_EQ(record->mHeroData.mSkill, (std::vector<std::string>{"ID_2", "ID_5"}));
    EXPECT_EQ(record->mHeroData.mAttribute.size(), 14u);
    EXPECT_DOUBLE_EQ(record->mHeroData.mAttribute[12], 13.5);
    ASSERT_EQ(record->mGeneralData.size(), 1u);
    EXPECT_EQ(record->mGeneralData[0].mSkills, (std::vector<std::string>{"ID_18"}));
    EXPECT_EQ(record->mGeneralData[0].mId, 7);

    // Replaces the first occurrence of a piece in the good text. The piece must match the text
    // exactly, spaces included, or string::replace throws on the position npos. Where both
    // fighters contain the piece, as with the attributes, it is the leader's that changes.
    auto spoil = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return json(text);
    };
    LogCapture log;
    EXPECT_FALSE(ArenaFightRecord::decode(spoil("\"mPos\": 4", "\"mPos\": 10")));
    EXPECT_FALSE(ArenaFightRecord::decode(spoil("\"mId\": 7", "\"mId\": 0")));
    // Leaves thirteen attributes instead of fourteen; a short list is refused rather than filled
    // up.
    EXPECT_FALSE(ArenaFightRecord::decode(spoil("13.5,14]", "13.5]")));
    EXPECT_FALSE(ArenaFightRecord::decode(spoil("[\"ID_18\", 500]", "[]")));
    // Renaming the key has the same effect as leaving the generals out, since an unknown field is
    // ignored and the required one is then missing.
    EXPECT_FALSE(ArenaFightRecord::decode(spoil("\"mGeneralData\"", "\"mOthers\"")));
    // Attributes and levels outside what a combatant can have.
    EXPECT_FALSE(ArenaFightRecord::decode(spoil("13.5,14]", "13.5,1e300]")));
    // 1e300 and -1e300 are finite numbers, so a test for infinity alone would let them through;
    // the refusal has to come from a range check.
    EXPECT_FALSE(ArenaFightRecord::decode(spoil("[1,2,3", "[-1e300,2,3")));
    EXPECT_FALSE(ArenaFightRecord::decode(spoil("\"mLevel\": 25", "\"mLevel\": 9223372036854775807")));
    EXPECT_FALSE(ArenaFightRecord::decode(spoil("\"mLevel\": 30", "\"mLevel\": 0")));
}

// Only mHeroid is needed, which is how a leader is sent. A mercenary adds the other fields, and
// its attribute list may be shorter than the fourteen an arena fight requires.
TEST(UnionHeroEntry, LeaderAloneOrAMercenary) {
    auto leader = UnionHeroEntry::decode(json(R"({"mHeroid": 3})"));
    ASSERT_TRUE(leader);
    EXPECT_EQ(leader->mHeroid, 3);
    EXPECT_TRUE(leader->mSkills.empty());
    auto mercenary = UnionHeroEntry::decode(json(R"({"mHeroid": 9, "mLevel": 20, "mSkills": ["ID_18"],
        "mAttribute": [1, 2], "mCapality": 3500})"));
    ASSERT_TRUE(mercenary);
    EXPECT_EQ(mercenary->mCapality, 3500);
    LogCapture log;
    EXPECT_FALSE(UnionHeroEntry::decode(json(R"({"mLevel": 20})")));
    EXPECT_FALSE(UnionHeroEntry::decode(json(R"({"mHeroid": 9, "mAttribute": [1e300]})")));
    EXPECT_FALSE(UnionHeroEntry::decode(json(R"({"mHeroid": 9, "mCapality": -1})")));
}

}  // namespace

namespace {

// The shapes the server writes from the field lists read back as they were written: a
// partner's skill without its equipped flag and a leader's with one, a prop without the
// stars and holes of a piece, the sockets as one-field records, the campaign by chapter as
// lists, a date of digits as the number it came as.
TEST(FieldLists, TheServersShapesComeBackAsTheyWereWritten) {
    // The record has to remember whether the flag was sent: the first skill must come back with
    // two entries and the second with three, although both count as not equipped.
    for (const char* text : {R"(["ID_18", 0])", R"(["ID_2", 100, false])"}) {
        auto skill = SkillRecord::decode(json(text));
        ASSERT_TRUE(skill) << text;
        EXPECT_EQ(records::encode(*skill), json(text));
    }
    // Zeros and empty maps that were sent must be written again, and fields that were not sent
    // must stay out. The third item has no mID, for instance, so writing a default mID of 0 would
    // make the comparison fail.
    for (const char* text : {
             R"({"mType": 2, "mItemID": 4, "mID": 0, "mColor": 2, "mItemNum": 3, "mBind": 0, "mLock": 0})",
             R"({"mType": 1, "mItemID": 7, "mID": 1, "mColor": 2, "mStar": 2, "mQiangHua": 0, "mHoleCount": 2,
                 "mEmbedGem": {"#1": {"mItemID": 16}}, "mLiliang": 5, "mMinjie": 0, "mZhili": 0, "mNaili": 3,
                 "mItemNum": 1, "mItemNumber": 1, "mRonglian": 10})",
             R"({"mType": 1, "mItemID": 8, "mColor": 1, "mEmbedGem": {}})"}) {
        auto item = ItemRecord::decode(json(text));
        ASSERT_TRUE(item) << text;
        // Both sides are compared as parsed values, not as text, so spacing in the samples does
        // not matter.
        EXPECT_EQ(records::encode(*item), json(text));
    }
    Value player = json(kPlayer);
    auto p = PlayerRecord::decode(player);
    ASSERT_TRUE(p);
    const Value written = records::encode(*p);
    EXPECT_EQ(written["mUnionContributeDate"], Value(20231231));
    // The chapters have entries from 1 upwards without gaps, so they are written as lists. For the
    // boxes the outer level becomes a list, but chapter 1 holds only stage 2, and its key would be
    // lost in a list.
    EXPECT_EQ(written["mMapData"]["star"], json("[[3, 2, 1], [1]]"));
    EXPECT_EQ(written["mMapData"]["box"], json(R"([{"#2": true}])")) << "a chapter with holes stays a map";
    EXPECT_EQ(written.find("heroid"), nullptr) << "the client's own";
    EXPECT_EQ(written.find("mSceneID"), nullptr) << "what no field list names is not the server's to keep";
    // Decodes what was just written. The boxes now have a list outside and a map inside, unlike
    // the login text, so this also shows that the decoder takes either shape.
    auto again = PlayerRecord::decode(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *p);
    // The wire name can be looked up from the member itself. Comparing with a std::string makes
    // this a comparison of the text.
    EXPECT_EQ(records::name(&PlayerRecord::mGold), std::string("mGold"));
}

// What only the server reads of an item never costs the client the item.
TEST(FieldLists, AServerOwnFigureTheClientCannotReadLeavesTheItem) {
    // mBind has an unusable value and is left empty without a log line, and mRonglian keeps its
    // -3. This differs from fields the client uses, such as mQiangHua, where -1 refuses the item.
    LogCapture log;
    auto item = ItemRecord::decode(json(R"({"mType": 1, "mItemID": 7, "mColor": 2, "mBind": "bound", "mRonglian": -3})"));
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->mBind);
    EXPECT_EQ(item->mRonglian, -3);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
