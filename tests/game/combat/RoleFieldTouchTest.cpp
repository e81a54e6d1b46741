// The role field's touch rules on a battle scene: tap to select and tap again to swap or
// to clear, the selection's lapse, the swap block and the swaps left, drags, swipes in
// every direction, a drag from an empty cell, the arena's deaf field, and the figures of
// swaps queued while the turn token is held (the queue's rules are the battle library's).
#include <gtest/gtest.h>

#include "game/combat/BattleTestSupport.h"
#include "combat/CombatLayer.h"
#include "combat/CombatScene.h"
#include "combat/RoleBgLayer.h"
#include "engine/testing/Harness.h"

using namespace battletest;

namespace {

// Taps and drags go through the harness to a real battle scene, and the tests read back the
// selection, swap counters, unit slots and board colours. A slot is (row - 1) * 3 + column, so row
// 3, column 1 is slot 7; cellPoint gives the touch point for a row and column. BattleEnv must
// precede TouchField, which fills the global battle data, builds the scene from it and stops the
// field's clock. From then on the selection's lapse and the swap block run down through tick().
engine::Vec2 cellPoint(int row, int column) { return COMBAT_INFO.our_cps[row][column]; }

// A battle scene on screen whose clock the test turns by hand: the field's tick is
// stopped and nobody is ready to attack.
class TouchField {
public:
    // The player's and partners' data is set before the scene is created. It puts hero 1 in slot
    // 1, hero 5 in slot 4 and hero 6 in slot 7; the other own cells start empty.
    explicit TouchField(int combatType = 1) {
        setPlayer(1, 10, "ID_1");
        gameData.HEROS_MSG = {partner(4, 5, 10, "ID_17"), partner(7, 6, 10, "ID_19")};
        COMBAT_DATA.combat_type = combatType;
        COMBAT_DATA.tiaozhan_id = 3;
        // The optional record must be given a value before the arrow below can reach into it.
        COMBAT_DATA.pvpMsg = ArenaFightRecord{};
        COMBAT_DATA.pvpMsg->mHeroData.mFraction = 2;
        COMBAT_DATA.pvpMsg->mHeroData.mPos = 1;
        h.run(engine::Scene::create());
        scene = CombatScene::create();
        engine::Director::instance().pushScene(scene);
        h.step();
        field = scene->combatLayer()->roleLayer();
        boards = scene->combatLayer()->roleBgLayer();
        // Only the scheduled call is removed; update() can still be called directly. Frames run by
        // the harness during a tap or drag therefore leave the field's counters alone.
        field->unschedule("RoleLayer.tick");
        // The range spans own slots 1 to 9 and enemy slots 101 to 109; tags without a unit return
        // null and are passed over. A cooldown of 1000 is far longer than the 30 ticks a test runs
        // at most.
        for (int tag = 1; tag <= 109; ++tag)
            if (auto r = field->getRoleNode(tag)) r->atk_cd = 1000;
    }
    // Hero id standing on an own slot, 0 for none.
    int64_t heroOn(int slot) const {
        auto r = field->getRoleNode(slot);
        return r ? r->role_id : 0;
    }
    // Slots count from 1 and the board's cells from 0, so slot 4 reads cells[3].
    engine::Color3B colorOf(int slot) const { return boards->board(false).cells[size_t(slot - 1)].sprite->getColor(); }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) field->update();
    }

    // Members are destroyed in reverse order, so the harness, declared first, outlives the scene
    // and layer pointers below it.
    engine::Harness h;
    std::shared_ptr<CombatScene> scene;
    std::shared_ptr<RoleLayer> field;
    std::shared_ptr<RoleBgLayer> boards;
};

const engine::Color3B kGreen(0, 255, 0);
const engine::Color3B kWhite(255, 255, 255);

}  // namespace

