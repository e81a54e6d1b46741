// The campaign screens: the world map by the current chapter, the chapter panel's open
// stages, list jump and star chests with the claim reply, the routing after a lost
// battle (kept while the battle covers the panel, dropped when no panel is alive), the
// stage panel's attempts check and battle set-up, the sweep dialog's price and refusals,
// and the idle result panel's drop grid.
#include <algorithm>

#include "combatFinish/OnHookFinishLayer.h"
#include "commonData/CombatData.h"
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "game/menu/EntryFixture.h"
#include "manager/CallManger.h"
#include "native/kz.h"
#include "ui/map/BigMapLayer.h"
#include "ui/map/MapMsgLayer.h"
#include "ui/map/SmallMapLayer.h"
#include "ui/rapidCombat/RapidCombatLayer.h"

namespace campaigntest {
namespace {

using engine::Value;
using entrytest::EntryTest;

// Stands in for the host platform's tool and keeps each call as text, so a test can check what the
// game told the host and how often.
class RecordingExTool : public kz::ExTool {
public:
    // Joins method and text with a colon, as in "bStartLevel:2_7". The first argument is not
    // recorded, so no test can check it through this class.
    void callJava(const std::string&, const std::string& method, const std::string& text) override {
        calls.push_back(method + ":" + text);
    }
    std::vector<std::string> calls;
};

class CampaignTest : public EntryTest {
protected:
    // The raw pointer is taken before the move, because setInstance takes over ownership. next_ui
    // is cleared before the main scene is entered, so no test begins with a screen already waiting
    // to be opened.
    CampaignTest() {
        auto tool = std::make_unique<RecordingExTool>();
        host = tool.get();
        kz::ExTool::setInstance(std::move(tool));
        COMBAT_DATA.next_ui = 0;
        enterMainScene();
    }
    ~CampaignTest() override { kz::ExTool::setInstance(nullptr); }

    // A reference to the live progress, not a copy: what a test writes here is what the screens
    // read the next time they are built.
    CampaignProgress& progress() { return gameData.USER_MSG->mMapData; }
    void openui(const char* key, const ScreenArgs& args = {}) { Global::instance().UIManager->openui(key, args); }
    template <class T>
    std::shared_ptr<T> onScene() {
        // Goes through the scene's direct children and keeps the last match, so with two panels of
        // one type it gives the later one in child order. Null when there is none, which is why
        // tests remove a panel before opening the next.
        std::shared_ptr<T> last;
        for (const auto& child : scene()->getChildren())
            if (auto s = std::dynamic_pointer_cast<T>(child)) last = s;
        return last;
    }
    template <class T>
    size_t countOnScene() {
        size_t n = 0;
        // The comparison adds 1 for a child of type T and 0 for any other.
        for (const auto& child : scene()->getChildren()) n += std::dynamic_pointer_cast<T>(child) != nullptr;
        return n;
    }
    // Runs one frame after opening, so that the panel is read after the scene has had a step. The
    // result may be null when no panel was opened.
    std::shared_ptr<SmallMapLayer> openChapter(int64_t chapter) {
        openui("map_small", {chapter});
        boot.step();
        return onScene<SmallMapLayer>();
    }
    // Gives an empty string for a null node or one that is not a sprite, so a comparison with an
    // image path fails without a crash.
    static std::string imageOf(const engine::NodePtr& node) {
        if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(node)) return sprite->getResourceName();
        return {};
    }
    bool logged(const std::string& text) const { return boot.log().contains(text); }

