// Scroll, list and page views under the finger: a tap on a button inside stays a
// click while a drag past 10 points becomes a scroll and cancels it; content outside
// the view takes no touch and is not read; the content stops at both ends (or bounces
// back when asked); lists lay out and re-lay their items; pages turn by swipe and code.
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "support/RenderHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

NodePtr block(Size s) {
    auto n = Node::create();
    n->setContentSize(s);
    return n;
}

// A vertical view of 300 x 400 at (100, 100) over content 1000 high, a button near the
// content's top.
struct ScrollScene {
    Harness h;
    testsupport::LogCapture quiet;
    std::shared_ptr<Scene> scene = Scene::create();
    ScrollViewPtr view = ScrollView::create(Size(300, 400));
    ButtonPtr button = Button::create("res/image/test_row_btn.png");
    std::vector<TouchPhase> phases;

    ScrollScene() {
        view->setPosition(100, 100);
        view->setInnerContainerSize(Size(300, 1000));
        button->setTitleText("前往");
        button->setPosition(150, 900);  // content space: canvas (250, 400) at the top
        button->setCallback([this](Button&, TouchPhase p) { phases.push_back(p); });
        view->getInnerContainer()->addChild(button);
        scene->addChild(view);
        h.run(scene);
    }
    float contentY() const { return view->getInnerContainer()->getPositionY(); }
};

}  // namespace

