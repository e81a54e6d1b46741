// The guild records the screens decode from the center server, the intake of the guild
// list into the mirror, and the scans over the stored guild list that must stay right
// when a dissolution has left a hole in it.
#include <gtest/gtest.h>

#include "commonData/GameData.h"

#include "game/ui/union/UnionTestData.h"
#include "tools/UITool.h"
#include "ui/union/UnionRecords.h"

namespace uniontest {
namespace {

// Runs one member through the decoder per case, varying only the online flag and the hero id,
// which travels as mFraction. A flag may be a bool, 0, 1 or absent, which counts as false; a hero
// id may be a number or digit text. Any other form tried here drops the whole member.
TEST(UnionMemberDecode, LooseTypesAsTheServerSendsThem) {
    struct Case {
        const char* what;
        Value online;
        Value fraction;
        std::optional<bool> expectOnline;  // none: the member is dropped
        // Not read when the member is dropped, so those cases just hold 0.
        int64_t expectFraction;
    };
    const Case cases[] = {
        {"flags and numbers", Value(true), Value(2), true, 2},
        {"false", Value(false), Value(1), false, 1},
        {"one as a number", Value(1), Value(3), true, 3},
        {"zero as a number", Value(0), Value(4), false, 4},
        {"digit text hero id", Value(1), Value("4"), true, 4},
        {"absent online flag", Value(), Value(1), false, 1},
        {"online as a word", Value("yes"), Value(1), std::nullopt, 0},
        {"online two", Value(2), Value(1), std::nullopt, 0},
        {"hero id as a word", Value(true), Value("four"), std::nullopt, 0},
        {"hero id as a flag", Value(true), Value(true), std::nullopt, 0},
    };
    for (const Case& c : cases) {
        auto m = UnionMember::decode(member(5, "甲", c.online, c.fraction));
        ASSERT_EQ(m.has_value(), c.expectOnline.has_value()) << c.what;
        // A dropped member has no fields to compare; the assertion above has already confirmed
        // that the drop was expected.
        if (!m) continue;
        EXPECT_EQ(m->mIsOnLine, *c.expectOnline) << c.what;
        EXPECT_EQ(m->mFraction, c.expectFraction) << c.what;
    }
}

TEST(UnionDetailDecode, ABadMemberIsDroppedAloneAndTheMasterIsRequired) {
    // Member 6 has a word as online flag, so it alone is dropped and the detail still decodes with
    // member 5.
    Value d = detail(5, {member(5, "甲"), member(6, "乙", Value("x"))});
    auto decoded = UnionDetail::decode(d);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->mMasterID, 5);
    EXPECT_EQ(decoded->mMember.size(), 1u);
    EXPECT_TRUE(decoded->mMember.count(5));

    // The member table is present and empty here, so the absent master id is the only reason for
    // the refusal.
    EXPECT_FALSE(UnionDetail::decode(record({{"mMember", Value(Value::Map{})}}))) << "no leader";
    EXPECT_FALSE(UnionDetail::decode(record({{"mMasterID", 5}, {"mMember", 3}}))) << "members of the wrong type";
    EXPECT_TRUE(UnionDetail::decode(record({{"mMasterID", "5"}, {"mMember", Value(Value::List{})}})))
        << "an empty table may come as a list; ids as digit texts";
}

TEST(UnionRankDecode, RowsWithoutANameAreLeftOut) {
    // The first row has its number as text, the second no name, and the third a number as name.
    // Two rows remain in their old order, with 640000 as a number and the name as the text 12.
    Value rows = list({record({{"mUnionName", "甲"}, {"mLevel", "640000"}}), record({{"mLevel", 5}}),
                       record({{"mUnionName", 12}, {"mLevel", 1}, {"mMasterName", "乙"}})});
    auto out = UnionRankEntry::decodeRows(rows);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].mLevel, 640000);
    EXPECT_EQ(out[1].mUnionName, "12");
}

// Builds a guild list from ids alone, in the given order. An id of 0 gets an empty name.
std::vector<UnionSummary> guilds(std::initializer_list<int64_t> ids) {
    std::vector<UnionSummary> out;
    for (int64_t id : ids) {
        UnionSummary u;
        u.mUnionID = id;
        u.mUnionName = id ? "g" + std::to_string(id) : "";
        out.push_back(u);
    }
    return out;
}

