// The screen kit's own rules, which every screen now leans on: a request's refusal goes to
// the refusal action alone and an answer to the reply alone, on the peer it was sent to;
// the window puts its close button where the corner inset says and a guard only where one
// is asked for; the grid list centres its boxes and shows the empty box for a place its
// maker leaves empty; a label takes every part of its look; the pressed image of a button
// image; and which touches an image button and a touch button hear.
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/testing/Harness.h"
#include "game/AppTestSupport.h"
#include "game/menu/EntryFixture.h"
#include "dialog/KillMessageDialog.h"
#include "net/Refusal.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"

namespace {

using entrytest::EntryTest;
using engine::Value;

class KitRequest : public EntryTest {
protected:
    void SetUp() override { enterMainScene(); }
};

TEST_F(KitRequest, ARefusalReachesOnlyTheRefusalActionAndAnAnswerOnlyTheReply) {
    // Only a reply that is exactly one false counts as a refusal. False followed by 2 is an
    // answer, so a check of the first element alone would send it to the wrong action.
    struct Case {
        const char* name;
        Value::List reply;
        bool answered, refused;
    } cases[] = {
        {"a lone false is a refusal", {Value(false)}, false, true},
        {"a number is an answer", {Value(int64_t(1))}, true, false},
        {"false with more is an answer", {Value(false), Value(int64_t(2))}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so each case starts with both flags clear. The callbacks hold
        // references to them, so the reply has to be delivered before the round ends.
        bool answered = false, refused = false;
        ASSERT_TRUE(kit::request(
            MSG_ID::protoGetUnionInfo, {Value(int64_t(3))}, [&](const Value::List&) { answered = true; },
            [&] { refused = true; }));
        ASSERT_FALSE(native().calls.empty());
        // This request names no peer and leaves by the centre link; the next test names
        // kit::Peer::Game and expects plain Send.
        EXPECT_EQ(native().calls.back().op, "Send2Center");
        EXPECT_EQ(native().calls.back().messageId, MSG_ID::protoGetUnionInfo);
        deliver(MSG_ID::protoGetUnionInfo, c.reply);
        // One step passes between the delivery and the checks, so a handler that runs in the frame
        // rather than inside deliver() is seen too.
        boot.step(1);
        EXPECT_EQ(answered, c.answered);
        EXPECT_EQ(refused, c.refused);
    }
}

TEST_F(KitRequest, WithoutARefusalActionTheReplyJudgesTheRefusalItself) {
    // An optional tells a reply that never came from one that came with an empty list.
    std::optional<Value::List> seen;
    // A message of the game link: the peer asked for decides the link.
    ASSERT_TRUE(kit::request(MSG_ID::protoSign, {}, [&](const Value::List& v) { seen = v; }, nullptr,
                             kit::Peer::Game));
    EXPECT_EQ(native().calls.back().op, "Send") << "the game server, as asked";
    deliver(MSG_ID::protoSign, {Value(false)});
    boot.step(1);
    ASSERT_TRUE(seen.has_value());
    // With nullptr as the refusal action the lone false is handed to the reply unchanged, and the
    // reply has to ask isRefusal itself.
    EXPECT_TRUE(isRefusal(*seen));
}

TEST_F(KitRequest, NothingIsSentWithoutALink) {
    auto link = Global::instance().netManager;
    Global::instance().netManager = nullptr;
    size_t before = native().calls.size();
    // The results are kept in locals so that the link can be put back before anything is checked;
    // later code would otherwise meet a null netManager.
    bool requested = kit::request(MSG_ID::protoGetUnionInfo, {}, [](const Value::List&) {});
    bool notified = kit::notify(MSG_ID::protoGetUnionInfo, {});
    Global::instance().netManager = link;
    EXPECT_FALSE(requested);
    EXPECT_FALSE(notified);
    EXPECT_EQ(native().calls.size(), before);
}

// A plain scene with one parent node, without the main scene that KitRequest enters. Because
// parent_ hangs in the harness's scene, widgets added to it can be tapped.
class Kit : public ::testing::Test {
protected:
    void SetUp() override {
        apptest::bootRegistry();
        h_.run(engine::Scene::create());
        parent_ = engine::Node::create();
        h_.scene()->addChild(parent_);
    }
    // Looks only at direct children of parent_. The cast gives null for other types, so the
    // comparison adds 1 for a guard and 0 for the rest.
    size_t guards() const {
        size_t n = 0;
        for (const auto& child : parent_->getChildren()) n += std::dynamic_pointer_cast<KillMessageDialog>(child) != nullptr;
        return n;
    }
    engine::Harness h_;
    engine::NodePtr parent_;
};

TEST_F(Kit, AWindowPlacesItsCloseByTheCornerInsetAndItsGuardOnlyWhenAsked) {
    bool closed = false;
    // The top is the centre plus half the height, 500 + 150 = 650. The close button sits at the
    // top right corner, moved inwards by closeInset: x = 300 + 200 - 13 = 487, y = 650 - 2 = 648.
    auto parts = kit::addWindow(parent_, {.width = 400, .height = 300, .centre = {300, 500}, .guard = false,
                                          .onClose = [&] { closed = true; }, .closeInset = {13, 2}, .closeZ = 3,
                                          .closeName = "corner"});
    EXPECT_EQ(guards(), 0u);
    EXPECT_FLOAT_EQ(parts.top, 650);
    ASSERT_TRUE(parts.frame && parts.close);
    EXPECT_FLOAT_EQ(parts.frame->getPosition().x, 300);
    EXPECT_FLOAT_EQ(parts.frame->getPosition().y, 500);
    EXPECT_EQ(parts.close, parent_->getChildByName("corner"));
    EXPECT_FLOAT_EQ(parts.close->getPosition().x, 300 + 200 - 13);
    EXPECT_FLOAT_EQ(parts.close->getPosition().y, 650 - 2);
    EXPECT_EQ(parts.close->getLocalZOrder(), 3);
    h_.step();
    ASSERT_TRUE(h_.tap(*parts.close));
    EXPECT_TRUE(closed);

    // Clears the first window, so the guard counted next can only belong to the second.
    parent_->removeAllChildren();
    auto plain = kit::addWindow(parent_, {.width = 200, .height = 100});
    EXPECT_EQ(guards(), 1u) << "a window guards what is behind it unless told otherwise";
    EXPECT_EQ(plain.close, nullptr) << "no close button without an action";
    EXPECT_FLOAT_EQ(plain.top, UITool::windowTop(100));
}

TEST_F(Kit, TheGridCentresItsBoxesAndShowsTheEmptyBoxWhereNoneIsMade) {
    // Five columns of 100 fill the width of 500, so the first box is centred at 50. The expected
    // height of 70 is half the row height, 60, plus the raise of 10.
    kit::Grid grid{.size = {500, 300}, .columns = 5, .step = 100, .rowHeight = 120, .raise = 10, .scale = 0.5f};
    auto list = kit::gridList(grid, 7, [](size_t i) -> engine::NodePtr {
        // Places 0, 3 and 6 get a box; 1, 2, 4 and 5 return null and must still take up their
        // place in the row, shown by the empty box.
        if (i % 3 != 0) return nullptr;
        auto box = engine::Node::create();
        box->setName("box" + std::to_string(i));
        return box;
    });
    ASSERT_EQ(list->getItems().size(), 2u) << "seven places in rows of five";
    const auto& first = list->getItems()[0]->getChildren();
    ASSERT_EQ(first.size(), 5u);
    // The last row holds just the places left over, 5 and 6; it is not padded to five.
    EXPECT_EQ(list->getItems()[1]->getChildren().size(), 2u);
    for (size_t c = 0; c < first.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_FLOAT_EQ(first[c]->getPosition().x, 50 + 100 * float(c));
        EXPECT_FLOAT_EQ(first[c]->getPosition().y, 70);
        EXPECT_FLOAT_EQ(first[c]->getScaleX(), 0.5f);
        auto sprite = std::dynamic_pointer_cast<engine::Sprite>(first[c]);
        if (c % 3 == 0) EXPECT_EQ(first[c]->getName(), "box" + std::to_string(c));
        else ASSERT_TRUE(sprite && sprite->getResourceName() == kit::kEmptyBoxImage);
    }
}

TEST_F(Kit, ALabelTakesEveryPartOfItsLookAndStandsWhereItIsPut) {
    const engine::Color4B cream(255, 240, 210, 255), black(0, 0, 0, 255);
    // Expected anchor, colour, rim and box are spelled out beside the look, so a changed default
    // in kit::Text shows up as a failure. The size is the exception: it is compared with the
    // look's own value.
    struct Case {
        const char* name;
        kit::Text look;
        engine::Vec2 anchor;
        engine::Color4B colour;
        // Rim width, 0 for none. A look that sets an outline colour but no width expects 1, as in
        // the last case.
        int outline;
        engine::Size box;
    } cases[] = {
        {"the plain look: centred, white, no rim, one line", {}, {0.5f, 0.5f}, {255, 255, 255, 255}, 0, {0, 0}},
        {"left-aligned and coloured", {.size = 18, .anchor = {0, 0.5f}, .colour = cream}, {0, 0.5f}, cream, 0, {0, 0}},
        {"a rim of its own width", {.size = 22, .outline = black, .outlineWidth = 2}, {0.5f, 0.5f},
         {255, 255, 255, 255}, 2, {0, 0}},
        {"hung from its corner in a box", {.size = 20, .anchor = {0, 1}, .box = {510, 120}}, {0, 1},
         {255, 255, 255, 255}, 0, {510, 120}},
        {"a varied look keeps the rest", kit::Text{.anchor = {1, 0.5f}, .outline = black}.sized(30).coloured(cream),
         {1, 0.5f}, cream, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = kit::addLabel(parent_, "text", c.look, 120, 340, 4);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->getParent(), parent_.get());
        EXPECT_EQ(l->getLocalZOrder(), 4);
        EXPECT_FLOAT_EQ(l->getFontSize(), c.look.size);
        EXPECT_FLOAT_EQ(l->getPosition().x, 120);
        EXPECT_FLOAT_EQ(l->getPosition().y, 340);
        EXPECT_FLOAT_EQ(l->getAnchorPoint().x, c.anchor.x);
        EXPECT_FLOAT_EQ(l->getAnchorPoint().y, c.anchor.y);
        EXPECT_EQ(l->getTextColor(), c.colour);
        EXPECT_EQ(l->getOutlineSize(), c.outline);
        if (c.outline > 0) {
            EXPECT_EQ(l->getOutlineColor(), black);
        }
        EXPECT_EQ(l->getDimensions(), c.box);
    }
}

TEST_F(Kit, AnImageButtonActsOnceATouchEndsAndATouchButtonHearsEveryPhase) {
    int taps = 0;
    auto image = kit::imageButton(kit::sameImage(kit::kEmptyBoxImage), "image", [&] { ++taps; });
    std::vector<engine::TouchPhase> phases;
    auto touch = kit::touchButton({kit::kEmptyBoxImage, kit::kEmptyBoxImage}, "touch",
                                  [&](engine::Button&, engine::TouchPhase phase) { phases.push_back(phase); });
    // No callback is given, so the tap below must be taken without calling through the null
    // function.
    auto mute = kit::touchButton(kit::kEmptyBoxImage, "mute", nullptr);
    image->setPosition(100, 100);
    touch->setPosition(300, 100);
    mute->setPosition(500, 100);
    for (const auto& b : {image, touch, mute}) parent_->addChild(b);
    h_.step();
    EXPECT_EQ(parent_->getChildByName("image"), image);
    EXPECT_EQ(parent_->getChildByName("touch"), touch);
    ASSERT_TRUE(h_.tap(*image));
    EXPECT_EQ(taps, 1);
    ASSERT_TRUE(h_.tap(*touch));
    // At least two, not exactly two: a move between the first and last phase is allowed. The
    // assertion also keeps front() and back() from reading an empty vector.
    ASSERT_GE(phases.size(), 2u);
    EXPECT_EQ(phases.front(), engine::TouchPhase::Began);
    EXPECT_EQ(phases.back(), engine::TouchPhase::Ended);
    EXPECT_TRUE(h_.tap(*mute)) << "a button without a callback still takes its touch";
}

TEST(KitButtons, AnImageAloneIsPressedAsItsTwoImageAndAPairKeepsItsOwn) {
    struct Case {
        const char* name;
        // Built from one name, literal or string, the pressed name follows the _2 rule tested
        // below; a pair keeps both names as given, and sameImage repeats its one name without the
        // _2.
        kit::ButtonImages images;
        const char* normal;
        const char* pressed;
    } cases[] = {
        {"an image alone", kit::ButtonImages("res/image/a.png"), "res/image/a.png", "res/image/a_2.png"},
        {"an image of a string", kit::ButtonImages(std::string("res/image/b.png")), "res/image/b.png",
         "res/image/b_2.png"},
        {"a pair of other names", {"res/image/btn_0.png", "res/image/btn_1.png"}, "res/image/btn_0.png",
         "res/image/btn_1.png"},
        {"the same image pressed", kit::sameImage("res/image/box.png"), "res/image/box.png", "res/image/box.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.images.normal, c.normal);
        EXPECT_EQ(c.images.pressed, c.pressed);
    }
}

TEST(KitButtons, ThePressedImageCarriesTwoBeforeThePngEnding) {
    // The _2 goes in only where the name ends in .png; otherwise the name comes back unchanged, so
    // a jpg looks the same in both states. "png" is shorter than the ending, and the suffix check
    // must not reach before its start.
    struct Case {
        const char* normal;
        const char* pressed;
    } cases[] = {
        {"res/image/home_renwuanniu.png", "res/image/home_renwuanniu_2.png"},
        {"res/image/backdrop.jpg", "res/image/backdrop.jpg"},
        {"png", "png"},
        {".png", "_2.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(kit::pressedImage(c.normal), c.pressed) << c.normal;
}

}  // namespace
