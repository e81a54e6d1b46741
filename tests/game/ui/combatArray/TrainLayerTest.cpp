// The training popup: the checks of an attempt in their order, one request at a time (a
// press while one is pending sends nothing), a tap makes one attempt and a held button one
// a second until the finger lifts anywhere, the reply into the partner and the potion
// count (only on the reply), refusals, the top level and a reply after the popup closed.
#include "game/ui/combatArray/LineupTestData.h"

namespace lineuptest {
namespace {

using skilltest::Stack;

// The tests reach the popup as a player would, through the line-up, and deliver server replies by
// hand. A request therefore stays pending exactly as long as a test wants, which the locking and
// repeat tests depend on.
class TrainLayerTest : public LineupScreens {
protected:
    // The roster must hold hero 5, whose head is tapped here. The checks are EXPECT because a
    // function that returns a value cannot use ASSERT, so callers may get null. A stack reads as
    // bag key, kind, item id and count.
    std::shared_ptr<TrainLayer> openTraining(Value heroes, std::initializer_list<Stack> stacks, int64_t leaderLevel = 30) {
        enterWith(std::move(heroes), bag({}, stacks), leaderLevel);
        openLineup();
        EXPECT_TRUE(tapHead(5));
        EXPECT_TRUE(tap(lineupScreen()->trainButton()));
        return training();
    }
    // A success carries a leading 1, the new experience and the new level. It names neither potion
    // nor partner, so those have to come from the request that is pending.
    void reply(int64_t exp, int64_t level) { deliver(MSG_ID::protoGeneralTrain, {Value(1), Value(exp), Value(level)}); }
};

TEST_F(TrainLayerTest, AnAttemptChecksInOrder) {
    // A partner may train only while below both the leader's level and the top level 60: 30 under
    // a leader of 30 is refused, while 59 under a leader of 60 goes through.
    struct Case {
        const char* name;
        int64_t heroLevel;
        int64_t leaderLevel;
        std::vector<Stack> stacks;
        int hint;  // 0: sent
    } cases[] = {
        {"NoPotion", 10, 30, {}, 183},
        {"AnEmptyStack", 10, 30, {{500, 2, 1, 0}}, 183},
        {"AGemOfThatIdIsNoPotion", 10, 30, {{500, 3, 1, 5}}, 183},
        {"AtTheLeadersLevel", 30, 30, {{500, 2, 1, 5}}, 182},
        {"AtTheTop", 60, 60, {{500, 2, 1, 5}}, 182},
        {"Level59CanStillTrain", 59, 60, {{500, 2, 1, 5}}, 0},
        {"Sent", 10, 30, {{500, 2, 1, 5}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // bag() takes initializer lists, which a row's vector cannot become, so the stacks are
        // added one by one in the same record form.
        Value items = bag({});
        for (const Stack& s : c.stacks)
            items.set(s.bagKey, record({{"mType", s.kind}, {"mItemID", s.itemId}, {"mColor", 2}, {"mItemNum", s.count}}));
        enterWith(roster({partner(2, 5, "ID_10", c.heroLevel)}), items, c.leaderLevel);
        openLineup();
        ASSERT_TRUE(tapHead(5));
        ASSERT_TRUE(tap(lineupScreen()->trainButton()));
        auto t = training();
        ASSERT_NE(t, nullptr);
        // Forgets what entering and opening left behind, so that the hint and the request checked
        // below belong to this tap.
        boot.forget();
        native().calls.clear();
        ASSERT_TRUE(tap(t->potionButton(1)));
        auto requests = sent(MSG_ID::protoGeneralTrain);
        if (c.hint) {
            EXPECT_TRUE(requests.empty());
            EXPECT_TRUE(hintedCode(c.hint));
        } else {
            ASSERT_EQ(requests.size(), 1u);
            // The second value is 2, the place given to partner(2, 5), and not the hero id 5.
            EXPECT_EQ(requests[0].values, (kz::Args{Value(1), Value(2)})) << "potion id, then the partner's place";
        }
        // Ends the request that a sending row left pending, so the next row does not start locked.
        deliver(MSG_ID::protoGeneralTrain, {false});
        t->removeFromParent();
    }
}

TEST_F(TrainLayerTest, OnePendingRequestAtATimeAndThePotionGoesOnlyOnTheReply) {
    // Two stacks are needed to show that the lock covers the other potion's button too, and that
    // the reply takes from the potion pressed first: 500 drops to 4 while 501 stays at 5.
    auto t = openTraining(roster({partner(2, 5)}), {{500, 2, 1, 5}, {501, 2, 2, 5}});
    ASSERT_TRUE(tap(t->potionButton(1)));
    ASSERT_TRUE(tap(t->potionButton(1)));
    ASSERT_TRUE(tap(t->potionButton(2)));
    EXPECT_EQ(sent(MSG_ID::protoGeneralTrain).size(), 1u);
    EXPECT_EQ(gameData.PACKS_MSG.at(500)->mItemNum, 5) << "nothing consumed before the reply";
    reply(300, 11);
    EXPECT_EQ(gameData.PACKS_MSG.at(500)->mItemNum, 4);
    EXPECT_EQ(gameData.PACKS_MSG.at(501)->mItemNum, 5);
    EXPECT_EQ(lineup::partner(5)->Exp, 300);
    EXPECT_EQ(lineup::partner(5)->Level, 11);
    // The popup is looked up anew, as the reply may have put another one in its place.
    auto again = training();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(showsText(again, "11"));
    ASSERT_TRUE(tap(again->potionButton(2)));
    EXPECT_EQ(sent(MSG_ID::protoGeneralTrain).size(), 2u) << "free again after the reply";
}

TEST_F(TrainLayerTest, ARefusedOrMalformedReplyChangesNothing) {
    // In turn: a refusal, text where the experience belongs, a reply cut short, and level 61, one
    // above the top.
    for (Value::List bad : {Value::List{Value(false)}, Value::List{Value(1), Value("x"), Value(3)}, Value::List{Value(1)},
                            Value::List{Value(1), Value(10), Value(61)}}) {
        // Entering again in each round restores the count of 5 and level 10 that the checks below
        // expect to find unchanged.
        auto t = openTraining(roster({partner(2, 5)}), {{500, 2, 1, 5}});
        boot.forget();
        native().calls.clear();
        ASSERT_TRUE(tap(t->potionButton(1)));
        deliver(MSG_ID::protoGeneralTrain, bad);
        EXPECT_EQ(gameData.PACKS_MSG.at(500)->mItemNum, 5);
        EXPECT_EQ(lineup::partner(5)->Level, 10);
        EXPECT_TRUE(hintedCode(Errors::kGenericFailure));
        ASSERT_TRUE(tap(training()->potionButton(1)));
        EXPECT_EQ(sent(MSG_ID::protoGeneralTrain).size(), 2u) << "the button is free again";
        deliver(MSG_ID::protoGeneralTrain, {false});  // clears the second request
        t->removeFromParent();
    }
}

TEST_F(TrainLayerTest, HoldingAButtonRepeatsOnceASecondUntilTheFingerLifts) {
    auto t = openTraining(roster({partner(2, 5)}), {{500, 2, 1, 2}});
    // The position is copied because the finger stays down across replies, whatever happens to the
    // button object meanwhile.
    engine::Vec2 at = t->potionButton(1)->getPosition();
    boot.harness().press(at);
    boot.advance(0.9f);
    EXPECT_TRUE(sent(MSG_ID::protoGeneralTrain).empty()) << "the first repeat comes after a second";
    // The hold is now 1.1 seconds old, so one repeat has fired; the next two are due at 2 and 3
    // seconds.
    boot.advance(0.2f);
    EXPECT_EQ(sent(MSG_ID::protoGeneralTrain).size(), 1u);
    // Without this reply the request would still be pending and the repeat at 2 seconds would send
    // nothing.
    reply(100, 10);
    boot.advance(1.0f);
    EXPECT_EQ(sent(MSG_ID::protoGeneralTrain).size(), 2u);
    reply(200, 10);
    EXPECT_EQ(gameData.PACKS_MSG.at(500)->mItemNum, 0);
    // Out of potions: each second shows the hint and sends nothing.
    boot.forget();
    boot.advance(1.0f);
    EXPECT_EQ(sent(MSG_ID::protoGeneralTrain).size(), 2u);
    EXPECT_TRUE(hintedCode(183));
    // Lifted elsewhere: the repeats stop.
    boot.harness().release({100, 100});
    // The finger went down on the button but lifts far from it, so the release must be noticed
    // outside the button's own area.
    EXPECT_FALSE(training()->repeating());
}

TEST_F(TrainLayerTest, ATapMakesExactlyOneAttempt) {
    auto t = openTraining(roster({partner(2, 5)}), {{500, 2, 1, 5}});
    ASSERT_TRUE(tap(t->potionButton(1)));
    // Checked besides the count, since the pending request alone would also keep the count at one
    // over the three seconds.
    EXPECT_FALSE(t->repeating());
    boot.advance(3);
    EXPECT_EQ(sent(MSG_ID::protoGeneralTrain).size(), 1u);
}

TEST_F(TrainLayerTest, TheTopLevelShowsAFullBarAndNothingMissing) {
    auto t = openTraining(roster({partner(2, 5, "ID_10", 60)}), {{500, 2, 1, 5}}, 60);
    EXPECT_FLOAT_EQ(t->barPercent(), 100.0f);
    EXPECT_TRUE(showsText(t, "培养英雄需要消耗0经验道具"));
    // The next level is capped: 59 leads to 60, and 60 stays at 60.
    EXPECT_EQ(TrainLayer::nextLevel(60), 60);
    EXPECT_EQ(TrainLayer::nextLevel(59), 60);
}

TEST_F(TrainLayerTest, AReplyAfterThePopupClosedStillUpdatesThePartnerAndTheOpenSheet) {
    auto t = openTraining(roster({partner(2, 5)}), {{500, 2, 1, 5}});
    ASSERT_TRUE(tap(t->potionButton(1)));
    ASSERT_TRUE(tap(t->closeButton()));
    EXPECT_EQ(training(), nullptr);
    // Opens the hero sheet of partner 5, who is still the selected hero, while the request is
    // pending.
    tapAt({384, 700});
    auto sheet = lineupScreen()->sheet();
    ASSERT_NE(sheet, nullptr);
    reply(50, 12);
    EXPECT_EQ(lineup::partner(5)->Level, 12);
    EXPECT_EQ(gameData.PACKS_MSG.at(500)->mItemNum, 4);
    EXPECT_EQ(training(), nullptr) << "the closed popup is not shown again";
    // The sheet is fetched again after the reply, and the text stops at the slash so that the
    // experience needed for level 12 is left open.
    EXPECT_TRUE(showsText(lineupScreen()->sheet(), "50/"));
}

TEST_F(TrainLayerTest, TheLeaderIsNeverTrained) {
    enterWith(roster({}), bag({}));
    // Opens the popup by name with the leader's own record, so the refusal has to come from the
    // popup's opening and not from a hidden button.
    Global::instance().UIManager->openui("train", {lineup::leaderRecord()});
    EXPECT_EQ(training(), nullptr);
}

}  // namespace
}  // namespace lineuptest