    // Not owned: kz::ExTool holds the object from the constructor until the destructor clears the
    // instance.
    RecordingExTool* host = nullptr;
};

TEST_F(CampaignTest, TheWorldMapMarksChaptersByTheCurrentOne) {
    // `states` holds one entry for each of chapters 1 to 5, so chapter n stands at place n - 1.
    struct Case {
        int64_t current;
        std::vector<BigMapLayer::ChapterState> states;
    };
    using S = BigMapLayer::ChapterState;
    const Case cases[] = {
        {1, {S::Current, S::Locked, S::Locked, S::Locked, S::Locked}},
        {3, {S::Cleared, S::Cleared, S::Current, S::Locked, S::Locked}},
        {5, {S::Cleared, S::Cleared, S::Cleared, S::Cleared, S::Current}},
    };
    // The loop below indexes the table by chapter, so a table of another size must stop the test
    // here.
    ASSERT_EQ(COMBAT_INFO.BigMapInfo.size(), 5u);
    for (const Case& c : cases) {
        progress().bigMapId = c.current;
        openui("map_big");
        auto map = std::dynamic_pointer_cast<BigMapLayer>(mainSlot());
        ASSERT_NE(map, nullptr) << c.current;
        auto menu = menuOf(map);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->currentTab(), 2);
        for (int chapter = 1; chapter <= 5; ++chapter) {
            S state = c.states[size_t(chapter - 1)];
            EXPECT_EQ(BigMapLayer::chapterState(chapter, c.current), state);
            auto button = map->chapterButton(chapter);
            // A locked chapter has no button at all rather than a disabled one. The cleared flag
            // is checked separately, so the current chapter must have a button but no flag.
            EXPECT_EQ(button != nullptr, state != S::Locked) << c.current << "/" << chapter;
            EXPECT_EQ(map->getChildByName("flag" + std::to_string(chapter)) != nullptr, state == S::Cleared);
            const BigMapInfoRow& row = COMBAT_INFO.BigMapInfo[size_t(chapter - 1)];
            auto node = map->getChildByName("chapter" + std::to_string(chapter));
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->getPosition(), engine::Vec2(float(row.x), float(row.y)));
        }
        // The last open chapter opens its panel.
        ASSERT_TRUE(tap(map->chapterButton(int(c.current))));
        auto panel = onScene<SmallMapLayer>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->chapter(), c.current);
        // Without this the panel would still be on the scene in the next round, where onScene
        // could find it in place of a new one.
        panel->removeFromParent();
    }
}

TEST_F(CampaignTest, TheMapRebuiltUnderTheBattleShowsTheNextChapterAndAReplacedMapIgnoresTheEvent) {
    openui("map_big");
    auto map = std::dynamic_pointer_cast<BigMapLayer>(mainSlot());
    ASSERT_NE(map, nullptr);
    auto cover = engine::Scene::create();
    // Another scene now covers the main scene, as a battle does. The event is sent while it is
    // covered, and the rebuild must not wait for the main scene to return.
    engine::Director::instance().pushScene(cover);
    boot.step();
    progress().bigMapId = 2;
    Global::instance().CallManger->applyFn(BigMapLayer::kEvent);
    EXPECT_NE(map->chapterButton(2), nullptr) << "rebuilt while covered";
    engine::Director::instance().popScene();
    boot.step();

    // Another screen takes the main slot, but the local pointer keeps the old map object alive, so
    // its reaction to the event can still be checked. With chapter 3 current, a rebuild would have
    // given it a button for 3.
    openui("home");
    progress().bigMapId = 3;
    Global::instance().CallManger->applyFn(BigMapLayer::kEvent);
    EXPECT_EQ(map->chapterButton(3), nullptr) << "a map out of its slot builds nothing";
}

TEST_F(CampaignTest, OpenStagesAndTheListJumpFollowTheOpenLimit) {
    struct Case {
        int64_t chapter;
        int64_t current, open;
        int64_t limit;
        float percent;
    };
    // A chapter before the current one has all 10 stages open, the current one as many as
    // smallMapId says, and a later one just 1. The expected percents fit 16.5 for each stage past
    // the first: 4 gives 3 x 16.5 = 49.5, 7 gives 99, and 10 is held at 100.
    const Case cases[] = {{1, 1, 1, 1, 0}, {1, 1, 4, 4, 49.5f}, {1, 2, 3, 10, 100}, {2, 2, 7, 7, 99}, {3, 2, 7, 1, 0}};
    for (const Case& c : cases) {
        progress().bigMapId = c.current;
        progress().smallMapId = c.open;
        EXPECT_EQ(SmallMapLayer::openLimit(progress(), c.chapter), c.limit);
        auto panel = openChapter(c.chapter);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->stageList()->getItemCount(), 10u);
        // The list has ten rows whatever the limit is; a closed stage differs by having no
        // challenge button.
        for (int s = 1; s <= 10; ++s)
            EXPECT_EQ(panel->challengeButton(s) != nullptr, s <= c.limit) << c.chapter << "-" << s;
        EXPECT_NEAR(SmallMapLayer::listPercent(c.limit), c.percent, 0.01f);
        // Reads where the list really stands, with a wider tolerance than the check of the
        // computed percent above.
        EXPECT_NEAR(panel->stageList()->getScrolledPercentVertical(), std::min(c.percent, 100.0f), 0.5f)
            << "limit " << c.limit;
        panel->removeFromParent();
    }
}

