// The guild list of a player in no guild: the two sorted views, the applied marks, the
// search, applying and joining with the index the guild arrived at, and founding a guild.
#include "game/ui/union/UnionTestData.h"
#include "commonData/Errors.h"

namespace uniontest {
namespace {

// Runs the guild list inside a booted game: open() enters a player with guild id 0, opens the
// given guilds and returns the list screen. A test then taps or calls the screen, reads the last
// message it sent and delivers the reply by hand, so the state between request and answer can be
// checked. Results are read both from the screen and from the global gameData. Rows are named by
// the position a guild arrived at, counted from 1, and keep that name however a view sorts them.
class GuildListTest : public UnionTest {
protected:
    // Level 20 and 600 diamonds pass the level and diamond checks of founding a guild, so only
    // tests about those checks need to give other values.
    std::shared_ptr<UnionMainLayer> open(Value::List guilds, int64_t level = 20, int64_t diamonds = 600) {
        enter(0, level, diamonds);
        openGuild(std::move(guilds));
        return listScreen();
    }
    // Looks the row up by name because its place changes with the view. A guild that is not drawn
    // gives null, so callers that use the result directly must know the row is there.
    engine::NodePtr row(UnionMainLayer& screen, int64_t index) {
        for (const auto& item : screen.list()->getItems())
            if (item->getName() == "row" + std::to_string(index)) return item;
        return nullptr;
    }
};

TEST_F(GuildListTest, ViewsSortTheListButMessagesSendTheArrivalIndex) {
    auto screen = open({guildEntry(11, "甲", 100, 5, 30), guildEntry(12, "乙", 900, 29, 30),
                        guildEntry(13, "丙", 500, 2, 30)});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->shownIndexes(), (std::vector<int64_t>{2, 3, 1})) << "by experience";
    screen->showView(UnionMainLayer::View::Recommended);
    // Free places are the maximum less the members: 25, 1 and 28 for positions 1, 2 and 3, which
    // sorts to 3, 1, 2.
    EXPECT_EQ(screen->shownIndexes(), (std::vector<int64_t>{3, 1, 2})) << "by free places";
    screen->showView(UnionMainLayer::View::Ranking);
    // In the ranking 甲 stands third but arrived first, so a screen that sent the visible place
    // would send 3 here and not 1.
    ASSERT_TRUE(tap(row(*screen, 1)->getChildByName("join")));
    const Value::List* sent = lastSent(MSG_ID::protoApplyUnion);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ((*sent)[0].asInt(), 1) << "the position 甲 arrived at";
    EXPECT_EQ((*sent)[1].asText(), "勇者");
    EXPECT_EQ((*sent)[2].asInt(), 20);

    deliver(MSG_ID::protoApplyUnion, {1});
    EXPECT_EQ(row(*screen, 1)->getChildByName("join"), nullptr);
    EXPECT_TRUE(boot.harness().hasTextContaining("已申请"));
    EXPECT_TRUE(gameData.JOIN_PERSON_VALUE.empty()) << "the reply is no applicant";
    screen->showView(UnionMainLayer::View::Recommended);
    EXPECT_EQ(row(*screen, 1)->getChildByName("join"), nullptr) << "the other view shows the mark too";
    // The application was made from the ranking view, so this shows that the mark is kept for the
    // recommended view as well.
    EXPECT_TRUE(gameData.IS_SHENQING_UNIONTJ[1]);
}

TEST_F(GuildListTest, TheListFrameShowsItsTopEdgeUnderTheTitleBar) {
    auto screen = open({guildEntry(11, "甲", 100, 5, 30)});
    ASSERT_NE(screen, nullptr);
    auto frame = boot.harness().findByName("frame");
    auto bar = boot.harness().findByName("titleBar");
    ASSERT_TRUE(frame && bar);
    // World boxes make the two nodes comparable whatever their parents are. Y grows upwards, so
    // the frame's top edge must not pass the bar's bottom edge; the next check keeps the gap below
    // 20.
    EXPECT_LE(frame->getWorldBoundingBox().maxY(), bar->getWorldBoundingBox().minY());
    EXPECT_GT(frame->getWorldBoundingBox().maxY(), bar->getWorldBoundingBox().minY() - 20) << "just under it";
}

TEST_F(GuildListTest, AutoJoinGuildsSendTheJoinAndFullGuildsOfferNothing) {
    // The first guild is full at 30 of 30 members. The second has room and takes members at once,
    // so its button sends protoAutoJoin in place of an application.
    auto screen = open({guildEntry(11, "甲", 100, 30, 30), guildEntry(12, "乙", 50, 3, 30, true)});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->shownIndexes(), (std::vector<int64_t>{1, 2})) << "the full guild is listed, and the rest after it";
    EXPECT_EQ(row(*screen, 1)->getChildByName("join"), nullptr);
    ASSERT_TRUE(tap(row(*screen, 2)->getChildByName("join")));
    const Value::List* sent = lastSent(MSG_ID::protoAutoJoin);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->size(), 6u);
    EXPECT_EQ((*sent)[0].asInt(), 2);
    EXPECT_EQ(lastSent(MSG_ID::protoApplyUnion), nullptr);
}