// Follows one swap from slot 1 to slot 3: it uses one of the five swaps, leaving 4, and starts a
// block of 3 ticks during which touches are refused.
TEST(RoleFieldTouch, TapSelectsAndASecondTapSwaps) {
    BattleEnv env;
    TouchField t;
    ASSERT_EQ(t.heroOn(1), 1);
    ASSERT_EQ(t.heroOn(4), 5);
    t.h.tap(cellPoint(1, 1));
    EXPECT_EQ(t.field->click_hero, 1);
    EXPECT_EQ(t.field->click_valid_time, 30);
    EXPECT_EQ(t.colorOf(1), kGreen);
    EXPECT_EQ(t.colorOf(4), kWhite);

    t.h.tap(cellPoint(1, 3));  // an empty cell
    EXPECT_EQ(t.heroOn(3), 1);
    EXPECT_EQ(t.heroOn(1), 0);
    EXPECT_EQ(t.field->click_hero, 0);
    EXPECT_EQ(COMBAT_DATA.swop_times, 4);
    EXPECT_EQ(t.field->swop_time, 3);
    EXPECT_EQ(t.colorOf(3), kWhite) << "the applied swap clears the marks";
    auto moved = t.field->getRoleNode(3);
    EXPECT_EQ(moved->getPosition(), cellPoint(1, 3));
    // Position, draw order and scale all come from tables indexed by row and column. On the unit
    // itself x holds the column and y the row.
    EXPECT_EQ(moved->getLocalZOrder(), COMBAT_INFO.our_zOrder[1][3]);
    EXPECT_FLOAT_EQ(moved->_scale, COMBAT_INFO.our_scale[1][3]);
    EXPECT_EQ(moved->x, 3);
    EXPECT_EQ(moved->y, 1);

    // Slot 4 is occupied, so this tap would select its unit if the block were not running. Three
    // ticks later the same tap works.
    t.h.tap(cellPoint(2, 1));
    EXPECT_EQ(t.field->click_hero, 0) << "the swap block refuses touches";
    t.tick(3);
    t.h.tap(cellPoint(2, 1));
    // The selection is a slot, not a hero id: hero 5 stands in slot 4.
    EXPECT_EQ(t.field->click_hero, 4);
    t.h.tap(cellPoint(2, 1));
    EXPECT_EQ(t.field->click_hero, 0) << "a second tap on the selection clears it";
    EXPECT_EQ(t.colorOf(4), kWhite);
    EXPECT_EQ(COMBAT_DATA.swop_times, 4);
}

// Tests both sides of the limit: after 29 of the 30 ticks the mark is still green, and the 30th
// clears selection and colour together.
TEST(RoleFieldTouch, TheSelectionLapsesAfterThirtyTicks) {
    BattleEnv env;
    TouchField t;
    t.h.tap(cellPoint(1, 1));
    t.tick(29);
    EXPECT_EQ(t.field->click_hero, 1);
    EXPECT_EQ(t.colorOf(1), kGreen);
    t.tick(1);
    EXPECT_EQ(t.field->click_hero, 0);
    EXPECT_EQ(t.colorOf(1), kWhite);
}

TEST(RoleFieldTouch, NoSwapsLeftMeansNoTouch) {
    BattleEnv env;
    TouchField t;
    // With no swaps left, a touch is refused before it can select anything, so neither a tap nor a
    // drag has any effect.
    COMBAT_DATA.swop_times = 0;
    t.h.tap(cellPoint(1, 1));
    EXPECT_EQ(t.field->click_hero, 0);
    EXPECT_FALSE(t.field->bClick);
    t.h.drag(cellPoint(1, 1), cellPoint(3, 3), 0.2f);
    EXPECT_EQ(t.heroOn(1), 1);
}

// On screen the columns run 2, 1, 3 from left to right, and swiping up lowers the row. A swipe
// up-right from row 2, column 1 therefore lands on row 1, column 3, which is slot 3. A swipe that
// would leave the grid moves nothing and costs nothing.
TEST(RoleFieldTouch, DragsAndSwipes) {
    BattleEnv env;
    TouchField t;
    struct Case {
        const char* name;
        engine::Vec2 from, to;
        int fromSlot, toSlot;  // the unit's slot before and after; equal for nothing
    } cases[] = {
        {"drag onto another cell", cellPoint(1, 1), cellPoint(3, 3), 1, 9},
        {"swipe up from row 3, column 1", cellPoint(3, 1), cellPoint(3, 1) + engine::Vec2(0, 60), 7, 4},
        {"swipe up-right at 45 degrees from row 2, column 1", cellPoint(2, 1),
         cellPoint(2, 1) + engine::Vec2(40, 40), 4, 3},
        {"swipe right from column 3 leaves the grid", cellPoint(1, 3), cellPoint(1, 3) + engine::Vec2(60, 0), 3, 3},
        {"swipe down from row 1", cellPoint(1, 3), cellPoint(1, 3) + engine::Vec2(5, -60), 3, 6},
        {"swipe left from column 3 goes to the centre", cellPoint(2, 3), cellPoint(2, 3) + engine::Vec2(-60, 0), 6, 4},
        {"drag onto the back row's left cell", cellPoint(3, 3), cellPoint(3, 2), 9, 8},
        {"swipe left from column 2 leaves the grid", cellPoint(3, 2), cellPoint(3, 2) + engine::Vec2(-60, 0), 8, 8},
    };
    // The cases share one field and depend on their order: each starts from where earlier ones
    // left the units. Hero 6, for example, goes from slot 7 to 4, 3, 6 and back to 4.
    for (const Case& k : cases) {
        // Clears the block left by the previous case's swap, which would otherwise refuse this
        // drag.
        t.field->swop_time = 0;
        int64_t hero = t.heroOn(k.fromSlot);
        ASSERT_NE(hero, 0) << k.name;
        int swaps = COMBAT_DATA.swop_times;
        t.h.drag(k.from, k.to, 0.1f);
        EXPECT_EQ(t.heroOn(k.toSlot), hero) << k.name;
        EXPECT_EQ(COMBAT_DATA.swop_times, k.toSlot == k.fromSlot ? swaps : swaps - 1) << k.name;
        // Six of the eight cases use up a swap, one more than the five available, so the count is
        // refilled each time.
        COMBAT_DATA.swop_times = 5;
    }
}