TEST_F(CampaignTest, ChestStatesFollowStarsAndClaims) {
    using C = SmallMapLayer::ChestState;
    struct Case {
        std::vector<int64_t> stars;  // stages 1.. of chapter 1
        std::vector<int> claimed;
        C expect[3];
    };
    // Stars 3, 3, 3 and 1 make 10, enough for the first chest but not the second. The four 9s
    // count as 3 each, 12 in all, so the second stays closed; taken as they are, they would make
    // 36, more than the 30 that open all three.
    const Case cases[] = {
        {{}, {}, {C::Closed, C::Closed, C::Closed}},
        {{3, 3, 3, 1}, {}, {C::Claimable, C::Closed, C::Closed}},
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, {1}, {C::Claimed, C::Claimable, C::Claimable}},
        // Stars outside 0 to 3 in the mirror never count beyond 3.
        {{9, 9, 9, 9}, {}, {C::Claimable, C::Closed, C::Closed}},
    };
    for (const Case& c : cases) {
        CampaignProgress p;
        // Progress is keyed by chapter and then by stage, both from 1, hence the s + 1.
        for (size_t s = 0; s < c.stars.size(); ++s) p.star[1][int64_t(s + 1)] = c.stars[s];
        for (int k : c.claimed) p.box[1][k] = true;
        // The rule is checked first on a bare progress record, then on a panel built from the same
        // record, which tells a wrong rule from a wrong drawing.
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(SmallMapLayer::chestState(p, 1, k), c.expect[k - 1]) << k;
        progress() = p;
        auto panel = openChapter(1);
        for (int k = 1; k <= 3; ++k) {
            // A claimable chest is the one state drawn as a button, so the other two cannot be
            // tapped to send a claim.
            bool button = std::dynamic_pointer_cast<engine::Button>(panel->chestNode(k)) != nullptr;
            EXPECT_EQ(button, c.expect[k - 1] == C::Claimable) << k;
            // Claimed shows the "_2" picture and closed the "_0" one. The empty suffix stands for
            // claimable, where there is no sprite to look at.
            std::string suffix = c.expect[k - 1] == C::Claimed ? "_2.png" : c.expect[k - 1] == C::Closed ? "_0.png" : "";
            if (!suffix.empty()) {
                EXPECT_EQ(imageOf(panel->chestNode(k)), "res/image/map/b_map_box" + std::to_string(k) + suffix);
            }
        }
        panel->removeFromParent();
    }
    // No stars at all: 0/30 on the box.
    progress() = CampaignProgress{};
    // The progress holds no entry for the chapter, so the panel must read missing stars as 0
    // instead of relying on entries being there.
    auto panel = openChapter(1);
    EXPECT_TRUE(boot.harness().hasTextContaining("0/30"));
    EXPECT_TRUE(boot.harness().hasTextContaining("0星"));
}

TEST_F(CampaignTest, AChestClaimTakesEffectOnlyOnStatusOne) {
    // Four stages with 3 stars make 12, enough for the first chest.
    for (int64_t s = 1; s <= 4; ++s) progress().star[1][s] = 3;
    auto panel = openChapter(1);
    ASSERT_TRUE(tap(panel->chestNode(1)));
    ASSERT_EQ(sends(MSG_ID::protoOpenBox), 1u);
    EXPECT_EQ(native().calls.back().values, (kz::Args{Value(1), Value(1)}));
    // A status of 0 must leave the claim mark, the hint and the button as they were. The second
    // tap below then shows that a refused claim can be tried again.
    deliver(MSG_ID::protoOpenBox, {0});
    EXPECT_FALSE(progress().boxAt(1, 1));
    EXPECT_FALSE(hinted("恭喜领取成功"));
    EXPECT_NE(std::dynamic_pointer_cast<engine::Button>(panel->chestNode(1)), nullptr) << "still claimable";

    ASSERT_TRUE(tap(panel->chestNode(1)));
    deliver(MSG_ID::protoOpenBox, {1});
    EXPECT_TRUE(progress().boxAt(1, 1));
    EXPECT_TRUE(hinted("恭喜领取成功"));
    // The picture changes on the panel already open, with no reopening in between.
    EXPECT_EQ(imageOf(panel->chestNode(1)), "res/image/map/b_map_box1_2.png");
}