TEST_F(GuildListTest, SearchMatchesExactNamesAndKeepsTheListOtherwise) {
    auto screen = open({guildEntry(11, "甲", 100), guildEntry(12, "乙", 900), guildEntry(13, "甲", 500)});
    ASSERT_NE(screen, nullptr);
    screen->field()->setString("甲");
    screen->search();
    // Both guilds named 甲 match, and the result keeps the order by experience: 500 at position 3
    // before 100 at position 1.
    EXPECT_EQ(screen->shownIndexes(), (std::vector<int64_t>{3, 1}));
    screen->field()->setString("甲乙");
    screen->search();
    EXPECT_TRUE(hinted(errorText(502)));
    EXPECT_EQ(screen->shownIndexes(), (std::vector<int64_t>{3, 1})) << "a search without a match changes nothing";
}

TEST_F(GuildListTest, CreationChecksInOrderAndSendsNothingWhenRefused) {
    struct Case {
        int64_t level, diamonds;
        const char* name;
        int hint;
    };
    // The cases pin the order of the checks. Level 15 with 400 diamonds fails on both counts and
    // hints 515; with 600 diamonds the same level hints 500, so diamonds are checked before the
    // level. The name comes last: 乙 is already in the list and gives 517.
    for (const Case& c : {Case{15, 400, "新会", 515}, Case{15, 600, "新会", 500}, Case{20, 600, "", 516},
                          Case{20, 600, "乙", 517}}) {
        auto screen = open({guildEntry(11, "甲"), guildEntry(12, "乙")}, c.level, c.diamonds);
        ASSERT_NE(screen, nullptr);
        screen->showView(UnionMainLayer::View::Create);
        screen->field()->setString(c.name);
        screen->createUnion();
        EXPECT_TRUE(hinted(errorText(c.hint))) << c.hint;
        EXPECT_EQ(lastSent(MSG_ID::protoCreateUnion), nullptr) << c.hint;
        // The recorded calls are dropped between cases, so that a message or hint from one case
        // cannot decide the next.
        native().calls.clear();
        boot.forget();
    }
}

TEST_F(GuildListTest, ACreatedGuildSetsTheIdAndLeadsHome) {
    gameData.JOIN_PERSON_VALUE.push_back(UnionApplicant{9, "旧", 1, 0, 1, 1});
    auto screen = open({guildEntry(11, "甲")});
    ASSERT_NE(screen, nullptr);
    screen->showView(UnionMainLayer::View::Create);
    screen->field()->setString("新会");
    screen->createUnion();
    ASSERT_NE(lastSent(MSG_ID::protoCreateUnion), nullptr);
    EXPECT_EQ((*lastSent(MSG_ID::protoCreateUnion))[0].asText(), "新会");
    // The reply holds a position and the new guild's entry. The player's guild id comes from the
    // entry, 44, while the stored list stays at one guild although the position is 2.
    deliver(MSG_ID::protoCreateUnion, {2, guildEntry(44, "新会")});
    boot.step(1);
    EXPECT_EQ(gameData.USER_MSG->mUnionID, 44);
    EXPECT_NE(home(), nullptr);
    EXPECT_EQ(gameData.UNION_SHUXING.size(), 1u) << "the list is not changed";

}

TEST_F(GuildListTest, ARefusedCreationFoundsNothing) {
    auto screen = open({guildEntry(11, "甲")});
    ASSERT_NE(screen, nullptr);
    screen->showView(UnionMainLayer::View::Create);
    screen->field()->setString("新会");
    screen->createUnion();
    // A refusal arrives as false where an accepted creation carries the position. The guild id
    // must stay 0 and the very same screen object must still be open.
    deliver(MSG_ID::protoCreateUnion, {false});
    boot.step(1);
    EXPECT_EQ(gameData.USER_MSG->mUnionID, 0);
    EXPECT_EQ(listScreen(), screen);
}

TEST_F(GuildListTest, HolesAreNeverDrawnNorMatched) {
    // The entry with id 0 is a hole: it is not drawn but still takes up position 2, so 丙 keeps
    // index 3 and messages about it would name the right guild.
    auto screen = open({guildEntry(11, "甲", 100), guildEntry(0, "", 0, 0, 0), guildEntry(13, "丙", 50)});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->shownIndexes(), (std::vector<int64_t>{1, 3}));
    screen->field()->setString("");
    screen->search();
    EXPECT_TRUE(hinted(errorText(502))) << "an empty search never finds the hole";
}

}  // namespace
}  // namespace uniontest
