// The battle scene: its tree of layers with their draw orders and tags, the backdrop of
// each combat type, the combatants on their grid cells, the cell boards' stacked danger
// warnings and marks, the events that live only while the scene is up, the countdown,
// and a stage battle opened through the router's module path, fought on screen to the
// end, where the battle end rates it (also by time-out).
#include <gtest/gtest.h>

#include "game/combat/BattleTestSupport.h"
#include "combat/CombatBgLayer.h"
#include "combat/CombatLayer.h"
#include "combat/CombatMenuLayer.h"
#include "combat/CombatScene.h"
#include "combat/RoleBgLayer.h"
#include "engine/Sprite.h"
#include "engine/testing/Harness.h"
#include "guide/GuideInfo.h"
#include "guide/GuideManager.h"
#include "manager/UIManager.h"

using namespace battletest;

namespace {

// White is an untouched cell's colour here, red a warned cell's, and green the marking colour
// these tests pass in themselves.
const engine::Color3B kRed(255, 0, 0);
const engine::Color3B kGreen(0, 255, 0);
const engine::Color3B kWhite(255, 255, 255);

// Fills the global settings and mirror, so it must run after BattleEnv, whose constructor clears
// both, and before the scene is created, which reads them. The leader on slot 1 and the partners
// on slots 2 and 4 make the own count of 3 checked below.
void stageBattle() {
    setPlayer(1, 12, "ID_1");
    gameData.HEROS_MSG = {partner(2, 5, 12, "ID_17"), partner(4, 6, 12, "ID_19")};
    COMBAT_DATA.combat_type = 1;
    COMBAT_DATA.bMap_id = 1;
    COMBAT_DATA.map_id = 3;
}

// Reads the colour the sprite shows now, which can differ from what the cell's warning count calls
// for. Slots run from 1 to 9 while the cells are stored from 0, so slot 5 is cells[4]; the slot
// isn't range-checked.
engine::Color3B color(const RoleBgLayer& b, bool enemy, int slot) {
    return b.board(enemy).cells[size_t(slot - 1)].sprite->getColor();
}

}  // namespace

// The scene is only created, never pushed or stepped, so all that is checked here comes from
// construction alone, and the countdown still stands at its full 1800 tenths, three minutes.
TEST(CombatScene, TreeOfLayersAndCombatantsOnTheirCells) {
    BattleEnv env;
    stageBattle();
    auto scene = CombatScene::create();
    // The cast gives null both for a missing child and for one of another type, so the single
    // assert below covers both.
    auto layer = std::dynamic_pointer_cast<CombatLayer>(scene->getChildByTag(CombatLayer::kTag));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 1);
    const auto& kids = layer->getChildren();
    ASSERT_EQ(kids.size(), 4u);
    struct Expected {
        const char* kind;
        int z, tag;
    } expected[] = {{"CombatBgLayer", 1, 1}, {"RoleBgLayer", 1, 1}, {"RoleLayer", 2, 2}, {"CombatMenuLayer", 3, 3}};
    // The first two layers share draw order 1 and tag 1, so a lookup by tag could not tell them
    // apart; the loop goes by child position instead. The size assert above keeps the index in
    // range.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_STREQ(kids[i]->kindName(), expected[i].kind) << i;
        EXPECT_EQ(kids[i]->getLocalZOrder(), expected[i].z) << expected[i].kind;
        EXPECT_EQ(kids[i]->getTag(), expected[i].tag) << expected[i].kind;
    }
    auto field = layer->roleLayer();
    // Compares addresses, not values: a field playing a copy of the settings would fail even if
    // every number matched.
    EXPECT_EQ(&field->battlefield().state(), static_cast<battle::BattleState*>(&COMBAT_DATA)) << "the field plays the running battle";
    EXPECT_EQ(COMBAT_DATA.hero_sum, 3);
    EXPECT_EQ(COMBAT_DATA.all_hero_sum, 3);
    EXPECT_EQ(COMBAT_DATA.leader_tag, 1);
    EXPECT_EQ(COMBAT_DATA.remain_time, 1800);
    EXPECT_EQ(COMBAT_DATA.swop_times, 5);
    EXPECT_TRUE(COMBAT_DATA.b_combating);
    // Own units are tagged by slot and enemies by 100 plus slot. Empty cells give null and are
    // passed over, so the own count is pinned by hero_sum above, not by this loop.
    for (int slot = 1; slot <= 9; ++slot) {
        // Rows and columns count from 1, three cells to a row: slot 5 is row 2, column 2, and slot
        // 7 is row 3, column 1. The position, order and scale tables take the row first.
        int row = gridRow(slot), column = gridColumn(slot);
        if (auto own = field->getRoleNode(slot)) {
            EXPECT_EQ(own->getPosition(), COMBAT_INFO.our_cps[row][column]) << slot;
            EXPECT_EQ(own->getLocalZOrder(), COMBAT_INFO.our_zOrder[row][column]) << slot;
            EXPECT_FLOAT_EQ(own->getScale(), COMBAT_INFO.our_scale[row][column]) << slot;
            EXPECT_EQ(own->x, column);
            EXPECT_EQ(own->y, row);
        }
        if (auto enemy = field->getRoleNode(100 + slot)) {
            EXPECT_TRUE(enemy->benemy);
            EXPECT_EQ(enemy->getPosition(), COMBAT_INFO.enemy_cps[row][column]) << slot;
            EXPECT_EQ(enemy->getLocalZOrder(), COMBAT_INFO.enemy_zOrder[row][column]) << slot;
            EXPECT_FLOAT_EQ(enemy->_scale, COMBAT_INFO.enemy_scale[row][column]) << slot;
        }
    }
    auto boards = layer->roleBgLayer();
    // Index 4 is slot 5, the middle cell. The board's y is 22 less than that of the combatant
    // standing on it, and the image name carries row then column, which is why index 6 below ends
    // in 3_1.
    auto cell = boards->board(true).cells[4].sprite;
    EXPECT_EQ(cell->getTag(), 5);
    EXPECT_EQ(cell->getPosition(), COMBAT_INFO.enemy_cps[2][2] - engine::Vec2(0, 22));
    EXPECT_EQ(cell->getResourceName(), "res/image/combat/enemy_box_2_2.png");
    EXPECT_EQ(boards->board(false).cells[6].sprite->getResourceName(), "res/image/combat/hero_box_3_1.png");
}