TEST_F(CampaignTest, ARoutingSetUnderTheBattleRunsOneFrameAfterTheMainSceneReturns) {
    openui("map_big");
    auto panel = openChapter(1);
    ASSERT_NE(panel, nullptr);
    auto cover = engine::Scene::create();
    engine::Director::instance().pushScene(cover);
    boot.step();
    // The defeat panel's skill shortcut.
    COMBAT_DATA.next_ui = 5;
    Global::instance().CallManger->applyFn(SmallMapLayer::kEvent);
    boot.step(3);
    // Three frames pass under the cover. The wish must neither run nor be lost in that time, so
    // next_ui keeps its value and the panel stays.
    EXPECT_EQ(COMBAT_DATA.next_ui, 5) << "nothing routes onto the battle scene";
    EXPECT_NE(panel->getParent(), nullptr);
    engine::Director::instance().popScene();
    boot.step(3);
    // After the cover is gone the wish is used up: next_ui returns to 0, the chapter panel closes,
    // and the skill screen takes the main slot. Were next_ui left at 5, a later chapter panel
    // could be routed away as well.
    EXPECT_EQ(COMBAT_DATA.next_ui, 0);
    EXPECT_EQ(panel->getParent(), nullptr);
    ASSERT_NE(mainSlot(), nullptr);
    EXPECT_EQ(mainSlot()->getName(), "SkillLayer");
}

TEST_F(CampaignTest, AScreenLeftWithNoChapterPanelAliveIsDroppedWhenTheMainSceneReturns) {
    auto cover = engine::Scene::create();
    engine::Director::instance().pushScene(cover);
    boot.step();
    COMBAT_DATA.next_ui = 6;  // a lost arena battle's store shortcut
    // No chapter panel has been opened in this test, so nothing on the screen can act on the
    // event; next_ui simply stays at 6 until the main scene is back.
    Global::instance().CallManger->applyFn(SmallMapLayer::kEvent);
    engine::Director::instance().popScene();
    boot.step(2);
    EXPECT_EQ(COMBAT_DATA.next_ui, 0);
    // Opening a panel afterwards proves that the old wish is really gone: had it survived, this
    // panel would be closed in favour of the store.
    auto panel = openChapter(1);
    boot.step(2);
    EXPECT_NE(panel->getParent(), nullptr) << "a later chapter panel stays on its chapter";
}

TEST_F(CampaignTest, AClosedPanelNeitherRebuildsNorTakesANewerPanelsHandler) {
    auto first = openChapter(1);
    // Both panels use the same event key, so the second registration takes the place of the first.
    auto second = openChapter(1);
    ASSERT_NE(first, second);
    // Closing the older panel must leave the registration alone, since by now it belongs to the
    // newer one. The star written next appears as text only if that newer panel still rebuilds on
    // the event.
    first->removeFromParent();  // closed after the newer one registered
    progress().star[1][1] = 3;
    Global::instance().CallManger->applyFn(SmallMapLayer::kEvent);
    EXPECT_TRUE(boot.harness().hasTextContaining("3星")) << "the newer panel still hears the event";
    second->removeFromParent();
    // Once the panel that holds the registration closes, the key must be free again; otherwise the
    // event would call into a panel that is gone.
    EXPECT_FALSE(Global::instance().CallManger->isRegister(SmallMapLayer::kEvent));
}

