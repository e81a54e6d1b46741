// The functions screen (members and applicants) and the member card: who sees which tab
// and action, accepting and rejecting applicants, leaving, appointing and expelling, and
// replies that arrive once the screens have gone.
#include "game/ui/union/UnionTestData.h"
#include "ui/union/PersonValueLayer.h"

namespace uniontest {
namespace {

// Opens the functions screen for player 7001 in guild 21 and checks it against the messages sent
// and the global gameData. The leader named in the guild detail decides what the player may do, so
// open() takes that id and the tests choose 7001 or another member. Applicants live in
// gameData.JOIN_PERSON_VALUE and the guild list in gameData.UNION_SHUXING; the index sent to the
// server is the place of guild 21 in that list, counted from 1. Accepting and leaving take effect
// at once, while expelling and appointing wait for the reply a test delivers.
class MembersTest : public UnionTest {
protected:
    // Player 7001 in guild 21 (position 2 of the list), led by `master`.
    std::shared_ptr<GonghuiGongnnegLayer> open(int64_t master, Value::List guilds = {}) {
        enter(21);
        // Guild 21 stands second on purpose: code that fell back to the first guild would send 1
        // and fail the checks for 2.
        if (guilds.empty()) guilds = {guildEntry(20, "甲"), guildEntry(21, "乙", 100, 3)};
        openGuild(std::move(guilds));
        // The members mix the forms a value can arrive in: 丙 has the number 0 for offline and a
        // hero id as text, 丁 has the number 1 for online and a numeric hero id.
        return openFunctions(detail(master, {member(7001, "勇者"), member(8, "丙", Value(0), Value("4")),
                                             member(9, "丁", Value(1), Value(2))}));
    }
    // Taps the member's row, which sits inside a list item, and returns the card that the tap adds
    // to the screen, or null if there is none. The card is found by name, so one left open must be
    // removed before another member's card is asked for.
    std::shared_ptr<PersonValueLayer> card(GonghuiGongnnegLayer& screen, int64_t userId) {
        for (const auto& item : screen.list()->getItems())
            if (auto row = item->getChildByName("member" + std::to_string(userId))) tap(row);
        return std::dynamic_pointer_cast<PersonValueLayer>(screen.getChildByName("PersonValueLayer"));
    }
};

TEST_F(MembersTest, TabsAndActionFollowTheLeaderTest) {
    auto leader = open(7001);
    ASSERT_NE(leader, nullptr);
    EXPECT_NE(leader->button("applicantsTab"), nullptr);
    EXPECT_NE(leader->button("manage"), nullptr);
    EXPECT_EQ(leader->button("leave"), nullptr);
    EXPECT_EQ(leader->list()->getItemCount(), 3u);
    EXPECT_EQ(countText("会长"), 1u);
    EXPECT_EQ(countText("离线"), 1u) << "0 is offline";
    EXPECT_EQ(countText("在线"), 2u) << "true and 1 are online";

    // The first screen is removed before the second is opened. The new detail names 9 as leader,
    // and that alone turns 7001 into an ordinary member.
    leader->removeFromParent();
    auto ordinary = openFunctions(detail(9, {member(7001, "勇者"), member(9, "丁")}));
    ASSERT_NE(ordinary, nullptr);
    EXPECT_EQ(ordinary->button("applicantsTab"), nullptr);
    EXPECT_EQ(ordinary->button("manage"), nullptr);
    EXPECT_NE(ordinary->button("leave"), nullptr);
}

TEST_F(MembersTest, AcceptSendsTheRowAndTheGuildFoundById) {
    auto screen = open(7001);
    ASSERT_NE(screen, nullptr);
    for (auto [id, name] : {std::pair{31, "甲"}, std::pair{32, "乙"}, std::pair{33, "丙"}}) applicantPush(id, name);
    // A second push for user 32 updates the existing row in place: the count stays 3 and the row
    // keeps its position between 31 and 33.
    applicantPush(32, "乙改");
    ASSERT_EQ(gameData.JOIN_PERSON_VALUE.size(), 3u) << "one row per applicant";
    EXPECT_EQ(gameData.JOIN_PERSON_VALUE[1].mName, "乙改");
    tap(screen->button("applicantsTab"));
    ASSERT_TRUE(screen->showingApplicants());
    ASSERT_EQ(screen->list()->getItemCount(), 3u);
    // The middle row is accepted, so that a mix-up with the first or last row would show in the
    // user id sent.
    tap(screen->list()->getItem(1)->getChildByName("accept"));
    const Value::List* sent = lastSent(MSG_ID::protoJoinUnion);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ((*sent)[0].asInt(), 2) << "the guild's place in the stored list";
    EXPECT_EQ((*sent)[1].asInt(), 32);
    // The last value is the applicant's row counted from 1: item 1 of the list is sent as 2.
    EXPECT_EQ((*sent)[2].asInt(), 2);
    // The row goes without any reply being delivered, and the stored applicants shrink with it.
    ASSERT_EQ(screen->list()->getItemCount(), 2u);
    EXPECT_EQ(gameData.JOIN_PERSON_VALUE[1].mUserid, 33) << "the third moved up";

    // Counted after the acceptance, which has already sent its message, so only the rejection is
    // measured.
    size_t before = native().calls.size();
    tap(screen->list()->getItem(0)->getChildByName("reject"));
    EXPECT_EQ(native().calls.size(), before) << "rejecting sends nothing";
    EXPECT_EQ(gameData.JOIN_PERSON_VALUE.size(), 1u);
}

TEST_F(MembersTest, AcceptWithoutTheGuildInTheListIsRefused) {
    auto screen = open(7001);
    ASSERT_NE(screen, nullptr);
    applicantPush(31, "甲");
    tap(screen->button("applicantsTab"));
    // The stored list lost the guild (a newer list, a dissolution elsewhere): no index to send.
    gameData.UNION_SHUXING = {UnionSummary{20, "甲"}, UnionSummary{}};
    // The guild's place is looked up when the button is pressed. Id 21 is no longer found, so
    // nothing is sent and the applicant stays in the list.
    tap(screen->list()->getItem(0)->getChildByName("accept"));
    EXPECT_EQ(lastSent(MSG_ID::protoJoinUnion), nullptr) << "never the first guild";
    EXPECT_TRUE(hinted("公会信息已过期"));
    EXPECT_EQ(gameData.JOIN_PERSON_VALUE.size(), 1u);
}

TEST_F(MembersTest, LeavingEndsTheGuildAndItsApplicantsAtOnce) {
    auto screen = open(9);
    ASSERT_NE(screen, nullptr);
    gameData.JOIN_PERSON_VALUE.push_back(UnionApplicant{31, "甲", 1, 0, 1, 1});
    tap(screen->button("leave"));
    // No reply to the leave message is delivered: the guild id and the applicants are cleared on
    // the press itself, and the home screen follows after a step.
    boot.step(1);
    ASSERT_NE(lastSent(MSG_ID::protoLeaveUnion), nullptr);
    EXPECT_EQ((*lastSent(MSG_ID::protoLeaveUnion))[0].asInt(), 2);
    EXPECT_EQ(gameData.USER_MSG->mUnionID, 0);
    EXPECT_TRUE(gameData.JOIN_PERSON_VALUE.empty());
    // The index still holds 2 after the guild id has gone to 0, so it cannot be used to tell
    // whether the player is in a guild.
    EXPECT_EQ(gameData.GET_UNION_INDEX, 2);
    EXPECT_NE(home(), nullptr);
}

TEST_F(MembersTest, EveryLoginStartsWithoutApplicants) {
    enter(21);
    applicantPush(31, "甲");
    ASSERT_EQ(gameData.JOIN_PERSON_VALUE.size(), 1u);
    // The applicants sit in global data that outlives a session. The login call itself empties
    // them, before any answer to it is delivered.
    Global::instance().netManager->login([](int64_t, int64_t) {}, "other", "pw");
    EXPECT_TRUE(gameData.JOIN_PERSON_VALUE.empty());
}

TEST_F(MembersTest, TheCardOffersActionsOnlyToTheLeaderOnOthers) {
    auto screen = open(7001);
    ASSERT_NE(screen, nullptr);
    auto own = card(*screen, 7001);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->button("appoint"), nullptr);
    EXPECT_EQ(own->button("expel"), nullptr);
    own->removeFromParent();
    auto other = card(*screen, 8);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->button("appoint"), nullptr);
    EXPECT_NE(other->button("expel"), nullptr);
    EXPECT_TRUE(boot.harness().hasTextContaining("贡献：15"));
    // Hero id 4 shares the picture of 3, compared here by text and not by pointer. Id 5 has no
    // picture and gives null, which a caller must expect.
    EXPECT_STREQ(PersonValueLayer::headImage(4), PersonValueLayer::headImage(3));
    EXPECT_EQ(PersonValueLayer::headImage(5), nullptr);
    EXPECT_NE(other->getChildByName("head"), nullptr) << "a digit-text hero id shows its head";
}