TEST(CombatScene, BackdropOfEveryCombatType) {
    BattleEnv env;
    setPlayer();
    struct Case {
        int type;
        std::string mapId;
    } cases[] = {
        {1, COMBAT_INFO.MapInfo.find(stageIndex(2, 3))->MAP_ID},
        {2, COMBAT_INFO.SpPveInfo.find(4)->MAP_ID},
        {3, "ID_50201"},
        {4, COMBAT_INFO.UnionPveInfo.find(2)->MAP_ID},
    };
    // Every id is set for every case, so combat_type alone decides which one picks the image:
    // chapter and stage for 1, tiaozhan_id for 2, a fixed map for 3 and union_map_id for 4.
    for (const Case& k : cases) {
        COMBAT_DATA.combat_type = k.type;
        COMBAT_DATA.bMap_id = 2;
        COMBAT_DATA.map_id = 3;
        COMBAT_DATA.tiaozhan_id = 4;
        COMBAT_DATA.union_map_id = 2;
        COMBAT_DATA.pvpMsg = ArenaFightRecord{};
        auto bg = CombatBgLayer::create();
        auto sprite = std::dynamic_pointer_cast<engine::Sprite>(bg->getChildByTag(0));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getResourceName(), "res/image/map/" + Global::instance().getImg(k.mapId)) << k.type;
        EXPECT_EQ(sprite->getPosition(), engine::Vec2(384, 568));
        EXPECT_EQ(sprite->getLocalZOrder(), 0);
    }
}

