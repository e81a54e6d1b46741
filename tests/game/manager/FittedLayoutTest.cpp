// The edge-anchored controls of the main scene, the battle menu and the login form on
// windows of other shapes than the canvas: a short one and two longer ones whose sides are
// cropped, one squarer whose top and bottom are cropped, and a tall phone where the fit
// gives up cropping and shows the whole canvas. Each control must stand where its anchor
// puts it (the designed point moved by the margin toward the edge it keeps its distance
// from) and inside the part of the canvas the window shows.
#include <cmath>
#include <functional>
#include <vector>

#include "game/menu/EntryFixture.h"
#include "combat/CombatMenuLayer.h"
#include "commonData/CombatData.h"
#include "manager/ScreenAdapterManager.h"
#include "splash/LogInLayer.h"

namespace entrytest {
namespace {

struct Window {
    const char* name;
    engine::Size frame;
    // The margins written out for this shape (canvas points cropped at each side).
    float dx, dy;
    engine::ResolutionPolicy fit;
};

const Window kWindows[] = {
    {"Canvas768x1136", {768, 1136}, 0, 0, engine::ResolutionPolicy::NoBorder},
    {"Short640x960", {640, 960}, 5.333f, 0, engine::ResolutionPolicy::NoBorder},
    {"Squarer690x1000", {690, 1000}, 0, 11.478f, engine::ResolutionPolicy::NoBorder},
    {"Long720x1280", {720, 1280}, 64.5f, 0, engine::ResolutionPolicy::NoBorder},
    {"TallPhone1080x2340", {1080, 2340}, 0, 0, engine::ResolutionPolicy::ShowAll},
};

// How a control's designed point moves: by the side margin times `sx` and the top and
// bottom margin times `sy`.
struct Anchor {
    float sx, sy;
};
constexpr Anchor kBottom{0, 1};
constexpr Anchor kTop{0, -1};
constexpr Anchor kNone{0, 0};

struct Control {
    const char* name;
    std::function<engine::NodePtr()> find;
    engine::Vec2 designed;
    Anchor anchor;
};

void PrintTo(const Window& w, std::ostream* os) { *os << w.name; }

GameBoot::Options windowed(const Window& w) {
    GameBoot::Options options;
    options.frame = w.frame;
    return options;
}

class FittedLayout : public EntryTest, public testing::WithParamInterface<Window> {
protected:
    FittedLayout() : EntryTest(windowed(GetParam())) {}

    // The part of the canvas the window shows.
    engine::Rect visible() const {
        auto& d = engine::Director::instance();
        return engine::Rect(d.getVisibleOrigin(), d.getVisibleSize());
    }

