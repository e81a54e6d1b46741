// The top bar: its figures at build, the events that redraw them while it is shown (and
// only then), and the battle button's replay of the last battle through that battle's
// own starting checks.
#include "game/menu/EntryFixture.h"
#include "commonData/CombatData.h"
#include "commonData/Errors.h"
#include "commonData/Strings.h"
#include "commonData/UpgradeExp.h"
#include "engine/UserDefault.h"
#include "manager/CallManger.h"
#include "manager/LocalDataManager.h"

namespace entrytest {
namespace {

class ComHeadMenuLayerTest : public EntryTest {
protected:
    // The battle settings are global, and the battle button acts on them, so a leftover battle
    // type would change what the next test starts.
    void TearDown() override { COMBAT_DATA.resetBattleSettings(); }
    void apply(const char* event) { Global::instance().CallManger->applyFn(event); }
    // Gives direct access to the live record. Writing through it raises no event, so the bar keeps
    // its old figures until apply or a server push.
    PlayerRecord& player() { return *gameData.USER_MSG; }
};

TEST_F(ComHeadMenuLayerTest, ShowsTheRecordWhenBuilt) {
    // A level-1 leader who has finished the novice guide: no guided battle covers the bar.
    engine::UserDefault::instance().setIntegerForKey(LocalDataManager::guideProgressKey("勇者"), 29);
    enterMainScene(playerRecord({{"mGold", 4321}, {"mDiamond", 87}, {"mLevel", 1}, {"mExp", 120}, {"mVIPLevel", 3}}));
    auto bar = topBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->goldLabel()->getString(), "4321");
    EXPECT_EQ(bar->diamondLabel()->getString(), "87");
    EXPECT_EQ(bar->levelDigits()->getString(), "1");
    EXPECT_EQ(bar->vipDigits()->getString(), "3");
    EXPECT_EQ(bar->expLabel()->getString(), "120/450");
    EXPECT_FLOAT_EQ(bar->expFill()->getScaleX(), 120.0f / 450.0f);
    // Checks only that the text starts with the label; the power total is not pinned.
    EXPECT_EQ(bar->powerLabel()->getString().rfind("战力:", 0), 0u);
    EXPECT_TRUE(boot.harness().hasTextContaining("勇者"));
}

// The label shows the true figures while the fill stops at 1: 500 of 450 reads "500/450" with a
// full bar. At level 2 the need is 1330, so 665 fills half.
TEST_F(ComHeadMenuLayerTest, ExperienceBarIsCappedAtFullAndFollowsTheLevelItReads) {
    struct Case {
        int64_t level, exp;
        const char* label;
        float fill;
    };
    const Case cases[] = {
        {1, 0, "0/450", 0.0f},
        {1, 120, "120/450", 120.0f / 450.0f},
        {1, 450, "450/450", 1.0f},
        {1, 500, "500/450", 1.0f},  // an experience push ahead of its level-up push
        {2, 665, "665/1330", 0.5f},
    };
    enterMainScene();
    auto bar = topBar();
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        player().mLevel = c.level;
        player().mExp = c.exp;
        // This one event is enough after a level change too, because the handler reads the level
        // again to find the experience needed.
        apply("updataEXP");
        EXPECT_EQ(bar->expLabel()->getString(), c.label);
        EXPECT_FLOAT_EQ(bar->expFill()->getScaleX(), c.fill) << c.label;
    }
}

TEST_F(ComHeadMenuLayerTest, EachEventRedrawsOnlyItsOwnFigure) {
    enterMainScene();
    auto bar = topBar();
    ASSERT_NE(bar, nullptr);
    // All four values change before the first event, so a handler that redraws more than its own
    // figure is caught by the old values still expected below.
    player().mGold = 5;
    player().mDiamond = 6;
    player().mLevel = 7;
    player().mVIPLevel = 8;
    apply("updataGold");
    EXPECT_EQ(bar->goldLabel()->getString(), "5");
    EXPECT_EQ(bar->diamondLabel()->getString(), "200");
    apply("updataDiamond");
    EXPECT_EQ(bar->diamondLabel()->getString(), "6");
    EXPECT_EQ(bar->levelDigits()->getString(), "10");
    apply("updataLv");
    EXPECT_EQ(bar->levelDigits()->getString(), "7");
    // The bar's maximum follows the level only at the next experience event.
    EXPECT_EQ(bar->expLabel()->getString(), "120/" + std::to_string(UPGRADE_EXP[10]));
    apply("updataVIP");
    EXPECT_EQ(bar->vipDigits()->getString(), "8");
}