// Each cell counts the warnings laid on it and is red while the count is above 0. Slot 1 goes 1,
// 2, 1, 0 through the first four calls and slot 2 goes 1, 1, 1, 0, so overlapping warnings can be
// withdrawn in either order.
TEST(CellBoards, WarningsStackAndMarksRecolour) {
    BattleEnv env;
    auto boards = RoleBgLayer::create();
    // A cell is given as enemy flag, column, row, so {true, 2, 1} is slot 2, not slot 4.
    std::vector<CellRef> first{{true, 1, 1}, {true, 2, 1}};
    std::vector<CellRef> second{{true, 1, 1}};
    boards->showWarn(true, true, first);
    boards->showWarn(true, true, second);
    EXPECT_EQ(color(*boards, true, 1), kRed);
    EXPECT_EQ(color(*boards, true, 2), kRed);
    EXPECT_EQ(color(*boards, false, 1), kWhite) << "only the flag's board";
    boards->showWarn(true, false, second);
    EXPECT_EQ(color(*boards, true, 1), kRed) << "warned twice, withdrawn once";
    boards->showWarn(true, false, first);
    EXPECT_EQ(color(*boards, true, 1), kWhite);
    EXPECT_EQ(color(*boards, true, 2), kWhite);
    boards->showWarn(true, false, first);
    EXPECT_EQ(boards->board(true).cells[0].hit, 0) << "never below 0";
    // An empty list changes no count; it doesn't stand for the whole board.
    boards->showWarn(true, true, {});
    EXPECT_EQ(boards->board(true).cells[0].hit, 0);

    // A marking recolours its board without looking at the warnings.
    boards->showWarn(false, true, {{false, 3, 1}});
    // Column then row again: {1, 2} is (2 - 1) * 3 + 1 = slot 4.
    std::vector<std::pair<int, int>> selected{{1, 2}};
    boards->showRoleBg(false, kGreen, &selected);
    EXPECT_TRUE(boards->board(false).bShow);
    EXPECT_EQ(color(*boards, false, 3), kWhite) << "the red cell shows white until the next warning change";
    EXPECT_EQ(color(*boards, false, 4), kGreen);
    // This warns slot 7, yet slots 3 and 4 are the ones checked: any change of warnings repaints
    // the board from its counts and remembered colours, which brings back slot 3's red.
    boards->showWarn(false, true, {{false, 1, 3}});
    EXPECT_EQ(color(*boards, false, 3), kRed);
    EXPECT_EQ(color(*boards, false, 4), kGreen) << "its remembered colour";
    // Hiding forgets the marking but leaves the counts alone. After the next repaint slot 4 is
    // therefore white, while slot 3, still warned once, stays red.
    boards->hideRoleBg();
    boards->showWarn(false, false, {{false, 1, 3}});
    EXPECT_EQ(color(*boards, false, 4), kWhite);
    EXPECT_EQ(color(*boards, false, 3), kRed);
    boards->showRoleBg(false, kGreen, nullptr);
    EXPECT_EQ(color(*boards, false, 5), kGreen) << "no list: the whole board takes the colour";
}

// The event manager and the guide outlive a single test, so whatever the scene registers has to be
// gone once it is popped, or it would reach later tests. The plain scene underneath gives the pop
// something to return to.
TEST(CombatScene, EventsLiveWhileTheSceneIsUpAndTheGuideKnowsIt) {
    BattleEnv env;
    stageBattle();
    engine::Harness h;
    h.run(engine::Scene::create());
    auto scene = CombatScene::create();
    engine::Director::instance().pushScene(scene);
    h.step();
    CallManger& calls = *Global::instance().CallManger;
    for (const char* name : {"showRoleBg", "hideRoleBg", "showWarn", "RoleBgLayer_updataUI", "updataCombatBackGround",
                             "initHeroAndEnemy", "updateSwopItem", "updateCombatMenu", "leaderDie"})
        EXPECT_TRUE(calls.isRegister(name)) << name;
    EXPECT_EQ(GuideManager::instance().topWin(), WinID::COMBAT);
    // Sends the warning by name with the arguments the direct call takes, the cells packed into
    // one value; column 2, row 2 turns slot 5 red.
    calls.applyFn("showWarn", {engine::Value(true), engine::Value(true), cellsToValue({{true, 2, 2}})});
    EXPECT_EQ(color(*scene->combatLayer()->roleBgLayer(), true, 5), kRed);

    // Read before the pop, because leaving the battle adds one pause to the guide. The resume at
    // the end gives it back, since BattleEnv doesn't reset the guide.
    int pauses = GuideManager::instance().bPause;
    engine::Director::instance().popScene();
    h.step();
    for (const char* name : {"showRoleBg", "showWarn", "initHeroAndEnemy", "updateCombatMenu"})
        EXPECT_FALSE(calls.isRegister(name)) << name;
    EXPECT_NE(GuideManager::instance().topWin(), WinID::COMBAT);
    EXPECT_EQ(GuideManager::instance().bPause, pauses + 1);
    GuideManager::instance().resume();
}

// Time is counted in tenths and cut down to whole seconds: 1799 gives 179 seconds, 02:59, and 609
// gives 60, 01:00. Below zero the text stays at 00:00.
TEST(CombatMenu, CountdownText) {
    BattleEnv env;
    struct Case {
        int tenths;
        const char* text;
    } cases[] = {{1800, "03:00"}, {1799, "02:59"}, {609, "01:00"}, {0, "00:00"}, {-7, "00:00"}};
    for (const Case& k : cases) EXPECT_EQ(CombatMenuLayer::countdownText(k.tenths), k.text) << k.tenths;
}