TEST_F(CampaignTest, TheStagePanelChecksAttemptsAndSetsUpTheBattle) {
    progress().bigMapId = 3;
    progress().smallMapId = 1;
    // Rows are numbered through the chapters, ten stages each: chapter 2, stage 7 is 10 + 7 = 17.
    // The asserts below confirm this before the test relies on it.
    const MapInfoRow* row = COMBAT_INFO.MapInfo.find(17);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->BIG_ID, 2);
    ASSERT_EQ(row->SMALL_ID, 7);

    // No attempts: only the hint.
    COMBAT_DATA.combat_type = 3;
    // These values differ from those of stage 2-7, so a refused challenge that still wrote its
    // battle set-up would be noticed.
    COMBAT_DATA.bMap_id = 1;
    COMBAT_DATA.map_id = 1;
    // The arguments are the stage's row and the attempts left. The cast gives the number the
    // 64-bit type used for the screen arguments in these tests.
    openui("map_msg", {*row, int64_t(0)});
    auto panel = onScene<MapMsgLayer>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->sweepButton(), nullptr) << "never won";
    EXPECT_TRUE(boot.harness().hasTextContaining("剩余次数：0"));
    ASSERT_TRUE(tap(panel->challengeButton()));
    EXPECT_TRUE(hinted("剩余挑战次数不足"));
    EXPECT_EQ(COMBAT_DATA.combat_type, 3);
    EXPECT_TRUE(host->calls.empty());
    EXPECT_NE(panel->getParent(), nullptr);
    panel->removeFromParent();

    // Now the progress holds an entry for the stage and attempts are passed in, and the sweep
    // button appears along with a challenge that goes through.
    progress().times[2][7] = 2;
    openui("map_msg", {*row, int64_t(2)});
    panel = onScene<MapMsgLayer>();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->sweepButton(), nullptr);
    ASSERT_TRUE(tap(panel->challengeButton()));
    EXPECT_EQ(COMBAT_DATA.combat_type, 1);
    EXPECT_EQ(COMBAT_DATA.bMap_id, 2);
    EXPECT_EQ(COMBAT_DATA.map_id, 7);
    // The whole list is compared, so the host must have been told exactly once, and the refused
    // try above must have added nothing.
    EXPECT_EQ(host->calls, std::vector<std::string>{"bStartLevel:2_7"});
    EXPECT_EQ(panel->getParent(), nullptr);
    EXPECT_EQ(progress().timesAt(2, 7), 2) << "the panel never changes attempts";
}

TEST_F(CampaignTest, PossibleDropsStandByTheirCount) {
    // Each row is centred on x 384, and the gap narrows as pieces are added: 220 for two, then
    // 180, 140 and 110 for five. For example, 274 and 494 lie 110 to either side of 384. Six
    // pieces have no layout and give an empty list.
    const std::vector<std::vector<float>> expected = {
        {384}, {274, 494}, {204, 384, 564}, {174, 314, 454, 594}, {164, 274, 384, 494, 604}};
    for (size_t n = 1; n <= 5; ++n) EXPECT_EQ(MapMsgLayer::dropPositions(n), expected[n - 1]);
    EXPECT_TRUE(MapMsgLayer::dropPositions(6).empty());
    // A copy, so the changed drop list does not reach the shared stage table that other tests
    // read.
    MapInfoRow row = *COMBAT_INFO.MapInfo.find(1);
    std::vector<std::string> keys;
    for (const auto& e : COMBAT_INFO.EquipInfo) {
        if (keys.size() == 4) break;
        keys.push_back(e.key);
    }
    row.DROP_ID = keys;
    // Placed second, not last, so a gap would show. Five ids go in but four pieces are found, and
    // these must be named drop1 to drop4 and use the four-piece layout, not the one for five.
    row.DROP_ID.insert(row.DROP_ID.begin() + 1, "ID_999999");  // no such piece: left out
    openui("map_msg", {row, int64_t(1)});
    auto panel = onScene<MapMsgLayer>();
    ASSERT_NE(panel, nullptr);
    for (size_t i = 0; i < 4; ++i) {
        auto drop = panel->getChildByName("drop" + std::to_string(i + 1));
        ASSERT_NE(drop, nullptr) << i;
        EXPECT_EQ(drop->getPosition(), engine::Vec2(expected[3][i], 400));
    }
}

TEST_F(CampaignTest, TheSweepPriceRisesByTwentyUpToOneHundredFifty) {
    // The price is 30 plus 20 for each sweep made, up to 150: 6 sweeps give 30 + 120 = 150, and 7
    // stay there. INT64_MAX is included because multiplying it by 20 first would overflow.
    const std::pair<int64_t, int64_t> table[] = {{0, 30}, {1, 50}, {2, 70}, {3, 90}, {4, 110}, {5, 130}, {6, 150},
                                                 {7, 150}, {1000000, 150}, {INT64_MAX, 150}};
    for (auto [made, price] : table) EXPECT_EQ(RapidCombatLayer::price(made), price) << made;
}