TEST_F(ComHeadMenuLayerTest, MoneyPushesRedrawThroughTheServerLink) {
    enterMainScene();
    auto bar = topBar();
    ASSERT_NE(bar, nullptr);
    // The pushes carry amounts, not totals: 1000 gold + 500 gives 1500, and 200 diamonds - 50
    // gives 150. The test applies no event itself, so the redraw must come from handling the push.
    deliver(MSG_ID::protoObtainMoney, {"mGold", 500});
    deliver(MSG_ID::protoRemoveMoney, {"mDiamond", 50});
    EXPECT_EQ(bar->goldLabel()->getString(), "1500");
    EXPECT_EQ(bar->diamondLabel()->getString(), "150");
}

TEST_F(ComHeadMenuLayerTest, LeavesTheEventsWhenItLeavesAndTakesThemBackOnReturn) {
    enterMainScene();
    auto bar = topBar();
    ASSERT_NE(bar, nullptr);
    auto calls = Global::instance().CallManger;
    for (const char* name : ComHeadMenuLayer::kEvents) EXPECT_TRUE(calls->isRegister(name)) << name;

    // A battle covers the main scene: pushes change only the record.
    COMBAT_DATA.combat_type = 1;
    Global::instance().UIManager->openui("combat");
    // The scene change needs a step to take effect, and the bar leaves its events with the scene,
    // so the checks have to follow it.
    boot.step();
    for (const char* name : ComHeadMenuLayer::kEvents) EXPECT_FALSE(calls->isRegister(name)) << name;
    deliver(MSG_ID::protoObtainMoney, {"mGold", 500});
    // The record still takes the push with no bar listening, so the gold is not lost while the
    // battle is on screen.
    EXPECT_EQ(player().mGold, 1500);
    engine::Director::instance().popScene();
    boot.step();
    for (const char* name : ComHeadMenuLayer::kEvents) EXPECT_TRUE(calls->isRegister(name)) << name;
    // Back on screen it still shows what it had until an event or a rebuild.
    EXPECT_EQ(bar->goldLabel()->getString(), "1000");
    apply("updataGold");
    EXPECT_EQ(bar->goldLabel()->getString(), "1500");
}

// --- the battle button -----------------------------------------------------------------

class BattleButtonTest : public ComHeadMenuLayerTest {
protected:
    // True if a battle lies on top of the main scene or has taken its place as the running scene.
    bool battlePushed() { return engine::Director::instance().sceneStackSize() > 1 || scene()->getName() == "CombatScene"; }
    // A failed ASSERT here leaves just this helper, and the calling test runs on. The step at the
    // end lets a scene change take effect before the caller looks for a battle.
    void pressBattle() {
        auto bar = topBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(tap(bar->battleButton()));
        boot.step();
    }
    // Builds a map record in which the attempts left are nested by chapter and then stage:
    // attempts(1, 2, 0) gives none at stage 2 of chapter 1, which the tests later reach as
    // times[1][2].
    static Value attempts(int64_t chapter, int64_t stage, int64_t left) {
        Value times(Value::Map{});
        Value inChapter(Value::Map{});
        inChapter.set(stage, Value(left));
        times.set(chapter, inChapter);
        return record({{"bigMapId", 1}, {"smallMapId", 3}, {"times", times}});
    }
};

TEST_F(BattleButtonTest, StageReplayNeedsAttemptsLeftAtThatStage) {
    enterMainScene(playerRecord({{"mMapData", attempts(1, 2, 0)}}));
    // The last battle is set after the main scene is entered, and the button reads it when
    // pressed.
    COMBAT_DATA.combat_type = 1;
    COMBAT_DATA.bMap_id = 1;
    COMBAT_DATA.map_id = 2;
    pressBattle();
    EXPECT_TRUE(hinted("剩余挑战次数不足"));
    EXPECT_FALSE(battlePushed());

    // Changed in the record without any event: the check counts the attempts afresh at each press,
    // so the same bar now lets the battle start.
    player().mMapData.times[1][2] = 3;
    pressBattle();
    EXPECT_TRUE(battlePushed());
    EXPECT_EQ(COMBAT_DATA.combat_type, 1);
    EXPECT_EQ(COMBAT_DATA.map_id, 2);
}

