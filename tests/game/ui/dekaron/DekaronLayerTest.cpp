// The special challenge: pages, marks, buttons and the opening page by climb position;
// the arrows at the ends; the challenge button's battle set-up; the rebuild under the
// battle's cover and the registration's end with the screen; reset and sweep replies that
// replace the screen (the new one keeps the event) and the replies that must change nothing.
#include "game/ui/ArenaFixture.h"
#include "rules/BattleResult.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "ui/dekaron/DekaronLayer.h"

namespace arenatest {
namespace {

// Drives the challenge screen through the real main scene: the climb numbers are written into the
// player's data, the screen is opened by key, and marks, buttons, battle settings and recorded
// native calls are then read back. The numbers must be in place before the screen opens, because a
// later change shows only after the screen's event is raised or a new screen is built. Replies are
// delivered only after the request they answer, and they either store a new climb and replace the
// screen or leave both alone. The battle end shares the same player fields and is checked against
// the same limits.
class DekaronTest : public ArenaTest {
protected:
    std::shared_ptr<DekaronLayer> open(int64_t current, int64_t highest, int64_t resets) {
        // The main scene is entered only once, so the tests that loop can call this again and
        // merely get a new challenge screen in the slot.
        if (!gameData.BMAIN_SCENE) enterMainScene();
        player().mCurTiaoZhanID = current;
        player().mCurMaxTiaoZhanID = highest;
        player().mTiaoZhan = resets;
        openui("dekaron");
        return slot<DekaronLayer>();
    }
    static bool isButton(const engine::NodePtr& node) { return std::dynamic_pointer_cast<engine::Button>(node) != nullptr; }
    static std::string imageOf(const engine::NodePtr& node) {
        auto sprite = std::dynamic_pointer_cast<engine::Sprite>(node);
        // A null node or one that is no sprite gives an empty text, so comparing it with an image
        // path fails as an expectation instead of crashing.
        return sprite ? sprite->getResourceName() : std::string();
    }
};

TEST_F(DekaronTest, PagesMarksAndButtonsFollowTheClimb) {
    using M = DekaronLayer::Mark;
    // The rows follow simple sums. Pages are current + 1 but at most 15: level 5 gives 6, levels
    // 15 and 16 give 15. The open page is current - 1, except that 16, a finished climb, opens
    // page 0. Reset needs a reset left and a level above 1, so 5/9/1 has it while 1/6/2 and 5/5/0
    // do not. Sweep needs the current level to be below the highest.
    struct Case {
        int64_t current, highest, resets;
        size_t pages;
        size_t openPage;
        bool reset, sweep;
    } cases[] = {
        {1, 1, 0, 2, 0, false, false},
        {1, 6, 2, 2, 0, false, true},
        {5, 5, 0, 6, 4, false, false},
        {5, 9, 1, 6, 4, true, true},
        {15, 15, 2, 15, 14, true, false},
        {16, 16, 2, 15, 0, true, false},
    };
    for (const Case& c : cases) {
        auto screen = open(c.current, c.highest, c.resets);
        ASSERT_NE(screen, nullptr);
        std::string at = std::to_string(c.current) + "/" + std::to_string(c.highest) + "/" + std::to_string(c.resets);
        ASSERT_EQ(screen->pages()->getPageCount(), c.pages) << at;
        EXPECT_EQ(screen->pages()->getCurrentPageIndex(), c.openPage) << at;
        for (int64_t level = 1; level <= int64_t(c.pages); ++level) {
            auto mark = screen->markNode(level);
            // With current 5 there are 6 pages: levels 1 to 4 are passed, 5 carries the button and
            // 6 has no mark node. With current 16 all 15 are passed and no button exists.
            switch (DekaronLayer::markOf(level, c.current)) {
            case M::Passed:
                EXPECT_EQ(imageOf(mark), "res/image/tiaozhan/tiaozhan_tiaozhananniu_3.png") << at << " level " << level;
                break;
            case M::Challenge: EXPECT_TRUE(isButton(mark)) << at << " level " << level; break;
            case M::Locked: EXPECT_EQ(mark, nullptr) << at << " level " << level; break;
            }
            // The switch takes its expectation from markOf itself, so this line ties markOf to the
            // climb independently: the challenge mark belongs to the current level and to no
            // other.
            EXPECT_EQ(DekaronLayer::markOf(level, c.current) == M::Challenge, level == c.current);
        }
        EXPECT_EQ(isButton(screen->resetNode()), c.reset) << at;
        EXPECT_EQ(isButton(screen->sweepNode()), c.sweep) << at;
        if (!c.reset) {
            EXPECT_EQ(imageOf(screen->resetNode()), "res/image/tiaozhan/tiaozhan_chongzhianniu_3.png") << at;
        }
        if (!c.sweep) {
            EXPECT_EQ(imageOf(screen->sweepNode()), "res/image/tiaozhan/tiaozhan_saodanganniu_3.png") << at;
        }
        EXPECT_TRUE(boot.harness().findText("今天可以重置" + std::to_string(c.resets) + "次")) << at;
        // The plain images do nothing.
        size_t sent = native().calls.size();
        if (!c.reset) tap(screen->resetNode());
        if (!c.sweep) tap(screen->sweepNode());
        EXPECT_EQ(native().calls.size(), sent) << at;
    }
}

TEST_F(DekaronTest, TheArrowsTurnPagesAndStopAtTheEnds) {
    auto screen = open(3, 3, 0);
    ASSERT_EQ(screen->pages()->getPageCount(), 4u);
    ASSERT_EQ(screen->pages()->getCurrentPageIndex(), 2u);
    ASSERT_TRUE(tap(screen->nextArrow()));
    // The index is read after 60 frames so that a page turn in progress has time to settle.
    boot.step(60);
    EXPECT_EQ(screen->pages()->getCurrentPageIndex(), 3u);
    ASSERT_TRUE(tap(screen->nextArrow()));
    boot.step(60);
    EXPECT_EQ(screen->pages()->getCurrentPageIndex(), 3u) << "the last page stays";
    // Jumps straight back to the first page, so the other end can be tested without tapping
    // through the pages between.
    screen->pages()->setCurrentPageIndex(0);
    ASSERT_TRUE(tap(screen->previousArrow()));
    boot.step(60);
    EXPECT_EQ(screen->pages()->getCurrentPageIndex(), 0u) << "the first page stays";
    ASSERT_TRUE(tap(screen->nextArrow()));
    boot.step(60);
    EXPECT_EQ(screen->pages()->getCurrentPageIndex(), 1u);
}

TEST_F(DekaronTest, TheChallengeButtonStartsTheCurrentLevel) {
    // Current 4 and highest 6 differ on purpose: a battle set up from the highest level would show
    // 6 in tiaozhan_id instead of 4.
    auto screen = open(4, 6, 1);
    auto button = screen->markNode(4);
    ASSERT_TRUE(isButton(button));
    ASSERT_TRUE(tap(button));
    boot.step(2);
    EXPECT_EQ(COMBAT_DATA.combat_type, 2);
    EXPECT_EQ(COMBAT_DATA.tiaozhan_id, 4);
    EXPECT_EQ(scenes(), 2u) << "the battle scene is pushed";
}

TEST_F(DekaronTest, AWinUnderTheCoverRebuildsTheScreenAndAReplacedScreenHearsNothing) {
    auto screen = open(2, 2, 1);
    cover();
    ASSERT_TRUE(Global::instance().CallManger->isRegister(DekaronLayer::kEvent)) << "kept across the cover";
    // What the battle end does with a won level's reply.
    ASSERT_TRUE(battleresult::recordChallengeWin({Value(3), Value(3), Value(1)}));
    // Read before the cover is lifted, so the rebuild must come from the win's event and not from
    // the screen being shown again.
    EXPECT_TRUE(isButton(screen->markNode(3))) << "rebuilt while covered";
    EXPECT_FALSE(isButton(screen->markNode(2)));
    uncover();
    EXPECT_EQ(slot<DekaronLayer>(), screen);
    EXPECT_EQ(screen->pages()->getCurrentPageIndex(), 2u);

    openui("home");
    ASSERT_EQ(slot<DekaronLayer>(), nullptr);
    EXPECT_FALSE(Global::instance().CallManger->isRegister(DekaronLayer::kEvent)) << "gone with its screen";
    // The test still holds the replaced screen, so its pages can be counted. It was last built at
    // level 3 with 4 pages; a rebuild at level 5 would give 6.
    player().mCurTiaoZhanID = 5;
    apply(DekaronLayer::kEvent);
    EXPECT_EQ(screen->pages()->getPageCount(), 4u) << "the replaced screen is not rebuilt";
}

TEST_F(DekaronTest, AResetOrSweepReplyReplacesTheScreenWhichKeepsTheEvent) {
    struct Case {
        const char* name;
        int64_t current, highest;
        int message, hint;
        Value::List reply;
        int64_t wantCurrent;
    } cases[] = {
        {"reset", 6, 6, MSG_ID::protoTiaoZhanReset, DekaronLayer::kResetHint, {Value(6), Value(1), Value(1)}, 1},
        {"sweep", 1, 6, MSG_ID::protoTiaoZhanSaoDang, DekaronLayer::kSweepHint, {Value(6), Value(6), Value(2)}, 6},
    };
    for (const Case& c : cases) {
        // Holding the old screen keeps its address in use, which makes the later comparison with
        // the new screen reliable.
        auto old = open(c.current, c.highest, 2);
        boot.forget();
        ASSERT_TRUE(tap(c.message == MSG_ID::protoTiaoZhanReset ? old->resetNode() : old->sweepNode())) << c.name;
        EXPECT_EQ(native().calls.back().messageId, c.message) << c.name;
        EXPECT_EQ(native().calls.back().op, "Send") << c.name;
        deliver(c.message, c.reply);
        EXPECT_TRUE(hinted(errorText(c.hint))) << c.name;
        auto fresh = slot<DekaronLayer>();
        ASSERT_NE(fresh, nullptr) << c.name;
        EXPECT_NE(fresh, old) << c.name;
        EXPECT_EQ(player().mCurTiaoZhanID, c.wantCurrent) << c.name;
        EXPECT_EQ(fresh->pages()->getCurrentPageIndex(), size_t(c.wantCurrent - 1)) << c.name;
        // The old screen's teardown took nothing of the new one's.
        ASSERT_TRUE(Global::instance().CallManger->isRegister(DekaronLayer::kEvent)) << c.name;
        // Level 3 is neither of the levels the replies store (1 and 6), so a challenge button
        // there proves that the new screen itself answered the event.
        player().mCurTiaoZhanID = 3;
        apply(DekaronLayer::kEvent);
        EXPECT_TRUE(isButton(fresh->markNode(3))) << c.name;
    }
}

TEST_F(DekaronTest, AClimbReplyOutOfRangeOrOfTheWrongTypeChangesNothing) {
    // The second number is the current level, as the reset reply 6, 1, 1 leads to level 1. The
    // rows cover a refusal, an empty reply, a text that is no number, 17 where 16 is the last
    // level accepted, level 0, a negative count, a missing third value and a map in a number's
    // place.
    const Value::List replies[] = {
        {Value(false)},
        {},
        {Value("six"), Value(1), Value(1)},
        {Value(17), Value(1), Value(1)},
        {Value(6), Value(0), Value(1)},
        {Value(6), Value(1), Value(-1)},
        {Value(6), Value(1)},
        {Value(Value::Map{}), Value(1), Value(1)},
    };
    for (const auto& reply : replies) {
        std::string shown = Value(reply).toString();
        auto screen = open(6, 6, 2);
        boot.forget();
        // The request has to go out first, so that the reply delivered next has a callback waiting
        // for it.
        screen->reset();
        deliver(MSG_ID::protoTiaoZhanReset, reply);
        EXPECT_EQ(player().mCurTiaoZhanID, 6) << shown;
        EXPECT_EQ(player().mCurMaxTiaoZhanID, 6) << shown;
        EXPECT_EQ(player().mTiaoZhan, 2) << shown;
        EXPECT_EQ(slot<DekaronLayer>(), screen) << shown << ": not replaced";
        EXPECT_TRUE(hinted(errorText(Errors::kGenericFailure))) << shown;
        EXPECT_FALSE(hinted(errorText(DekaronLayer::kResetHint))) << shown;
    }
    // A digit text is a number the server may send.
    auto screen = open(6, 6, 2);
    screen->reset();
    deliver(MSG_ID::protoTiaoZhanReset, {Value("6"), Value("1"), Value(1)});
    EXPECT_EQ(player().mCurTiaoZhanID, 1);
}

TEST_F(DekaronTest, TheBattleEndChecksTheClimbItStores) {
    enterMainScene();
    player().mCurTiaoZhanID = 4;
    player().mCurMaxTiaoZhanID = 4;
    player().mTiaoZhan = 1;
    // The numbers must be checked together before anything is stored. With 5, 5, -2, storing the
    // levels before looking at the count would leave level 5 behind instead of 4.
    for (const Value::List& bad : {Value::List{Value(17), Value(17), Value(1)}, Value::List{Value(5), Value(0), Value(1)},
                                   Value::List{Value(5), Value(5), Value(-2)}}) {
        EXPECT_FALSE(battleresult::recordChallengeWin(bad)) << Value(bad).toString();
        EXPECT_EQ(player().mCurTiaoZhanID, 4);
        EXPECT_EQ(player().mTiaoZhan, 1);
    }
    // 16 is the upper limit and still valid: one past the fifteenth level, it means that the climb
    // is finished.
    EXPECT_TRUE(battleresult::recordChallengeWin({Value(16), Value(16), Value(1)}));
    EXPECT_EQ(player().mCurTiaoZhanID, 16);
}

}  // namespace
}  // namespace arenatest