TEST(RoleFieldTouch, ADragFromAnEmptyCellMovesNothing) {
    BattleEnv env;
    TouchField t;
    t.h.press(cellPoint(1, 1));  // a touch on the leader...
    // A release 2 units from the press still counts as a tap, so it selects the leader.
    t.h.release(cellPoint(1, 1) + engine::Vec2(2, 0));
    t.h.tap(cellPoint(1, 1));    // ...and its selection cleared again
    ASSERT_EQ(t.field->click_hero, 0);
    ASSERT_EQ(t.heroOn(2), 0);
    // The drag starts on empty slot 2. If the field still remembered the leader from the earlier
    // touch, it would be the leader that moved to slot 9.
    t.h.drag(cellPoint(1, 2), cellPoint(3, 3), 0.1f);
    EXPECT_EQ(t.heroOn(1), 1) << "the earlier touch's unit stays put";
    EXPECT_EQ(t.heroOn(9), 0);
    EXPECT_EQ(COMBAT_DATA.swop_times, 5);
    t.h.tap(cellPoint(1, 2));
    EXPECT_EQ(t.field->click_hero, 0) << "a tap on an empty cell selects nobody";
}

TEST(RoleFieldTouch, TheArenaFieldIgnoresTouches) {
    BattleEnv env;
    // Combat type 3 is the arena. The same tap and drag do select and move the leader under the
    // default type 1.
    TouchField t(3);
    t.h.tap(cellPoint(1, 1));
    EXPECT_EQ(t.field->click_hero, 0);
    t.h.drag(cellPoint(1, 1), cellPoint(3, 3), 0.1f);
    EXPECT_EQ(t.heroOn(1), 1);
}

TEST(RoleFieldTouch, SwapsQueuedWhileTheTokenIsHeldMoveTheFiguresOnTheFieldsTick) {
    BattleEnv env;
    TouchField t;
    // The token goes to the enemy in slot 1, so swopHero has to queue the swap instead of applying
    // it.
    COMBAT_DATA.atk_tag = 101;
    t.field->swopHero(1, 2);
    EXPECT_EQ(t.field->swop_train.size(), 1u);
    // Comparing addresses proves there is one queue, not two with equal contents.
    EXPECT_EQ(&t.field->swop_train, &t.field->battlefield().swop_train) << "the field's queue is the battle's";
    EXPECT_EQ(t.field->getRoleNode(1)->getPosition(), cellPoint(1, 1)) << "nothing moves while held";
    COMBAT_DATA.atk_tag = 0;
    // With the token free, a single tick empties the queue and moves the figure. The unit's tag
    // changes with its slot, so it is now found under 2.
    t.tick();
    EXPECT_TRUE(t.field->swop_train.empty());
    auto moved = t.field->getRoleNode(2);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->role_id, 1);
    EXPECT_EQ(moved->getTag(), 2);
    EXPECT_EQ(moved->getPosition(), cellPoint(1, 2));
    EXPECT_EQ(moved->getLocalZOrder(), COMBAT_INFO.our_zOrder[1][2]);
    EXPECT_EQ(COMBAT_DATA.swop_times, 4);
}
