// Buttons and check boxes under touch: the phases an owner hears (a release off the
// button is a cancel, not a click), which states take touches and which look they
// show, swallowing, and badges that come and go without harming the button.
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "support/RenderHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Turning phases into words lets a failed comparison of two phase lists print readable text
// instead of raw enum values.
const char* phaseName(TouchPhase p) {
    switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
    }
    // Reached only by a value outside the four phases above, so it shows up as a mismatch in the
    // compared lists.
    return "?";
}

// A scene with a touch catcher beneath everything and one button on top at (200, 200).
struct ButtonScene {
    // Members are built in this order and destroyed in reverse, so the harness exists before the
    // scene and nodes below and outlives them.
    Harness h;
    testsupport::LogCapture quiet;  // placeholder art logs its names
    std::shared_ptr<Scene> scene = Scene::create();
    NodePtr beneath = Node::create();
    ButtonPtr button = Button::create("res/image/test_btn.png", "res/image/test_btn_2.png", "res/image/test_btn_3.png");
    std::vector<std::string> phases;
    // Goes up once for each touch the button lets through to the node below it.
    int beneathTouches = 0;

    // Both callbacks capture this, so an instance must stay where it was built; copying or moving
    // it would leave them pointing at the old object.
    ButtonScene() {
        scene->addChild(beneath);
        auto l = std::make_shared<TouchListener>();
        // Claiming every touch that arrives makes the count a plain yes or no for one tap: 0 when
        // the button took it, 1 when it fell through.
        l->onBegan = [this](Touch&) {
            ++beneathTouches;
            return TouchBegan::claimAndSwallow();
        };
        Director::instance().getTouchDispatcher().addListener(l, beneath.get());
        button->setPosition(200, 200);
        button->setCallback([this](Button&, TouchPhase p) { phases.push_back(phaseName(p)); });
        scene->addChild(button);
        h.run(scene);
    }
};

}  // namespace

TEST(WidgetsButton, OwnerHearsEndedOnlyWhenTheTouchEndsOnTheButton) {
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        Vec2 release;
        // For "slid off and back on", the press gives began, the moves to (400, 400) and (205,
        // 195) give two moved, and the release at (205, 195) gives ended. Moves are heard even off
        // the button; only the release point chooses between ended and cancelled.
        std::vector<std::string> expected;
    } cases[] = {
        {"tap", {}, {200, 200}, {"began", "ended"}},
        {"slid off and released off", {{260, 200}}, {400, 400}, {"began", "moved", "cancelled"}},
        {"slid off and back on", {{400, 400}, {205, 195}}, {205, 195}, {"began", "moved", "moved", "ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonScene s;
        int hooks = 0;
        // The hook is shared by all buttons and captures this round's local counter by reference.
        Button::setClickHook([&](Button&) { ++hooks; });
        s.h.press({200, 200});
        EXPECT_TRUE(s.button->isPressed());
        for (Vec2 m : c.moves) s.h.move(m);
        s.h.release(c.release);
        EXPECT_EQ(s.phases, c.expected);
        EXPECT_EQ(hooks, 1);  // the click sound belongs to the began
        EXPECT_FALSE(s.button->isPressed());
        EXPECT_EQ(s.beneathTouches, 0);  // the button swallowed the touch
        // Cleared before the counter goes out of scope, so no later click can call a hook that
        // refers to it.
        Button::setClickHook(nullptr);
    }
}

TEST(WidgetsButton, StatesDecideTouchAndLookIndependently) {
    struct Case {
        const char* name;
        // Runs once the scene is already running, so each state is applied to a live button.
        std::function<void(Button&, Node& beneath)> setup;
        bool takesTouch;
        Button::Look look;
    } cases[] = {
        {"enabled", [](Button&, Node&) {}, true, Button::Look::Normal},
        {"disabled", [](Button& b, Node&) { b.setEnabled(false); }, false, Button::Look::Disabled},
        {"touch off", [](Button& b, Node&) { b.setTouchEnabled(false); }, false, Button::Look::Normal},
        {"hidden", [](Button& b, Node&) { b.setVisible(false); }, false, Button::Look::Normal},
        {"settings switch kept on", [](Button& b, Node&) { b.setHighlighted(true); }, true, Button::Look::Pressed},
        {"selected tab, disabled",
         [](Button& b, Node&) {
             // Highlighting wins over disabling for the look, while disabling still decides about
             // touch: the button looks pressed yet hears nothing.
             b.setHighlighted(true);
             b.setEnabled(false);
         },
         false, Button::Look::Pressed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonScene s;
        c.setup(*s.button, *s.beneath);
        s.h.tap({200, 200});
        EXPECT_EQ(s.phases.empty(), !c.takesTouch);
        EXPECT_EQ(s.beneathTouches, c.takesTouch ? 0 : 1);  // what it does not take falls through
        // Read after the tap has been released, so a pressed look here comes from the highlight
        // and not from the finger.
        EXPECT_EQ(s.button->currentLook(), c.look);
    }
}

TEST(WidgetsButton, BadgesComeAndGoWithoutTouchingTheButtonsOwnParts) {
    ButtonScene s;
    s.button->setTitleText("领取");
    auto dot = Sprite::create("res/image/conmmon_new.png");
    dot->setPosition(80, 80);
    s.button->addChild(dot, 10, 1001);
    s.button->addChild(Sprite::create("res/image/test_badge.png"));
    // The title set above is not among the counted children: only the dot and the second badge
    // are.
    ASSERT_EQ(s.button->getChildrenCount(), 2u);

    s.button->removeAllChildren();
    EXPECT_EQ(s.button->getChildrenCount(), 0u);
    EXPECT_TRUE(s.h.findText("领取").has_value());
    EXPECT_EQ(s.button->getContentSize(), Size(96, 96));
    s.h.tap({200, 200});
    EXPECT_EQ(s.phases, (std::vector<std::string>{"began", "ended"}));

    // Removed for good and put back: it listens again.
    ButtonPtr keep = s.button;
    // The shared pointers keep the button and its callback alive without a parent, so nothing has
    // to be set again before it goes back.
    keep->removeFromParent();
    s.scene->addChild(keep);
    // Without this the began and ended of the earlier tap would still be in the list.
    s.phases.clear();
    s.h.tap({200, 200});
    EXPECT_EQ(s.phases, (std::vector<std::string>{"began", "ended"}));
}

TEST(WidgetsCheckBox, AClickTogglesCodeSetsQuietlyAndADisabledBoxStays) {
    Harness h;
    testsupport::LogCapture quiet;
    auto scene = Scene::create();
    auto box = CheckBox::create("res/image/test_box.png", "res/image/test_tick.png");
    box->setPosition(100, 100);
    scene->addChild(box);
    std::vector<bool> heard;
    box->setCallback([&](CheckBox&, bool on) { heard.push_back(on); });
    h.run(scene);

    // The box starts off, so the two taps report true and then false.
    h.tap({100, 100});
    h.tap({100, 100});
    h.press({100, 100});
    h.release({300, 300});  // released off it: no toggle
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // A change made by code updates the state but is not reported, so the list keeps its two
    // entries.
    box->setSelected(true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(heard.size(), 2u);
    // The box is on at this point, so a tap that got through would switch it off and add a third
    // entry.
    box->setEnabled(false);
    h.tap({100, 100});
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(heard.size(), 2u);
}