TEST(CombatScene, AStageBattleIsFoughtOnScreenToItsEnd) {
    BattleEnv env;
    stageBattle();
    engine::Harness h;
    h.run(engine::Scene::create());
    auto cls = UIManager::screenClass("src.combat.CombatScene");
    ASSERT_NE(cls, nullptr);
    UIManager::pushScene(cls->create());
    h.step();
    ASSERT_NE(dynamic_cast<CombatScene*>(engine::Director::instance().getRunningScene()), nullptr);
    auto scene = dynamic_cast<CombatScene*>(engine::Director::instance().getRunningScene());
    auto field = scene->combatLayer()->roleLayer();
    int frames = 0;
    // The cap is 200 seconds of frames, more than the 180-second countdown, so a battle that never
    // ends fails the check below instead of hanging the run.
    while (COMBAT_DATA.b_combating && frames < 60 * 200) {
        h.step();
        ++frames;
    }
    EXPECT_FALSE(COMBAT_DATA.b_combating);
    // The fixed clock replays one battle: the three of the line-up beat chapter 1's third
    // stage (as eased for a new player's road) without a loss and with 149.9 seconds
    // left, which is worth three stars.
    EXPECT_EQ(field->last_stars, 3) << "the end rated the battle";
    EXPECT_EQ(COMBAT_DATA.hero_sum, 3);
    EXPECT_EQ(COMBAT_DATA.enemy_sum, 0);
    EXPECT_EQ(COMBAT_DATA.remain_time, 1499);
    // Six frames make one tick. Ending at 1499 takes 301 ticks, about 1806 frames, which puts the
    // bound at 1800 - 301 - 2 = 1497; a countdown running faster than the tick would fall below
    // it.
    EXPECT_GT(COMBAT_DATA.remain_time, 1800 - frames / 6 - 2) << "the countdown ran on the 0.1-second tick";
}

TEST(CombatScene, TheMenusTimerEndsABattleThatRanOutOfTime) {
    BattleEnv env;
    stageBattle();
    engine::Harness h;
    h.run(engine::Scene::create());
    auto scene = CombatScene::create();
    engine::Director::instance().pushScene(scene);
    h.step();
    auto field = scene->combatLayer()->roleLayer();
    // The range spans own tags 1 to 9 and enemy tags 101 to 109, and the numbers between give
    // null. With such long attack waits neither side can be wiped out, so only the clock can end
    // the battle.
    for (int tag = 1; tag <= 109; ++tag)
        if (auto r = field->getRoleNode(tag)) r->atk_cd = 1e9;  // nobody fights
    // Three tenths are three ticks, about 18 frames, well within the loop's cap of 60.
    COMBAT_DATA.remain_time = 3;
    int frames = 0;
    while (COMBAT_DATA.remain_time > 0 && frames++ < 60) h.step();
    ASSERT_EQ(COMBAT_DATA.remain_time, 0);
    EXPECT_FALSE(COMBAT_DATA.b_combating) << "the menu's timer runs after the tick in the same frame";
    // Long enough for three more ticks, which would take the count below 0 if the loop were still
    // running.
    h.advance(0.3f);
    EXPECT_EQ(COMBAT_DATA.remain_time, 0) << "no tick after the end";
    EXPECT_EQ(field->last_stars, 0) << "a time-out is a loss with both sides standing";
    EXPECT_GT(COMBAT_DATA.hero_sum, 0);
    EXPECT_GT(COMBAT_DATA.enemy_sum, 0);
}

TEST(BattleLoop, EmptySidesEndTheBattleOnTheFirstTick) {
    BattleEnv env;
    struct Case {
        const char* name;
        bool own, enemy;
        int stars;
    } cases[] = {{"no own units", false, true, 0}, {"no enemies", true, false, 3}, {"neither", false, false, 0}};
    // BattleEnv cleans up once per test, so each case resets the settings and mirror itself,
    // before setPlayer fills them, and gets a harness of its own.
    for (const Case& k : cases) {
        COMBAT_DATA = CombatData{};
        gameData = GameData{};
        if (k.own) setPlayer();
        COMBAT_DATA.combat_type = 2;
        // A type 2 battle takes its enemies from tiaozhan_id, and 999 yields none. With both sides
        // empty the result is 0 stars: having no own units outweighs having no enemies.
        COMBAT_DATA.tiaozhan_id = k.enemy ? 1 : 999;
        engine::Harness h;
        h.run(engine::Scene::create());
        auto scene = CombatScene::create();
        engine::Director::instance().pushScene(scene);
        h.step();
        // With the step before it this comes to about 0.17 seconds, past the first tick and short
        // of the second, so the count can drop by just one.
        h.advance(0.15f);
        EXPECT_FALSE(COMBAT_DATA.b_combating) << k.name;
        EXPECT_EQ(COMBAT_DATA.remain_time, 1799) << k.name << ": ended on the first tick";
        EXPECT_EQ(scene->combatLayer()->roleLayer()->last_stars, k.stars) << k.name;
    }
}
