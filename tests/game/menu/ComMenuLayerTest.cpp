// The bottom menu: which tab is pressed and dead, where the tabs stand (two of them are
// guide targets), the red dots drawn at build and the flags cleared by a tap.
#include <optional>

#include "game/menu/EntryFixture.h"
#include "manager/ScreenAdapterManager.h"
#include "tools/UITool.h"

namespace entrytest {
namespace {

// Tests that only inspect the buttons build a detached menu with create. Those that tap go through
// enterMainScene first, because a tap is judged by the screen it leaves in the main slot.
class ComMenuLayerTest : public EntryTest {};

TEST_F(ComMenuLayerTest, CurrentTabIsPressedAndTakesNoTouchOthersStayLive) {
    struct Case {
        std::optional<int> tab;
        int pressed;  // 0: none
    };
    // No tab, 0, 7 and -1 all expect 0. The inner loop starts at tab 1, so 0 matches no button and
    // all six must be live and unpressed. An out-of-range number must not be clamped to tab 1 or
    // 6.
    const Case cases[] = {{std::nullopt, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 0}, {-1, 0}};
    for (const Case& c : cases) {
        auto menu = ComMenuLayer::create(c.tab);
        for (int tab = 1; tab <= ComMenuLayer::kTabs; ++tab) {
            SCOPED_TRACE("argument " + (c.tab ? std::to_string(*c.tab) : std::string("none")) + ", tab " +
                         std::to_string(tab));
            auto button = menu->tabButton(tab);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->isHighlighted(), tab == c.pressed);
            EXPECT_EQ(button->isTouchEnabled(), tab != c.pressed);
        }
    }
}

TEST_F(ComMenuLayerTest, TabsStandOnTheGuidePointsRaisedByTheBottomOffset) {
    auto adcp = Global::instance().ADcp;
    ASSERT_NE(adcp, nullptr);
    float dy = float(adcp->DY);
    auto menu = ComMenuLayer::create(1);
    const float xs[] = {119, 225, 331, 437, 543, 649};
    for (int tab = 1; tab <= 6; ++tab) {
        engine::Vec2 at = menu->tabButton(tab)->getPosition();
        EXPECT_FLOAT_EQ(at.x, xs[tab - 1]) << "tab " << tab;
        EXPECT_FLOAT_EQ(at.y, 53 + dy) << "tab " << tab;
    }
}

TEST_F(ComMenuLayerTest, RedDotsFollowTheirFlagsAtBuildAndNeverOnHomeOrBattle) {
    // Tab -> RedDotSlot: 3 line-up (1), 4 bag (4), 5 skills (5), 6 store (6).
    const std::pair<int, int> dotted[] = {{3, 1}, {4, 4}, {5, 5}, {6, 6}};
    for (auto [tab, slot] : dotted) {
        // Cleared on each pass so that only one flag is up. The menu is built after the flag is
        // set, because the dots are drawn at build and not updated later.
        gameData.NEW_HONGDIAN = RedDotFlags();
        gameData.NEW_HONGDIAN.set(slot, 1);
        auto menu = ComMenuLayer::create();
        for (int t = 1; t <= 6; ++t) {
            bool dot = menu->tabButton(t)->getChildByTag(UITool::kRedPointTag) != nullptr;
            EXPECT_EQ(dot, t == tab) << "flag " << slot << ", tab " << t;
        }
    }
    gameData.NEW_HONGDIAN = RedDotFlags();
    // Every slot from 1 to 12 is raised, so a dot wired to tab 1 or 2 by mistake would show
    // whichever slot it used.
    for (int slot = 1; slot <= 12; ++slot) gameData.NEW_HONGDIAN.set(slot, 1);
    auto menu = ComMenuLayer::create();
    EXPECT_EQ(menu->tabButton(1)->getChildByTag(UITool::kRedPointTag), nullptr);
    EXPECT_EQ(menu->tabButton(2)->getChildByTag(UITool::kRedPointTag), nullptr);
}

TEST_F(ComMenuLayerTest, TappingATabOpensItsScreenAndClearsItsFlagAfterwards) {
    enterMainScene();
    gameData.NEW_HONGDIAN.set(4, 1);
    gameData.NEW_HONGDIAN.set(5, 1);
    auto home = this->home();
    ASSERT_NE(home, nullptr);
    // The home screen was built before the flags were raised: a new one shows them.
    Global::instance().UIManager->openui("home");
    boot.step();
    // Looked up again through the fixture: the local `home` still holds the screen built before
    // the flags were raised, whose menu has no dots.
    auto menu = menuOf(this->home());
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->tabButton(4)->getChildByTag(UITool::kRedPointTag), nullptr);

    ASSERT_TRUE(tap(menu->tabButton(4)));
    EXPECT_EQ(mainSlot()->getName(), "PacksackLayer");
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(4), 0);
    // The other flags stay: only the tapped tab's flag is cleared.
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(5), 1);
}

TEST_F(ComMenuLayerTest, HomeAndBattleTabsClearNothing) {
    enterMainScene();
    for (int slot : {1, 4, 5, 6}) gameData.NEW_HONGDIAN.set(slot, 1);
    auto menu = ComMenuLayer::create();
    // The main slot still holds the home screen, so this separate menu, built with no current tab,
    // is hung on the scene at a z-order above it.
    scene()->addChild(menu, 100);
    boot.step();
    ASSERT_TRUE(tap(menu->tabButton(2)));
    EXPECT_EQ(mainSlot()->getName(), "BigMapLayer");
    for (int slot : {1, 4, 5, 6}) EXPECT_EQ(gameData.NEW_HONGDIAN.get(slot), 1) << "flag " << slot;
}

TEST_F(ComMenuLayerTest, ThePressedTabOfTheHomeScreenDoesNothing) {
    enterMainScene();
    // Holding the pointer keeps the old screen alive, so a rebuilt home screen could not reuse its
    // address and pass the comparison below.
    auto before = home();
    auto menu = menuOf(before);
    ASSERT_NE(menu, nullptr);
    // The result of the tap is ignored: tab 1 is dead here, and what counts is that the same
    // screen object stays in place.
    tap(menu->tabButton(1));
    EXPECT_EQ(home(), before);
}

}  // namespace
}  // namespace entrytest