TEST_F(MembersTest, ExpulsionRemovesTheRowAndARefusalKeepsIt) {
    auto screen = open(7001);
    ASSERT_NE(screen, nullptr);
    auto c = card(*screen, 9);
    ASSERT_NE(c, nullptr);
    tap(c->button("expel"));
    const Value::List* sent = lastSent(MSG_ID::protoRemoveUnionMember);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ((*sent)[0].asInt(), 2);
    EXPECT_EQ((*sent)[1].asInt(), 9);
    // False is a refusal. The row, the open card and the member in the detail all stay, so the
    // same button can be pressed again below.
    deliver(MSG_ID::protoRemoveUnionMember, {false});
    EXPECT_EQ(screen->list()->getItemCount(), 3u) << "the refused expulsion keeps the row";
    EXPECT_NE(c->getParent(), nullptr);
    EXPECT_TRUE(screen->listedDetail()->mMember.count(9));

    tap(c->button("expel"));
    // An accepted expulsion names the removed member. It must take the row, close the card and
    // erase 9 from the detail, or the screen and its data would disagree.
    deliver(MSG_ID::protoRemoveUnionMember, {9});
    EXPECT_EQ(screen->list()->getItemCount(), 2u);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_FALSE(screen->listedDetail()->mMember.count(9));
}