TEST(GuildListScans, PositionsByIdSkipHoles) {
    // Positions count from 1 and 0 means not found. Guild 10 stands at 2 and 4, and the scan
    // answers with 4.
    auto l = guilds({30, 10, 20, 10});
    EXPECT_EQ(guild::positionOf(l, 10), 4) << "the last position holding the guild";
    EXPECT_EQ(guild::positionOf(l, 30), 1);
    EXPECT_EQ(guild::positionOf(l, 99), 0);
    // Empties the first of the two entries of guild 10. Guild 20 stays at position 3 because the
    // entry remains in the list.
    ASSERT_TRUE(guild::makeHole(l, 2));
    EXPECT_EQ(guild::positionOf(l, 20), 3) << "the guilds after a hole keep their places";
    EXPECT_EQ(guild::positionOf(l, 0), 0) << "a player in no guild never matches a hole";
    // A hole reads as no entry, just like the positions 0 and 5 outside the list of four.
    EXPECT_EQ(guild::entryAt(l, 2), nullptr);
    EXPECT_EQ(guild::entryAt(l, 0), nullptr);
    EXPECT_EQ(guild::entryAt(l, 5), nullptr);
    ASSERT_NE(guild::entryAt(l, 3), nullptr);
    EXPECT_EQ(guild::entryAt(l, 3)->mUnionID, 20);
    // Positions outside 1 to 4 are refused, and the size check below confirms that nothing was
    // added or removed.
    EXPECT_FALSE(guild::makeHole(l, 0));
    EXPECT_FALSE(guild::makeHole(l, 5));
    EXPECT_FALSE(guild::makeHole(l, -3));
    EXPECT_EQ(l.size(), 4u);
}

TEST(GuildListIntake, TheListReplacesTheStoredOneAndTheIndexFollowsThePlayersGuild) {
    struct Case {
        const char* what;
        int64_t playerGuild;
        Value list;
        int64_t expectIndex;
    };
    const Value a = guildEntry(10, "甲"), b = guildEntry(20, "乙");
    const Case cases[] = {
        {"the player's guild second", 20, list({a, b}), 2},
        {"the player's guild gone from the list: no other guild's place is left", 30, list({a, b}), 0},
        {"a player in no guild", 0, list({a, b}), 0},
        {"an empty list", 10, list({}), 0},
    };
    for (const Case& c : cases) {
        GameData data;
        // The player record has to exist before its guild id can be set, and takeList compares the
        // list with that id.
        data.USER_MSG = PlayerRecord{};
        data.USER_MSG->mUnionID = c.playerGuild;
        // No list here has seven entries, so an index that was not renewed shows up in every case.
        data.GET_UNION_INDEX = 7;  // left from an earlier list
        ASSERT_TRUE(guild::takeList(data, c.list)) << c.what;
        EXPECT_EQ(data.UNION_SHUXING.size(), c.list.asList().size()) << c.what;
        EXPECT_EQ(data.GET_UNION_INDEX, c.expectIndex) << c.what;
    }
}

TEST(GuildListIntake, AListThatDoesNotDecodeLeavesTheMirrorAsItWas) {
    // Must be alive before takeList runs, or the message checked at the end would not be captured.
    herogrid::test::LogCapture log;
    GameData data;
    data.UNION_SHUXING.resize(2);
    data.UNION_SHUXING[1].mUnionID = 20;
    data.GET_UNION_INDEX = 2;
    // The second value starts with a good guild and ends with a plain number. The whole list is
    // refused, unlike the member table, where only the bad member goes, so nothing may be stored
    // before every entry has decoded.
    for (const Value& bad : {Value("list"), Value(list({guildEntry(10, "甲"), Value(5)}))}) {
        EXPECT_FALSE(guild::takeList(data, bad)) << bad.toString();
        EXPECT_EQ(data.UNION_SHUXING.size(), 2u);
        EXPECT_EQ(data.GET_UNION_INDEX, 2);
    }
    EXPECT_TRUE(log.contains("guild: list reply dropped"));
}

TEST(GuildExperienceBar, FillsTowardsTheNextLevel) {
    struct Case {
        int64_t exp;
        int level;
        double fill;
    };
    // The fill is the share of the current level already gained. Level 1 needs 2000, so 1999 gives
    // 1999/2000; level 9 runs from 640000 to 1000000, so 999999 gives 359999/360000. Exactly 2000
    // starts level 2 with an empty bar, level 10 is the last and stays full, and a negative amount
    // counts as an empty level 1.
    for (const Case& c : {Case{15000, 3, 0.5}, Case{2000, 2, 0.0}, Case{1999, 1, 1999.0 / 2000}, Case{-5, 1, 0.0},
                          Case{999999, 9, 359999.0 / 360000}, Case{1000000, 10, 1.0}, Case{5000000, 10, 1.0}}) {
        EXPECT_EQ(UITool::GetUnionLevel(c.exp), c.level) << c.exp;
        EXPECT_DOUBLE_EQ(guild::barFill(c.exp), c.fill) << c.exp;
    }
}

}  // namespace
}  // namespace uniontest