TEST(WidgetsScroll, ATapClicksTheButtonInsideADragPastTenPointsScrollsAndCancelsIt) {
    struct Case {
        const char* name;
        float dy;  // finger movement, up
        std::vector<TouchPhase> expected;
        float scrolled;
    } cases[] = {
        {"tap", 0, {TouchPhase::Began, TouchPhase::Ended}, 0},
        {"jitter of 8 points stays a tap", 8, {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}, 0},
        {"drag of 40 points", 40, {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Cancelled}, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollScene s;
        s.view->setInertiaScrollEnabled(false);
        float before = s.contentY();
        s.h.press({250, 400});
        if (c.dy != 0) {
            s.h.move({250, 400 + c.dy / 2});
            s.h.move({250, 400 + c.dy});
        }
        s.h.release({250, 400 + c.dy});
        // Only the moves before the drag began reach the button.
        std::vector<TouchPhase> got = s.phases;
        std::erase(got, TouchPhase::Moved);
        std::vector<TouchPhase> want = c.expected;
        std::erase(want, TouchPhase::Moved);
        EXPECT_EQ(got, want);
        EXPECT_FLOAT_EQ(s.contentY() - before, c.scrolled);  // the content follows the finger
    }
}

TEST(WidgetsScroll, ContentOutsideTheViewTakesNoTouchAndIsNotRead) {
    ScrollScene s;
    s.view->jumpToBottom();  // the button's row is now 600 points above the view's top
    EXPECT_FALSE(s.h.findText("前往").has_value());
    Vec2 where = s.button->convertToWorldSpace(Vec2(48, 48));
    ASSERT_GT(where.y, 500);
    s.h.tap(where);
    EXPECT_TRUE(s.phases.empty());

    s.view->jumpToTop();
    EXPECT_TRUE(s.h.findText("前往").has_value());
    s.h.tap(s.button->convertToWorldSpace(Vec2(48, 48)));
    EXPECT_EQ(s.phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

TEST(WidgetsScroll, ContentStopsAtBothEndsOrBouncesBack) {
    struct Case {
        const char* name;
        bool bounce;
        float dy;  // one drag, up (positive) or down
        float percentAfterDrag;
        bool overshoots;
        float percentAtRest;
    } cases[] = {
        {"dragged down past the top", false, -300, 0, false, 0},
        {"dragged up past the bottom", false, 900, 100, false, 100},
        {"bouncing past the top", true, -200, 0, true, 0},
        {"bouncing past the bottom", true, 1000, 100, true, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollScene s;
        s.view->setBounceEnabled(c.bounce);
        s.view->setInertiaScrollEnabled(false);
        float top = s.contentY();  // -600: the content's top at the view's top
        s.h.press({250, 300});
        s.h.move({250, 300 + c.dy / 2});
        s.h.move({250, 300 + c.dy});
        float y = s.contentY();
        bool past = y < top - 0.5f || y > 0.5f;
        EXPECT_EQ(past, c.overshoots) << y;
        if (!c.overshoots) {
            EXPECT_FLOAT_EQ(s.view->getScrolledPercentVertical(), c.percentAfterDrag);
        }
        s.h.release({250, 300 + c.dy});
        s.h.advance(1.5f);
        EXPECT_NEAR(s.view->getScrolledPercentVertical(), c.percentAtRest, 0.01f);
        EXPECT_FALSE(s.view->isAutoScrolling());
    }

    ScrollScene s;
    s.view->jumpToPercentVertical(-20);
    EXPECT_FLOAT_EQ(s.contentY(), -600);  // 0 %: the top of the content shows
    s.view->jumpToPercentVertical(50);
    EXPECT_FLOAT_EQ(s.contentY(), -300);
    s.view->jumpToPercentVertical(250);
    EXPECT_FLOAT_EQ(s.contentY(), 0);

    // Sideways: 0 % is the left edge, and a drag stops at either end.
    auto strip = ScrollView::create(Size(500, 88), ScrollDirection::Horizontal);
    strip->setPosition(100, 700);
    strip->setInnerContainerSize(Size(600, 88));
    strip->setInertiaScrollEnabled(false);
    s.scene->addChild(strip);
    EXPECT_FLOAT_EQ(strip->getInnerContainer()->getPositionX(), 0);
    s.h.drag({500, 740}, {200, 740}, 0.3f);
    EXPECT_FLOAT_EQ(strip->getInnerContainer()->getPositionX(), -100);
    EXPECT_FLOAT_EQ(strip->getScrolledPercentHorizontal(), 100);
    s.h.drag({200, 740}, {450, 740}, 0.3f);
    EXPECT_FLOAT_EQ(strip->getScrolledPercentHorizontal(), 0);
    strip->jumpToPercentHorizontal(50);
    EXPECT_FLOAT_EQ(strip->getInnerContainer()->getPositionX(), -50);
}

TEST(WidgetsScroll, AFlickCoastsOnAndStopsAtTheEnd) {
    ScrollScene s;
    // 20 points a frame for five frames: 1200 points a second when let go.
    s.h.press({250, 200});
    for (int i = 1; i <= 5; ++i) s.h.move({250, 200 + 20.0f * i});
    s.h.release({250, 300});
    float atRelease = s.view->getInnerContainer()->getPositionY();
    EXPECT_TRUE(s.view->isAutoScrolling());
    s.h.advance(0.2f);
    EXPECT_GT(s.contentY(), atRelease + 50);
    // A press on moving content stops it where it is.
    s.h.press({250, 200});
    float caught = s.contentY();
    s.h.advance(0.5f);
    EXPECT_FLOAT_EQ(s.contentY(), caught);
    // A hard flick runs into the bottom end and stops there.
    s.h.move({250, 300});
    s.h.release({250, 300});
    s.h.advance(3);
    EXPECT_FALSE(s.view->isAutoScrolling());
    EXPECT_FLOAT_EQ(s.contentY(), 0);
}

TEST(WidgetsList, ItemsRunFromTheTopWithMarginsAndRelayOnInsertRemove) {
    Harness h;
    auto list = ListView::create(Size(200, 300));
    list->setItemsMargin(10);
    for (int i = 0; i < 3; ++i) list->pushBackCustomItem(block(Size(100, 100)));
    // 3 x 100 + 2 x 10 = 320: more than the view, so it scrolls by 20.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 320));
    EXPECT_FLOAT_EQ(list->scrollRange(), 20);
    auto tops = [&] {
        std::vector<float> out;
        for (auto& it : list->getItems()) out.push_back(it->getBoundingBox().maxY());
        return out;
    };
    EXPECT_EQ(tops(), (std::vector<float>{320, 210, 100}));
    EXPECT_FLOAT_EQ(list->getItem(0)->getBoundingBox().midX(), 100);  // centred across

    // A row of three cells is one item.
    auto row = block(Size(180, 50));
    for (int c = 0; c < 3; ++c) {
        auto cell = block(Size(60, 50));
        cell->setPosition(60.0f * c, 0);
        row->addChild(cell);
    }
    list->insertCustomItem(row, 0);
    EXPECT_EQ(tops(), (std::vector<float>{380, 320, 210, 100}));
    EXPECT_EQ(list->getIndex(row.get()), 0);

    list->removeItem(2);
    EXPECT_EQ(list->getItemCount(), 3u);
    // Shorter than the view: never a smaller container, and the items still start at the top.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 300));
    EXPECT_EQ(tops(), (std::vector<float>{300, 240, 130}));

    list->getItem(1)->setContentSize(Size(100, 150));
    list->refreshView();
    EXPECT_EQ(tops(), (std::vector<float>{320, 260, 100}));

    list->setDirection(ScrollDirection::Horizontal);
    std::vector<float> lefts;
    for (auto& it : list->getItems()) lefts.push_back(it->getBoundingBox().minX());
    EXPECT_EQ(lefts, (std::vector<float>{0, 190, 300}));
    list->removeAllItems();
    EXPECT_EQ(list->getItemCount(), 0u);
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
}

TEST(WidgetsPage, SwipesTurnOnePageShortDragsSpringBackAndCodeTurnsAtOnce) {
    Harness h;
    auto scene = Scene::create();
    auto pages = PageView::create(Size(570, 700));
    pages->setPosition(99, 318);
    for (int i = 0; i < 3; ++i) pages->addPage(Node::create());
    std::vector<size_t> heard;
    pages->setPageChangedCallback([&](PageView& p) { heard.push_back(p.getCurrentPageIndex()); });
    scene->addChild(pages);
    h.run(scene);
    auto settle = [&] {
        h.advance(1.0f);
        return pages->getInnerContainer()->getPositionX();
    };

    struct Swipe {
        const char* name;
        float dx;
        float seconds;
        size_t page;
    } swipes[] = {
        {"slow drag of 60 points springs back", -60, 1.0f, 0},
        {"slow drag past a quarter turns", -200, 1.0f, 1},
        {"a flick of 60 points turns", -60, 0.05f, 2},
        {"past the last page stays", -300, 0.5f, 2},
        {"back one", 250, 0.5f, 1},
    };
    for (const auto& sw : swipes) {
        SCOPED_TRACE(sw.name);
        h.drag({400, 600}, {400 + sw.dx, 600}, sw.seconds);
        EXPECT_EQ(pages->getCurrentPageIndex(), sw.page);
        EXPECT_FLOAT_EQ(settle(), -570.0f * float(sw.page));
    }
    EXPECT_EQ(heard, (std::vector<size_t>{1, 2, 1}));

    pages->setCurrentPageIndex(0);
    EXPECT_FLOAT_EQ(pages->getInnerContainer()->getPositionX(), 0);  // no animation
    pages->scrollToPage(9);                                           // clamped to the last
    EXPECT_EQ(pages->getCurrentPageIndex(), 2u);
    EXPECT_FLOAT_EQ(settle(), -1140);
    EXPECT_EQ(heard, (std::vector<size_t>{1, 2, 1, 0, 2}));
    EXPECT_EQ(pages->getPage(1)->getContentSize(), Size(570, 700));
}

namespace {

// A list row that counts the frames it was drawn in.
class CountedRow : public Node {
public:
    int draws = 0;
    void draw(Renderer&, const Affine&, const DrawState&) override { ++draws; }
};

}  // namespace

// A long list visits the rows in sight (and the next row beyond either edge), whatever its
// length: its draw calls do not grow with rows out of sight. A row reaching into the view
// is drawn, content without a size is always drawn, and an unclipped view draws all.
TEST(WidgetsList, OnlyTheRowsInSightAreDrawn) {
    Harness h;
    Director::instance().setDrawEnabled(true);
    auto scene = Scene::create();
    auto list = ListView::create(Size(300, 200));
    list->setPosition(100, 100);
    std::vector<std::shared_ptr<CountedRow>> rows;
    for (int i = 0; i < 2000; ++i) {
        auto row = std::make_shared<CountedRow>();
        row->setContentSize(Size(300, 50));
        list->pushBackCustomItem(row);
        rows.push_back(row);
    }
    auto sizeless = std::make_shared<CountedRow>();
    sizeless->setPosition(10, 5);  // far below the view
    list->getInnerContainer()->addChild(sizeless);
    scene->addChild(list);
    h.run(scene);
    struct Case {
        float percent;
        int firstInSight, lastInSight;  // rows overlapping the view's 200 points
    } cases[] = {{0, 0, 3}, {50, 998, 1001}, {100, 1996, 1999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        list->jumpToPercentVertical(c.percent);
        for (auto& r : rows) r->draws = 0;
        sizeless->draws = 0;
        Director::instance().drawScene();
        for (int i = 0; i < int(rows.size()); ++i) {
            bool inSight = i >= c.firstInSight && i <= c.lastInSight;
            bool beyond = i < c.firstInSight - 1 || i > c.lastInSight + 1;
            if (inSight) {
                EXPECT_EQ(rows[size_t(i)]->draws, 1) << "row " << i;
            } else if (beyond) {
                EXPECT_EQ(rows[size_t(i)]->draws, 0) << "row " << i;
            }
        }
        EXPECT_EQ(sizeless->draws, 1);
    }
    list->setClippingEnabled(false);
    for (auto& r : rows) r->draws = 0;
    Director::instance().drawScene();
    for (auto& r : rows) EXPECT_EQ(r->draws, 1);
}