TEST_F(CampaignTest, TheSweepIsSentOnlyWithDiamondsAndSweepsLeft) {
    struct Case {
        int64_t diamonds, made, limit;
        int hint;  // the refusal shown, or 0 when sent
    };
    // With none made the price is 30, so 29 diamonds is one short and 30 is just enough. In the
    // third case both diamonds and sweeps are missing, and the diamond hint has to win.
    const Case cases[] = {{29, 0, 5, RapidCombatLayer::kNoDiamondsHint},
                          {500, 5, 5, RapidCombatLayer::kNoSweepsHint},
                          {10, 5, 5, RapidCombatLayer::kNoDiamondsHint},
                          {30, 0, 5, 0}};
    const std::string noDiamonds = *Global::instance().STRINGS->errors->text(RapidCombatLayer::kNoDiamondsHint);
    const std::string noSweeps = *Global::instance().STRINGS->errors->text(RapidCombatLayer::kNoSweepsHint);
    // Checks that the two codes lead to the intended messages; otherwise the hint checks below
    // could pass with swapped or unrelated texts.
    EXPECT_NE(noDiamonds.find("钻石不足"), std::string::npos);
    EXPECT_NE(noSweeps.find("扫荡次数不足"), std::string::npos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diamonds);
        gameData.USER_MSG->mDiamond = c.diamonds;
        gameData.USER_MSG->mSaoDang = c.made;
        gameData.USER_MSG->mMaxSaoDang = c.limit;
        boot.forget();
        // Counted anew in each round, so the checks look at what this tap sent and not at a total
        // over all cases.
        size_t before = sends(MSG_ID::protoSaoDang);
        openui("rapidCombat", {int64_t(3), int64_t(4)});
        auto dialog = onScene<RapidCombatLayer>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(tap(dialog->okButton()));
        if (c.hint) {
            // A refused sweep sends nothing and leaves the dialog open.
            EXPECT_EQ(sends(MSG_ID::protoSaoDang), before);
            // The player is told, and only of the first thing missing.
            EXPECT_EQ(hinted(noDiamonds), c.hint == RapidCombatLayer::kNoDiamondsHint);
            EXPECT_EQ(hinted(noSweeps), c.hint == RapidCombatLayer::kNoSweepsHint);
            EXPECT_NE(dialog->getParent(), nullptr);
            dialog->removeFromParent();
            continue;
        }
        EXPECT_TRUE(boot.harness().hasTextContaining("30钻石"));
        EXPECT_TRUE(boot.harness().hasTextContaining("0/5"));
        ASSERT_EQ(sends(MSG_ID::protoSaoDang), before + 1);
        // The 24 fits the running stage number, (3 - 1) x 10 + 4 for chapter 3, stage 4; chapter
        // and stage follow as they were passed to the dialog.
        EXPECT_EQ(native().calls.back().values, (kz::Args{Value(24), Value(3), Value(4)}));
        // A reply of another shape changes nothing and keeps the dialog.
        deliver(MSG_ID::protoSaoDang, {false});
        EXPECT_EQ(gameData.USER_MSG->mSaoDang, 0);
        EXPECT_NE(dialog->getParent(), nullptr);
        EXPECT_TRUE(hinted(*Global::instance().STRINGS->errors->text(Errors::kGenericFailure)));
        // The button must work again after the failed reply, or the player would have to reopen
        // the dialog to retry.
        ASSERT_TRUE(tap(dialog->okButton()));
        // The reply carries the new total, not a step: the count goes from 0 straight to 3, and
        // only this reply closes the dialog.
        deliver(MSG_ID::protoSaoDang, {3});
        EXPECT_EQ(gameData.USER_MSG->mSaoDang, 3) << "the replied count as it comes";
        EXPECT_EQ(dialog->getParent(), nullptr);
        openui("rapidCombat", {int64_t(3), int64_t(4)});
        // The reopened dialog uses the new count: 30 + 3 x 20 = 90.
        EXPECT_EQ(onScene<RapidCombatLayer>()->builtPrice(), 90);
    }
}

