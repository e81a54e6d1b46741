// The screen kit's own rules, which every screen now leans on: a request's refusal goes to
// the refusal action alone and an answer to the reply alone, on the peer it was sent to;
// the window puts its close button where the corner inset says and a guard only where one
// is asked for; the grid list centres its boxes and shows the empty box for a place its
// maker leaves empty; and the pressed image of a button image.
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
        bool answered = false, refused = false;
        ASSERT_TRUE(kit::request(
            MSG_ID::protoGetUnionInfo, {Value(int64_t(3))}, [&](const Value::List&) { answered = true; },
            [&] { refused = true; }));
        ASSERT_FALSE(native().calls.empty());
        EXPECT_EQ(native().calls.back().op, "Send2Center");
        EXPECT_EQ(native().calls.back().messageId, MSG_ID::protoGetUnionInfo);
        deliver(MSG_ID::protoGetUnionInfo, c.reply);
        boot.step(1);
        EXPECT_EQ(answered, c.answered);
        EXPECT_EQ(refused, c.refused);
    }
}

TEST_F(KitRequest, WithoutARefusalActionTheReplyJudgesTheRefusalItself) {
    std::optional<Value::List> seen;
    ASSERT_TRUE(kit::request(MSG_ID::protoGetUnionInfo, {}, [&](const Value::List& v) { seen = v; }, nullptr,
                             kit::Peer::Game));
    EXPECT_EQ(native().calls.back().op, "Send") << "the game server, as asked";
    deliver(MSG_ID::protoGetUnionInfo, {Value(false)});
    boot.step(1);
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(isRefusal(*seen));
}

TEST_F(KitRequest, NothingIsSentWithoutALink) {
    auto link = Global::instance().netManager;
    Global::instance().netManager = nullptr;
    size_t before = native().calls.size();
    bool requested = kit::request(MSG_ID::protoGetUnionInfo, {}, [](const Value::List&) {});
    bool notified = kit::notify(MSG_ID::protoGetUnionInfo, {});
    Global::instance().netManager = link;
    EXPECT_FALSE(requested);
    EXPECT_FALSE(notified);
    EXPECT_EQ(native().calls.size(), before);
}

class Kit : public ::testing::Test {
protected:
    void SetUp() override {
        apptest::bootRegistry();
        h_.run(engine::Scene::create());
        parent_ = engine::Node::create();
        h_.scene()->addChild(parent_);
    }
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

    parent_->removeAllChildren();
    auto plain = kit::addWindow(parent_, {.width = 200, .height = 100});
    EXPECT_EQ(guards(), 1u) << "a window guards what is behind it unless told otherwise";
    EXPECT_EQ(plain.close, nullptr) << "no close button without an action";
    EXPECT_FLOAT_EQ(plain.top, UITool::windowTop(100));
}

TEST_F(Kit, TheGridCentresItsBoxesAndShowsTheEmptyBoxWhereNoneIsMade) {
    kit::Grid grid{.size = {500, 300}, .columns = 5, .step = 100, .rowHeight = 120, .raise = 10, .scale = 0.5f};
    auto list = kit::gridList(grid, 7, [](size_t i) -> engine::NodePtr {
        if (i % 3 != 0) return nullptr;
        auto box = engine::Node::create();
        box->setName("box" + std::to_string(i));
        return box;
    });
    ASSERT_EQ(list->getItems().size(), 2u) << "seven places in rows of five";
    const auto& first = list->getItems()[0]->getChildren();
    ASSERT_EQ(first.size(), 5u);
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

TEST(KitButtons, ThePressedImageCarriesTwoBeforeThePngEnding) {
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
