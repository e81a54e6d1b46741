// The smelting screen: auto-select's ranking, the slots (bag keys, 0 empty) and the order
// they are sent in, pieces that leave the mirror only on a confirmed smelt, the yield
// strip, and the goods grid's whole rows.
#include "game/ui/packsack/PackFixture.h"
#include "ui/smelt/SmeltLayer.h"

namespace packtest {
namespace {

using smelt::Slots;

// The tests put scored pieces into the equipment mirror, open the screen and fill its slots,
// either through auto-select or through pick. pick plays the choice list's part by raising the
// event that the list would raise. A tap on smelt then sends the chosen keys, and a delivered
// reply decides whether the pieces leave the mirror.
class SmeltTest : public PackTest {
protected:
    // Equipment row 1 scores 7 without rolls; each point of strength adds 10.
    static std::shared_ptr<ItemRecord> scored(int64_t strength, int64_t color = 1, int64_t wearer = 0) {
        // Strength is the only roll set, so the score follows from it alone: scored(0) is 7,
        // scored(2) is 27.
        auto r = equip(1, color, wearer);
        r->mLiliang = strength;
        return r;
    }
    std::shared_ptr<SmeltLayer> openSmelt() {
        open("smelt");
        return std::dynamic_pointer_cast<SmeltLayer>(mainSlot());
    }
    // Taps a slot, then answers the choice list's pick as it does.
    void pick(SmeltLayer& s, int slot, int64_t key) {
        // A failed assertion here leaves pick but not the calling test, which goes on with the
        // slot unfilled.
        ASSERT_TRUE(tap(s.control("slot" + std::to_string(slot))));
        auto list = sceneChild("SelectEquipLayer");
        // Adds 1 when the tap brought up the list and 0 when it did not.
        listsOpened += list != nullptr;
        apply("sendRLequip", {Value(key)});
        // The choice list takes itself away once it has handed the key over.
        if (list) list->removeFromParent();
    }
    int listsOpened = 0;
    // Raises the event straight through the call manager, so the screen must be open and
    // registered for it.
    static void apply(const char* event, const CallManger::Args& args) {
        Global::instance().CallManger->applyFn(event, args);
    }
};

TEST_F(SmeltTest, AutoSelectFillsTheCheapestPiecesFirst) {
    struct Case {
        const char* what;
        std::vector<std::pair<int64_t, std::shared_ptr<ItemRecord>>> bag;
        Slots expected;
    };
    // Expected slots hold bag keys. In the first case keys 3 and 7 both score 7 and the later key
    // goes first, then key 9 with 27 follows. With seven candidates, key 8 leads with 17 and key 1
    // with 77 is the one left out.
    const Case cases[] = {
        {"equal lowest scores: the later key takes slot 1",
         {{3, scored(0)}, {7, scored(0)}, {9, scored(2)}},
         {7, 3, 9, 0, 0, 0}},
        {"four candidates in rising score; slots 5 and 6 stay empty",
         {{1, scored(4)}, {2, scored(1)}, {3, scored(3)}, {4, scored(2)}},
         {2, 4, 3, 1, 0, 0}},
        {"orange and worn pieces are never chosen",
         {{1, scored(0, 5)}, {2, scored(0, 1, 3)}, {3, scored(9)}},
         {3, 0, 0, 0, 0, 0}},
        {"more than six candidates: the six cheapest",
         {{1, scored(7)},
          {2, scored(6)},
          {3, scored(5)},
          {4, scored(4)},
          {5, scored(3)},
          {6, scored(2)},
          {8, scored(1)}},
         {8, 6, 5, 4, 3, 2}},
        {"an empty bag leaves every slot empty", {}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The ranking needs no screen: it takes a bag and returns the six slots.
        smelt::Bag bag(c.bag.begin(), c.bag.end());
        EXPECT_EQ(smelt::autoSelect(bag), c.expected);
    }
}

TEST_F(SmeltTest, TheFirstAutoSelectOfAScreenExplainsOrangePieces) {
    gameData.EQUIPS_MSG[4] = scored(1);
    // The orange piece scores 7 against the other's 17, so it would come first if its colour did
    // not rule it out.
    gameData.EQUIPS_MSG[5] = scored(0, 5);
    auto s = openSmelt();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(tap(s->control("auto")));
    EXPECT_TRUE(hinted(hintText(600)));
    EXPECT_EQ(s->slots(), (Slots{4, 0, 0, 0, 0, 0}));
    boot.forget();
    ASSERT_TRUE(tap(s->control("auto")));
    EXPECT_FALSE(hinted(hintText(600))) << "once per screen";
    // A new screen explains again.
    s = openSmelt();
    // The hint was forgotten above, so seeing it now means that the new screen raised it.
    ASSERT_TRUE(tap(s->control("auto")));
    EXPECT_TRUE(hinted(hintText(600)));
}

TEST_F(SmeltTest, PicksFillTheTappedSlotAndAreSentHighestSlotFirst) {
    // Keys 11, 12 and 13 get strengths 1, 2 and 3.
    for (int64_t k : {11, 12, 13}) gameData.EQUIPS_MSG[k] = scored(k - 10);
    gameData.EQUIPS_MSG[14] = scored(0, 1, 2);  // worn
    auto s = openSmelt();
    pick(*s, 2, 11);
    pick(*s, 5, 12);
    // Slots are numbered from 1 and the array from 0, so slot 2 is the second entry and slot 5 the
    // fifth.
    EXPECT_EQ(s->slots(), (Slots{0, 11, 0, 0, 12, 0}));
    EXPECT_EQ(listsOpened, 2) << "each slot tap opens the choice list";
    // A key already in a slot, a worn piece and an unknown key are refused.
    pick(*s, 1, 12);
    pick(*s, 1, 14);
    pick(*s, 1, 99);
    EXPECT_EQ(s->slots(), (Slots{0, 11, 0, 0, 12, 0}));
    // A pick replaces what its slot held.
    pick(*s, 2, 13);
    EXPECT_EQ(s->slots(), (Slots{0, 13, 0, 0, 12, 0}));

    ASSERT_TRUE(tap(s->control("smelt")));
    // Slot 5 holds 12 and slot 2 holds 13, so 12 goes first. The second value equals the number of
    // keys sent.
    EXPECT_EQ(lastSent(MSG_ID::protoRongLian), (kz::Args{Value(Value::List{Value(12), Value(13)}), Value(2)}));
    // The slots empty as soon as the request is out, while the pieces wait in the mirror for the
    // answer.
    EXPECT_EQ(s->slots(), Slots{});
    EXPECT_TRUE(gameData.EQUIPS_MSG.count(12) && gameData.EQUIPS_MSG.count(13)) << "nothing leaves before the reply";
}

TEST_F(SmeltTest, AConfirmedSmeltDropsThePiecesAndShowsGainAndYields) {
    gameData.USER_MSG->mRonglian = 50;
    for (int64_t k : {21, 22}) gameData.EQUIPS_MSG[k] = scored(k - 20);
    gameData.EQUIPS_MSG[23] = scored(0);
    auto s = openSmelt();
    pick(*s, 1, 21);
    pick(*s, 2, 22);
    ASSERT_TRUE(tap(s->control("smelt")));
    // Each yield is a pair of item id and colour: the first is item 3 of colour 2.
    Value yields(Value::List{Value(Value::List{Value(3), Value(2)}), Value(Value::List{Value(1), Value(4)}),
                             Value(Value::List{Value(7), Value(5)})});
    // The reply carries the new total and not the gain, so the hint's 150 comes from 200 minus the
    // 50 held before. It names no keys either: those to drop are the ones that were sent.
    deliver(MSG_ID::protoRongLian, {Value(200), yields});
    EXPECT_EQ(gameData.USER_MSG->mRonglian, 200);
    EXPECT_TRUE(hinted(hintText(601) + "150"));
    EXPECT_FALSE(gameData.EQUIPS_MSG.count(21) || gameData.EQUIPS_MSG.count(22));
    EXPECT_TRUE(gameData.EQUIPS_MSG.count(23)) << "only the smelted keys leave";
    s = std::dynamic_pointer_cast<SmeltLayer>(mainSlot());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->slots(), Slots{});
    ASSERT_EQ(s->yields().size(), 3u);
    EXPECT_EQ(s->yields()[0].mItemID, 3);
    EXPECT_EQ(s->yields()[2].mColor, 5);
    auto strip = std::dynamic_pointer_cast<engine::ListView>(s->control("strip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getItemCount(), 3u);
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Label>(s->control("value"))->getString(), "200");

    // An unchanged value shows no gain, and an empty yield list an empty strip.
    boot.forget();
    // Key 23 was left out of the first smelt and now serves for the second.
    pick(*s, 1, 23);
    ASSERT_TRUE(tap(s->control("smelt")));
    deliver(MSG_ID::protoRongLian, {Value(200), Value(Value::List{})});
    EXPECT_FALSE(hinted(hintText(601)));
    EXPECT_EQ(std::dynamic_pointer_cast<engine::ListView>(s->control("strip"))->getItemCount(), 0u);
}

TEST_F(SmeltTest, ARefusedSmeltKeepsThePiecesAndTheChoice) {
    gameData.USER_MSG->mRonglian = 50;
    for (int64_t k : {31, 32}) gameData.EQUIPS_MSG[k] = scored(k - 30);
    auto s = openSmelt();
    pick(*s, 3, 31);
    pick(*s, 6, 32);
    // A lone false, a text and an empty reply all count as refusals, since none brings a new
    // smelting value.
    for (const kz::Args& refusal : {kz::Args{Value(false)}, kz::Args{Value("no")}, kz::Args{}}) {
        SCOPED_TRACE(Value(refusal).toString());
        boot.forget();
        // No piece is picked again between the rounds. This tap can send only because the refusal
        // before it put the choice back into the slots.
        ASSERT_TRUE(tap(s->control("smelt")));
        deliver(MSG_ID::protoRongLian, refusal);
        EXPECT_TRUE(hinted(failureText()));
        EXPECT_TRUE(gameData.EQUIPS_MSG.count(31) && gameData.EQUIPS_MSG.count(32));
        EXPECT_EQ(gameData.USER_MSG->mRonglian, 50);
        // Both keys return to the slots they came from, 3 and 6, and do not move up to the front.
        EXPECT_EQ(s->slots(), (Slots{0, 0, 31, 0, 0, 32}));
    }
}

TEST_F(SmeltTest, AConfirmationAfterTheScreenHasGoneStillUpdatesTheMirror) {
    gameData.USER_MSG->mRonglian = 0;
    gameData.EQUIPS_MSG[41] = scored(1);
    auto s = openSmelt();
    pick(*s, 1, 41);
    ASSERT_TRUE(tap(s->control("smelt")));
    open("home");
    boot.step();
    // Drops the test's own pointer, which would otherwise keep the old layer alive and hide a
    // reply that depends on it.
    s.reset();
    deliver(MSG_ID::protoRongLian, {Value(100), Value(Value::List{})});
    EXPECT_FALSE(gameData.EQUIPS_MSG.count(41));
    EXPECT_EQ(gameData.USER_MSG->mRonglian, 100);
    // The late confirmation must not bring the smelting screen back over the home screen.
    EXPECT_EQ(mainSlot()->getName(), "HomeLayer");
}

TEST_F(SmeltTest, SmeltingNothingIsRefusedAtOnce) {
    auto s = openSmelt();
    ASSERT_TRUE(tap(s->control("smelt")));
    EXPECT_TRUE(hinted(hintText(602)));
    // An empty choice is turned down on the client, so no request leaves.
    EXPECT_EQ(sends(MSG_ID::protoRongLian), 0u);
}

TEST_F(SmeltTest, TheGoodsGridHasWholeRowsOfTheCapacity) {
    struct Case {
        int64_t capacity;
        int goods;
        size_t rows;
        size_t shown;
    };
    // A row holds five, and only whole rows count: 42 gives 8 rows like 40, and the last two
    // places are dropped. The capacity also limits what is shown, so 12 goods in 10 places show
    // 10.
    const Case cases[] = {{40, 3, 8, 3}, {42, 3, 8, 3}, {10, 12, 2, 10}, {0, 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        gameData.EQUIPS_MAX_SIZE = c.capacity;
        gameData.PACKS_MSG.clear();
        // Keys run from 100 upwards, while the item ids repeat from 1 to 5.
        for (int i = 0; i < c.goods; ++i) gameData.PACKS_MSG[100 + i] = goods(2, 1 + i % 5, 2);
        auto s = openSmelt();
        ASSERT_TRUE(tap(s->control("goodsTab")));
        EXPECT_EQ(s->view(), SmeltLayer::View::Goods);
        EXPECT_EQ(s->goodsGrid()->getItemCount(), c.rows);
        EXPECT_EQ(s->goodsKeys().size(), c.shown);
    }
    // The goods event redraws the grid from the mirror as it stands.
    gameData.EQUIPS_MAX_SIZE = 40;
    // Writes over keys 100 and 101 left by the last case and adds 102.
    for (int i = 0; i < 3; ++i) gameData.PACKS_MSG[100 + i] = goods(2, 1 + i, 2);
    auto s = openSmelt();
    ASSERT_TRUE(tap(s->control("goodsTab")));
    // Erasing from the mirror raises no event by itself; the call below makes the grid read it
    // again, and 101 moves to the front.
    gameData.PACKS_MSG.erase(100);
    apply("showgoodsss", {});
    EXPECT_EQ(s->goodsKeys().front(), 101);
    // The equipment tab hands over to the bag, taking the events along.
    ASSERT_TRUE(tap(s->control("equipTab")));
    EXPECT_EQ(mainSlot()->getName(), "PacksackLayer");
    // A handler left registered would still receive picks meant for a screen that is no longer in
    // the main slot.
    EXPECT_FALSE(Global::instance().CallManger->isRegister("sendRLequip"));
}

}  // namespace
}  // namespace packtest
