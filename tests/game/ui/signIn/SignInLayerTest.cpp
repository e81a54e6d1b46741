// The sign-in popup: which tap signs in, the once-a-day rule, what the reply changes
// (record, dot, home screen, the popup itself), refusals, and the marks of the days; and
// the popup built over a context of its own, with no start-up of the game.
#include "game/menu/EntryFixture.h"
#include "game/ui/FakeLink.h"
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/HintLabelDialog.h"
#include "engine/Time.h"
#include "engine/testing/Harness.h"
#include "manager/CallManger.h"
#include "tools/UITool.h"
#include "ui/signIn/SignInLayer.h"

namespace entrytest {
namespace {

// The tests here drive the popup through the game's global state: open() fixes the date, enters
// the main scene with a chosen player record and opens the popup by name. A test then taps a cell
// or calls signIn(), counts the requests sent, and where it needs a reply delivers one by hand.
// The request and the reply are therefore separate steps, and the mirror in gameData, the home
// screen and the popup can be checked after each.
class SignInLayerTest : public EntryTest {
protected:
    // The fixed date is set through a static call and belongs to no test object, so it would carry
    // over into later tests if it were not cleared here.
    void TearDown() override { engine::Clock::clearFixed(); }
    // Today is 2024-06-02; the player signed in `count` days, last on `date`.
    std::shared_ptr<SignInLayer> open(int64_t count, int64_t date) {
        // The date is fixed before the scene is built, so that the home screen and the popup see
        // the same day. Sign-in dates are integers of the form year, month, day: this day is
        // 20240602 and the day before is 20240601.
        engine::Clock::setFixedLocalDate(engine::LocalDate{2024, 6, 2});
        enterMainScene(playerRecord({{"mSignCount", count}, {"mSignDate", date}}));
        Global::instance().UIManager->openui("signIn");
        boot.step();
        // The result is null when no such popup is in the scene, so tests that go on to use it
        // assert on it first.
        return std::dynamic_pointer_cast<SignInLayer>(sceneChild("SignInLayer"));
    }
    // The looked-up text is dereferenced unchecked, so the code passed must exist in the errors
    // table.
    static std::string errorText(int code) { return *Global::instance().STRINGS->errors->text(code); }
    // Only direct children of the cell are searched; an image nested deeper would not be found.
    static bool hasChildImage(const engine::NodePtr& cell, const std::string& file) {
        for (const auto& child : cell->getChildren()) {
            auto sprite = std::dynamic_pointer_cast<engine::Sprite>(child);
            if (sprite && sprite->getResourceName() == file) return true;
        }
        return false;
    }
};

TEST_F(SignInLayerTest, OnlyTheNextUnsignedDayActs) {
    auto popup = open(5, 20240601);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(boot.harness().hasTextContaining("您已经领取5/28天"));
    // With 5 days signed only day 6 is next: 3 and 5 are already signed, 7 would skip a day and 28
    // is the last of the cycle.
    for (int day : {3, 5, 7, 28}) popup->signIn(day);
    EXPECT_EQ(sends(MSG_ID::protoSign), 0u);
    popup->signIn(6);
    EXPECT_EQ(sends(MSG_ID::protoSign), 1u);
}

TEST_F(SignInLayerTest, ASignInTheSameDayIsRefusedLocally) {
    // Day 6 is the next day here too, but the last sign-in date equals the fixed today, so the
    // date alone causes the refusal.
    auto popup = open(5, 20240602);
    ASSERT_NE(popup, nullptr);
    popup->signIn(6);
    EXPECT_TRUE(hinted(errorText(460)));
    EXPECT_EQ(sends(MSG_ID::protoSign), 0u);
}

TEST_F(SignInLayerTest, TheReplyUpdatesTheRecordClearsTheDotAndRebuildsBoth) {
    auto popup = open(5, 20240601);
    ASSERT_NE(popup, nullptr);
    // The dot must be lit in both the mirror and the home screen beforehand, or finding it gone
    // after the reply would prove nothing.
    ASSERT_EQ(gameData.NEW_HONGDIAN.get(10), 1);
    ASSERT_NE(home()->button("signIn")->getChildByTag(UITool::kRedPointTag), nullptr);
    ASSERT_TRUE(tap(popup->dayCell(6)));
    ASSERT_EQ(sends(MSG_ID::protoSign), 1u);
    // The request names no day; the date and the new count come back in the reply, in that order.
    EXPECT_TRUE(native().calls.back().values.empty());

    deliver(MSG_ID::protoSign, {20240602, 6});
    EXPECT_EQ(gameData.USER_MSG->mSignCount, 6);
    EXPECT_EQ(gameData.USER_MSG->mSignDate, 20240602);
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(10), 0);
    EXPECT_EQ(home()->button("signIn")->getChildByTag(UITool::kRedPointTag), nullptr);
    EXPECT_TRUE(hinted(errorText(462)));
    EXPECT_EQ(popup->signCount(), 6);
    EXPECT_TRUE(boot.harness().hasTextContaining("您已经领取6/28天"));
    EXPECT_TRUE(hasChildImage(popup->dayCell(6), "res/image/signIn/qiandao_yiqiandaomengban.png"));
    // A second tap the same day is refused without a request.
    popup->signIn(7);
    // The count covers the whole test, so 1 means that only the first tap sent anything.
    EXPECT_EQ(sends(MSG_ID::protoSign), 1u);
}

TEST_F(SignInLayerTest, ARefusalChangesNothing) {
    auto popup = open(5, 20240601);
    popup->signIn(6);
    // A reply holding a single false is the refusal; a success carries the date and the count
    // instead.
    deliver(MSG_ID::protoSign, {false});
    EXPECT_EQ(gameData.USER_MSG->mSignCount, 5);
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(10), 1);
    EXPECT_EQ(popup->signCount(), 5);
    EXPECT_TRUE(hinted(errorText(Errors::kGenericFailure)));
    EXPECT_FALSE(hinted(errorText(462)));
}