    void expectPlaced(const std::vector<Control>& controls) {
        const Window& w = GetParam();
        const engine::Rect shown = visible();
        for (const Control& c : controls) {
            SCOPED_TRACE(c.name);
            engine::NodePtr node = c.find();
            ASSERT_NE(node, nullptr);
            ASSERT_NE(node->getParent(), nullptr);
            engine::Vec2 at = node->getParent()->convertToWorldSpace(node->getPosition());
            EXPECT_NEAR(at.x, c.designed.x + c.anchor.sx * w.dx, 0.01);
            EXPECT_NEAR(at.y, c.designed.y + c.anchor.sy * w.dy, 0.01);
            EXPECT_TRUE(shown.containsPoint(at)) << "at " << at.x << "," << at.y << " outside the shown canvas "
                                                 << shown.minX() << ".." << shown.maxX() << " x " << shown.minY()
                                                 << ".." << shown.maxY();
            EXPECT_TRUE(node->isVisibleOnScreen());
        }
    }
};

TEST_P(FittedLayout, TheFitAndItsMarginsFollowTheWindowsShape) {
    const Window& w = GetParam();
    auto adcp = Global::instance().ADcp;
    ASSERT_NE(adcp, nullptr);
    EXPECT_NEAR(adcp->DX, w.dx, 0.01);
    EXPECT_NEAR(adcp->DY, w.dy, 0.01);
    EXPECT_EQ(engine::Director::instance().getResolutionPolicy(), w.fit);
    // The margins are what the window crops off each side of the canvas.
    const engine::Rect shown = visible();
    EXPECT_NEAR(shown.minX(), w.dx, 0.01);
    EXPECT_NEAR(shown.maxX(), 768 - w.dx, 0.01);
    EXPECT_NEAR(shown.minY(), w.dy, 0.01);
    EXPECT_NEAR(shown.maxY(), 1136 - w.dy, 0.01);
}

TEST_P(FittedLayout, TheHomeScreensButtonsTopBarAndBottomMenuKeepTheirEdges) {
    enterMainScene();
    ASSERT_NE(home(), nullptr);
    ASSERT_NE(topBar(), nullptr);
    auto homeButton = [this](const char* name) { return [this, name] { return engine::NodePtr(home()->button(name)); }; };
    auto tab = [this](int t) {
        return [this, t] {
            auto menu = menuOf(home());
            return menu ? engine::NodePtr(menu->tabButton(t)) : nullptr;
        };
    };
    auto bar = [this](auto member) { return [this, member] { return engine::NodePtr(((*topBar()).*member)()); }; };
    expectPlaced({
        {"activity", homeButton("activity"), {134, 175}, kBottom},
        {"guild", homeButton("guild"), {234, 175}, kBottom},
        {"arena", homeButton("arena"), {334, 175}, kBottom},
        {"challenge", homeButton("challenge"), {434, 175}, kBottom},
        {"smelt", homeButton("smelt"), {534, 175}, kBottom},
        {"rank", homeButton("rank"), {634, 175}, kBottom},
        {"task", homeButton("task"), {100, 900}, kTop},
        {"signIn", homeButton("signIn"), {100, 800}, kTop},
        {"mail", homeButton("mail"), {100, 700}, kTop},
        {"topUp", homeButton("topUp"), {668, 900}, kTop},
        {"control", homeButton("control"), {668, 800}, kTop},
        {"tab 1", tab(1), {119, 53}, kBottom},
        {"tab 2", tab(2), {225, 53}, kBottom},
        {"tab 3", tab(3), {331, 53}, kBottom},
        {"tab 4", tab(4), {437, 53}, kBottom},
        {"tab 5", tab(5), {543, 53}, kBottom},
        {"tab 6", tab(6), {649, 53}, kBottom},
        {"experience", bar(&ComHeadMenuLayer::expLabel), {384, 1122}, kTop},
        {"battle", bar(&ComHeadMenuLayer::battleButton), {384, 960}, kTop},
        // The rows' contents also come in from the side they lie on.
        {"level", bar(&ComHeadMenuLayer::levelDigits), {40, 1075}, {1, -1}},
        {"diamonds", bar(&ComHeadMenuLayer::diamondLabel), {482, 1075}, {-1, -1}},
        {"VIP", bar(&ComHeadMenuLayer::vipDigits), {736, 1075}, {-1, -1}},
        {"power", bar(&ComHeadMenuLayer::powerLabel), {96, 1027}, {1, -1}},
        {"gold", bar(&ComHeadMenuLayer::goldLabel), {482, 1027}, {-1, -1}},
    });
}

// The leave button keeps its distance from the shown top right corner, in both battles
// that have one; the counters keep theirs from the top corners they stand in.
TEST_P(FittedLayout, TheBattleMenuKeepsItsCornersAndItsLeaveButton) {
    enterMainScene();
    for (int type : {2, 3}) {
        SCOPED_TRACE("combat type " + std::to_string(type));
        COMBAT_DATA = CombatData{};
        COMBAT_DATA.combat_type = type;
        COMBAT_DATA.swop_times = 0;
        if (type == 3) COMBAT_DATA.pvpMsg = ArenaFightRecord{};
        auto menu = CombatMenuLayer::create();
        home()->addChild(menu, 200);
        boot.step();
        auto leave = [&] { return engine::NodePtr(menu->leaveButton()); };
        auto countdown = [&] { return engine::NodePtr(menu->timeLabel()); };
        if (type == 2)
            expectPlaced({
                {"leave", leave, {737, 1109}, {-1, -1}},
                {"chests", [&] { return engine::NodePtr(menu->chestLabel()); }, {63, 1109}, {1, -1}},
                {"gold", [&] { return engine::NodePtr(menu->goldLabel()); }, {230, 1109}, {1, -1}},
                {"countdown", countdown, {600, 1109}, {-1, -1}},
            });
        else
            expectPlaced({
                {"leave", leave, {737, 1109}, {-1, -1}},
                {"countdown", countdown, {40, 1105}, {1, -1}},
                {"opponent", [&] { return menu->getChildByName("map_name"); }, {384, 1109}, kTop},
            });
        menu->removeFromParent();
    }
    COMBAT_DATA = CombatData{};
}

// The form is not anchored: it keeps its canvas place, and every text of it, fields
// and button captions included, stands whole on the shown canvas.
TEST_P(FittedLayout, TheLoginFormStandsWholeOnTheShownCanvas) {
    boot.step(30);
    std::shared_ptr<LogInLayer> login;
    for (const auto& child : scene()->getChildren())
        if (auto l = std::dynamic_pointer_cast<LogInLayer>(child)) login = l;
    ASSERT_NE(login, nullptr);
    auto inForm = [&login](const engine::Node* node) {
        for (; node; node = node->getParent())
            if (node == login.get()) return true;
        return false;
    };
    const engine::Rect shown = visible();
    std::vector<std::string> seen;
    for (const auto& text : boot.harness().visibleTexts()) {
        if (!inForm(text.node)) continue;
        SCOPED_TRACE(text.text);
        seen.push_back(text.text);
        EXPECT_GE(text.box.minX(), shown.minX());
        EXPECT_LE(text.box.maxX(), shown.maxX());
        EXPECT_GE(text.box.minY(), shown.minY());
        EXPECT_LE(text.box.maxY(), shown.maxY());
    }
    EXPECT_EQ(seen.size(), 6u) << "two labels, two fields and two buttons";
    auto text = [this](const char* caption) {
        return [this, caption] {
            auto found = boot.harness().findText(caption);
            return found ? engine::NodePtr(const_cast<engine::Node*>(found->node)->shared_from_this()) : nullptr;
        };
    };
    expectPlaced({
        {"account label", text("账号："), {LogInLayer::kLabelX, LogInLayer::kAccountRowY}, kNone},
        {"password label", text("密码："), {LogInLayer::kLabelX, LogInLayer::kAccountRowY - LogInLayer::kRowGap}, kNone},
    });
}

INSTANTIATE_TEST_SUITE_P(Windows, FittedLayout, testing::ValuesIn(kWindows),
                         [](const testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace entrytest