TEST_F(BattleButtonTest, AfterTheGuidedBattleItStartsTheFirstStage) {
    enterMainScene(playerRecord({{"mMapData", attempts(1, 1, 5)}}));
    COMBAT_DATA.combat_type = 5;
    // Left over from the guided battle. The button must replace both numbers with 1, and the
    // attempts given above are for that first stage, not for this one.
    COMBAT_DATA.bMap_id = 3;
    COMBAT_DATA.map_id = 9;
    pressBattle();
    EXPECT_TRUE(battlePushed());
    EXPECT_EQ(COMBAT_DATA.combat_type, 1);
    EXPECT_EQ(COMBAT_DATA.bMap_id, 1);
    EXPECT_EQ(COMBAT_DATA.map_id, 1);
}

TEST_F(BattleButtonTest, ChallengeReplayFightsTheCurrentLevel) {
    enterMainScene(playerRecord({{"mCurTiaoZhanID", 4}, {"mCurMaxTiaoZhanID", 4}}));
    COMBAT_DATA.combat_type = 2;
    COMBAT_DATA.tiaozhan_id = 3;  // passed since
    pressBattle();
    EXPECT_TRUE(battlePushed());
    // The level comes from the player's record and replaces the last one fought, so 3 becomes 4.
    EXPECT_EQ(COMBAT_DATA.tiaozhan_id, 4);
}

TEST_F(BattleButtonTest, ChallengeReplayWithEveryLevelPassedShowsAHint) {
    // A current level of 16 counts as all levels passed. The button must not fall back to the last
    // battle's 15.
    enterMainScene(playerRecord({{"mCurTiaoZhanID", 16}, {"mCurMaxTiaoZhanID", 16}}));
    COMBAT_DATA.combat_type = 2;
    COMBAT_DATA.tiaozhan_id = 15;
    pressBattle();
    EXPECT_FALSE(battlePushed());
    EXPECT_TRUE(hinted("挑战关卡已全部通关"));
}

TEST_F(BattleButtonTest, DungeonReplayNeedsAttemptsLeft) {
    enterMainScene();
    COMBAT_DATA.combat_type = 4;
    COMBAT_DATA.union_map_id = 2;
    // Attempts are counted per dungeon, under the same number as union_map_id.
    player().unionGkTimes[2] = 0;
    pressBattle();
    EXPECT_FALSE(battlePushed());
    // The expected text is looked up by its code, so rewording the message does not break the
    // test.
    EXPECT_TRUE(hinted(*Global::instance().STRINGS->errors->text(284)));
    player().unionGkTimes[2] = 1;
    pressBattle();
    EXPECT_TRUE(battlePushed());
}

TEST_F(BattleButtonTest, ArenaReplayAsksForAFreshOpponentAfterTheChallengeCheck) {
    enterMainScene(playerRecord({{"mPvpDekaronNum", 0}}));
    COMBAT_DATA.combat_type = 3;
    COMBAT_DATA.pvp_rank = 12;
    pressBattle();
    // The check runs before anything is sent: without challenges left, the server is not asked.
    EXPECT_EQ(sends(MSG_ID::protoFight), 0u);
    EXPECT_TRUE(hinted(*Global::instance().STRINGS->errors->text(284)));

    player().mPvpDekaronNum = 2;
    pressBattle();
    ASSERT_EQ(sends(MSG_ID::protoFight), 1u);
    const auto& call = native().calls.back();
    EXPECT_EQ(call.op, "Send2Center");
    EXPECT_EQ(call.values, (kz::Args{Value(12), Value(1)}));
    // The request alone starts no battle; that waits for the server's reply.
    EXPECT_FALSE(battlePushed());

    // A refusal starts nothing.
    deliver(MSG_ID::protoFight, {false});
    // Gives a wrongly started battle the step it would need to show up before the check.
    boot.step();
    EXPECT_FALSE(battlePushed());
}

}  // namespace
}  // namespace entrytest