TEST_F(SignInLayerTest, AReplyAfterThePopupClosedStillReachesTheRecord) {
    auto popup = open(0, 0);
    popup->signIn(1);
    popup->removeFromParent();
    // The test drops its own reference as well, so that it does not keep the popup alive when the
    // reply arrives.
    popup.reset();
    deliver(MSG_ID::protoSign, {20240602, 1});
    EXPECT_EQ(gameData.USER_MSG->mSignCount, 1);
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(10), 0);
}

TEST_F(SignInLayerTest, DaysAreLaidOutFourARowWithTheirMarks) {
    auto popup = open(2, 20240601);
    ASSERT_NE(popup, nullptr);
    // 28 days at four a row give 7 list items.
    ASSERT_EQ(popup->dayList()->getItemCount(), 7u);
    for (int day = 1; day <= 28; ++day) ASSERT_NE(popup->dayCell(day), nullptr) << day;
    EXPECT_EQ(popup->dayCell(29), nullptr);
    // Cell centres 140 points apart along a row.
    EXPECT_FLOAT_EQ(popup->dayCell(2)->getPositionX() - popup->dayCell(1)->getPositionX(), 140);
    // Items count from 0: day 5 is the first of the second row, item 1.
    EXPECT_EQ(popup->dayCell(5)->getParent(), popup->dayList()->getItem(1).get());
    // Signed days carry the mask and never their badge; unsigned VIP days their badge.
    const std::string mask = "res/image/signIn/qiandao_yiqiandaomengban.png";
    EXPECT_TRUE(hasChildImage(popup->dayCell(1), mask));
    EXPECT_TRUE(hasChildImage(popup->dayCell(2), mask));
    EXPECT_FALSE(hasChildImage(popup->dayCell(2), "res/image/signIn/qiandao_v1.png"));
    EXPECT_FALSE(hasChildImage(popup->dayCell(3), mask));
    EXPECT_TRUE(hasChildImage(popup->dayCell(4), "res/image/signIn/qiandao_v2.png"));
    EXPECT_TRUE(boot.harness().hasTextContaining("第1天"));
    EXPECT_TRUE(boot.harness().hasTextContaining("金币"));
}

TEST_F(SignInLayerTest, AFullCycleLeavesNoDayThatActs) {
    // The last sign-in was yesterday, so the once-a-day rule is not what stops these calls; with
    // 28 signed, the next day would be 29, which has no cell.
    auto popup = open(28, 20240601);
    for (int day = 1; day <= 28; ++day) {
        EXPECT_TRUE(hasChildImage(popup->dayCell(day), "res/image/signIn/qiandao_yiqiandaomengban.png")) << day;
        popup->signIn(day);
    }
    EXPECT_EQ(sends(MSG_ID::protoSign), 0u);
}

TEST_F(SignInLayerTest, TheCloseButtonRemovesThePopup) {
    auto popup = open(0, 0);
    ASSERT_TRUE(tap(popup->getChildByName("close")));
    EXPECT_EQ(sceneChild("SignInLayer"), nullptr);
}