TEST_F(MembersTest, AppointmentRebuildsTheGuildFromAFreshList) {
    auto screen = open(7001);
    ASSERT_NE(screen, nullptr);
    applicantPush(31, "甲");
    auto c = card(*screen, 8);
    ASSERT_NE(c, nullptr);
    tap(c->button("appoint"));
    const Value::List* sent = lastSent(MSG_ID::protoSetUnionMaster);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ((*sent)[1].asInt(), 8);
    // Opening the guild may already have asked for a list, so the count is taken just before the
    // reply and compared with one more after it.
    size_t lists = sends(MSG_ID::protoGetUnionList);
    deliver(MSG_ID::protoSetUnionMaster, {8});
    EXPECT_TRUE(gameData.JOIN_PERSON_VALUE.empty()) << "the former leader sees no applicants";
    EXPECT_EQ(sends(MSG_ID::protoGetUnionList), lists + 1) << "the key juntuan asks for the list";
    deliver(MSG_ID::protoGetUnionList, {list({guildEntry(20, "甲"), guildEntry(21, "乙", 100, 3)})});
    boot.step(1);
    ASSERT_NE(myGuild(), nullptr);
    EXPECT_EQ(functions(), nullptr) << "the old functions screen went with the old home";
    // The detail now names 8 as leader, so 7001 gets the leave button and loses the applicants
    // tab.
    auto again = openFunctions(detail(8, {member(7001, "勇者"), member(8, "丙")}));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->button("leave"), nullptr);
    EXPECT_EQ(again->button("applicantsTab"), nullptr);
}

TEST_F(MembersTest, LateRepliesOpenNothing) {
    auto screen = open(7001);
    ASSERT_NE(screen, nullptr);
    auto c = card(*screen, 8);
    ASSERT_NE(c, nullptr);
    tap(c->button("appoint"));
    screen->removeFromParent();
    // The test's own pointers must be let go as well; while they are held, the removed card and
    // screen stay alive and the reply would not be a late one.
    c.reset();
    screen.reset();
    size_t lists = sends(MSG_ID::protoGetUnionList);
    deliver(MSG_ID::protoSetUnionMaster, {8});
    // With the screens alive the same reply asks for a fresh list, as in the appointment test.
    // Here the count must not move, and the guild home stays as it was.
    EXPECT_EQ(sends(MSG_ID::protoGetUnionList), lists) << "nothing is opened";
    EXPECT_NE(myGuild(), nullptr);
}

}  // namespace
}  // namespace uniontest