TEST_F(CampaignTest, TheIdlePanelCountsDropsByStarsAndShowsTheFirstTen) {
    // Equipment ids of each star count from the shipped table.
    std::map<int, std::vector<int64_t>> byStar;
    // Groups the ids by star count, so the cases can pick a real five-star and one-star piece
    // without naming ids that a change to the table could remove.
    for (const auto& e : COMBAT_INFO.EquipInfo) byStar[e.row.STAR].push_back(e.row.ID);
    ASSERT_FALSE(byStar[5].empty());
    ASSERT_FALSE(byStar[1].empty());
    int64_t five = byStar[5].front(), one = byStar[1].front();
    struct Case {
        std::vector<int64_t> equip;
        int64_t fives, ones;
        size_t icons;
    };
    std::vector<int64_t> twelve(9, one);
    // Nine one-star pieces with three five-star ones put in from the third place make twelve. All
    // twelve are counted, as 3 and 9, but just ten are drawn.
    twelve.insert(twelve.begin() + 2, {five, five, five});
    const Case cases[] = {
        {{}, 0, 0, 0},
        {std::vector<int64_t>(7, one), 0, 7, 7},
        {twelve, 3, 9, 10},
        // An id without a row is neither counted nor drawn.
        {{one, 999999, five}, 1, 1, 2},
    };
    for (const Case& c : cases) {
        IdleResult result;
        result.time = "2小时";
        result.win = 3;
        result.equip = c.equip;
        // The panel is not added to the scene; its children are read straight from the object.
        auto panel = OnHookFinishLayer::create(1, 1, result);
        auto counts = OnHookFinishLayer::starCounts(c.equip);
        // The counts are stored by star count less one, so place 4 holds the five-star pieces and
        // place 0 the one-star ones.
        EXPECT_EQ(counts[4], c.fives);
        EXPECT_EQ(counts[0], c.ones);
        size_t icons = 0;
        // Looks two places past the limit of ten, so an eleventh or twelfth icon would be found
        // and then fail the check on i.
        for (size_t i = 1; i <= 12; ++i) {
            auto icon = panel->getChildByName("drop" + std::to_string(i));
            if (!icon) continue;
            ++icons;
            EXPECT_LE(i, 10u);
            EXPECT_EQ(icon->getPosition(), OnHookFinishLayer::dropPosition(i));
        }
        EXPECT_EQ(icons, c.icons) << c.equip.size();
    }
    // Five icons to a row, 90 apart from x 200, with the next row 70 lower. Icon 7 is the second
    // of row two: x 200 + 90 = 290, y 520 - 70 = 450.
    EXPECT_EQ(OnHookFinishLayer::dropPosition(1), engine::Vec2(200, 520));
    EXPECT_EQ(OnHookFinishLayer::dropPosition(5), engine::Vec2(560, 520));
    EXPECT_EQ(OnHookFinishLayer::dropPosition(6), engine::Vec2(200, 450));
    EXPECT_EQ(OnHookFinishLayer::dropPosition(7), engine::Vec2(290, 450));
    EXPECT_EQ(OnHookFinishLayer::dropPosition(10), engine::Vec2(560, 450));
}

TEST_F(CampaignTest, TwoResultsPushedWhileTheMainSceneRunsStandOneOverTheOther) {
    // Builds a result in which the number of wins is the one thing that varies, so the wins tell
    // the two panels apart.
    auto result = [](int64_t win) {
        return entrytest::record({{"time", "1小时"}, {"win", win}, {"fail", 0}, {"gold", 10}, {"exp", 5},
                                  {"upgrade", entrytest::list({})}, {"equip", entrytest::list({})}});
    };
    deliver(MSG_ID::protoSaoDangResult, {1, 1, result(3)});
    deliver(MSG_ID::protoSaoDangResult, {1, 2, result(8)});
    ASSERT_EQ(countOnScene<OnHookFinishLayer>(), 2u);
    auto top = onScene<OnHookFinishLayer>();
    EXPECT_EQ(top->result().win, 8) << "the later on top";
    // The text comes from the earlier result, so it must still be there under the later one and
    // not have been replaced by it.
    EXPECT_TRUE(boot.harness().hasTextContaining("3场"));
    // Closing the top panel must remove that one alone; the earlier result with 3 wins is then the
    // one left to read.
    ASSERT_TRUE(tap(top->closeButton()));
    EXPECT_EQ(countOnScene<OnHookFinishLayer>(), 1u);
    EXPECT_EQ(onScene<OnHookFinishLayer>()->result().win, 3);
}

}  // namespace
}  // namespace campaigntest