// Only the engine runs: the popup gets a mirror, the tables, a recording link and an event
// bus of the test's own, and what it does shows in them and nowhere else.
class SignInInContext : public testing::Test {
protected:
    void SetUp() override {
        engine::Resources::instance().setRoot(HEROGRID_SOURCE_DIR);
        std::string error;
        ASSERT_TRUE(tables.load(std::filesystem::path(HEROGRID_SOURCE_DIR) / "res" / "data", &error)) << error;
        // The player record is optional and has to hold a value before its fields are written
        // through the arrow.
        data.USER_MSG = PlayerRecord{};
        data.USER_MSG->mSignCount = 2;
        data.USER_MSG->mSignDate = 20240601;
        data.NEW_HONGDIAN.set(10, 1);
        // The counter stands in for the home screen: it rises once for each update event on this
        // bus.
        events->registerFn("updataHome", [this](const CallManger::Args&) { ++homeUpdates; });
        // The context gets the addresses of the fixture's own data and tables, so the tests can
        // read from those members what the popup changed.
        context.data = &data;
        context.tables = &tables;
        context.link = link;
        context.events = events;
        engine::Clock::setFixedLocalDate(engine::LocalDate{2024, 6, 2});
        harness.run(engine::Scene::create());
    }
    void TearDown() override { engine::Clock::clearFixed(); }

    engine::Harness harness;
    GameData data;
    CombatInfo tables;
    std::shared_ptr<screentest::FakeLink> link = std::make_shared<screentest::FakeLink>();
    std::shared_ptr<CallManger> events = std::make_shared<CallManger>();
    ScreenContext context;
    int homeUpdates = 0;
};

TEST_F(SignInInContext, SignsInThroughItsOwnLinkIntoItsOwnMirror) {
    // The global mirror is copied before the popup acts, to be compared at the end.
    const std::optional<PlayerRecord> gamePlayer = gameData.USER_MSG;
    const int64_t gameDot = gameData.NEW_HONGDIAN.get(10);
    auto popup = SignInLayer::create(context);
    harness.scene()->addChild(popup);
    harness.step();
    EXPECT_TRUE(harness.hasTextContaining("您已经领取2/28天"));

    ASSERT_TRUE(harness.tap(*popup->dayCell(3)));
    ASSERT_EQ(link->sent.size(), 1u);
    EXPECT_EQ(link->sent[0].messageId, MSG_ID::protoSign);
    EXPECT_FALSE(link->sent[0].center);
    EXPECT_TRUE(link->sent[0].values.empty());

    // The list of shown hints is reached through a static call and may already hold entries, so
    // the test checks its growth by one and not its size.
    size_t hintsBefore = HintLabelDialog::shown().items().size();
    ASSERT_TRUE(link->answer(MSG_ID::protoSign, {20240602, 3}));
    EXPECT_EQ(data.USER_MSG->mSignCount, 3);
    EXPECT_EQ(data.USER_MSG->mSignDate, 20240602);
    EXPECT_EQ(data.NEW_HONGDIAN.get(10), 0);
    EXPECT_EQ(homeUpdates, 1) << "the home screen is told through the context's bus";
    EXPECT_EQ(HintLabelDialog::shown().items().size(), hintsBefore + 1) << "the success hint is shown";
    harness.step();
    EXPECT_TRUE(harness.hasTextContaining("您已经领取3/28天"));
    // Signed today: the next day is refused without a request.
    popup->signIn(4);
    EXPECT_EQ(link->sent.size(), 1u);

    // The global record may be absent in this fixture, so its presence is compared first and its
    // count is read only if there was one.
    EXPECT_EQ(gameData.USER_MSG.has_value(), gamePlayer.has_value()) << "the game's mirror is not touched";
    if (gamePlayer) {
        EXPECT_EQ(gameData.USER_MSG->mSignCount, gamePlayer->mSignCount);
    }
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(10), gameDot);
}

TEST_F(SignInInContext, AReplyAfterThePopupClosedStillReachesItsMirror) {
    auto popup = SignInLayer::create(context);
    harness.scene()->addChild(popup);
    popup->signIn(3);
    ASSERT_EQ(link->sent.size(), 1u);
    popup->removeFromParent();
    popup.reset();
    ASSERT_TRUE(link->answer(MSG_ID::protoSign, {20240602, 3}));
    EXPECT_EQ(data.USER_MSG->mSignCount, 3);
    // The home update is still sent once with the popup gone, so it does not depend on the popup
    // being in the scene.
    EXPECT_EQ(homeUpdates, 1);
}

}  // namespace
}  // namespace entrytest
