// The filter popup: the three toggles work on the flags as one table, the stored text
// shows in the boxes, closing stores the filter and rebuilds the bag, and a popup torn
// down with its scene rebuilds nothing.
#include "game/ui/packsack/PackFixture.h"
#include "manager/LocalDataManager.h"
#include "tools/LuaTool.h"
#include "ui/packsack/BagFilterStore.h"
#include "ui/packsack/SelectbpLayer.h"

namespace packtest {
namespace {

// Each test stores a filter, opens the popup, taps its nodes by name, and then compares the
// popup's working flags, its boxes and the stored text. The filter must be stored before the popup
// opens, because the popup shows what it finds then. The local data store and the event manager
// are global, so what one popup leaves there is still there for the next step.
class SelectbpLayerTest : public PackTest {
protected:
    std::shared_ptr<SelectbpLayer> openFilter() {
        open("selectbp");
        return popup<SelectbpLayer>();
    }
    // Raw text rather than a parsed filter, so a store never written (empty) can be told from one
    // holding the default filter.
    static std::string stored() { return Global::instance().LocalDataManager->getStringForKey(BagFilter::kKey); }
    static void store(const BagFilter& f) { bagfilter::write(f); }
};

TEST_F(SelectbpLayerTest, TogglesTurnEveryFlagOnUnlessAllAreOn) {
    BagFilter allOn;
    BagFilter oneSlotOff;
    // Flags count from 0 and boxes from 1: this is the flag of slot box 3.
    oneSlotOff.equip_t[2] = false;
    BagFilter oneQualityOff;
    oneQualityOff.equip_s[4] = false;
    BagFilter slotsOff;
    slotsOff.equip_t.fill(false);
    BagFilter qualitiesOff;
    qualitiesOff.equip_s.fill(false);
    BagFilter allOff;
    allOff.equip_t.fill(false);
    allOff.equip_s.fill(false);
    struct Case {
        const char* what;
        BagFilter start;
        void (SelectbpLayer::*toggle)();
        const char* button;
        BagFilter end;
    };
    const Case cases[] = {
        {"all slots on: all slots off", allOn, &SelectbpLayer::allSlots, "allSlots", slotsOff},
        {"one slot off: all slots on", oneSlotOff, &SelectbpLayer::allSlots, "allSlots", allOn},
        {"all qualities on: all qualities off", allOn, &SelectbpLayer::allQualities, "allQualities", qualitiesOff},
        {"one quality off: all qualities on, slots untouched", oneQualityOff, &SelectbpLayer::allQualities,
         "allQualities", allOn},
        {"ten on and one off: all eleven on", oneQualityOff, &SelectbpLayer::tickAll, "tickAll", allOn},
        {"all on: all eleven off", allOn, &SelectbpLayer::tickAll, "tickAll", allOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, since the previous popup left its own end flags in the store
        // when it closed.
        store(c.start);
        auto p = openFilter();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(tap(p->named(c.button)));
        EXPECT_EQ(p->filter(), c.end);
        // The boxes are checked apart from the flags: a toggle that changed the table but left the
        // ticks stale would fail here.
        for (int s = 1; s <= BagFilter::kSlots; ++s) EXPECT_EQ(p->slotBox(s)->isSelected(), c.end.equip_t[size_t(s - 1)]);
        for (int q = 1; q <= BagFilter::kQualities; ++q)
            EXPECT_EQ(p->qualityBox(q)->isSelected(), c.end.equip_s[size_t(q - 1)]);
        ASSERT_TRUE(tap(p->named("close")));
        EXPECT_EQ(bagfilter::read(), c.end) << "the closed popup stored the flags";
    }
}

TEST_F(SelectbpLayerTest, TheStoredFilterShowsInTheBoxes) {
    // Spelled out by hand instead of going through store(), so the read is held to this exact
    // text, trailing commas included, and not just to whatever the writer produces.
    Global::instance().LocalDataManager->setStringForKey(
        BagFilter::kKey, "{[\"equip_s\"] = { true, true, true, true, false,}, [\"equip_t\"] = { true, true, true, true, "
                         "true, true,},}");
    auto p = openFilter();
    for (int s = 1; s <= BagFilter::kSlots; ++s) EXPECT_TRUE(p->slotBox(s)->isSelected()) << s;
    for (int q = 1; q <= 4; ++q) EXPECT_TRUE(p->qualityBox(q)->isSelected()) << q;
    EXPECT_FALSE(p->qualityBox(5)->isSelected());
    // Ticking a box sets its flag at once.
    ASSERT_TRUE(tap(p->qualityBox(5)));
    EXPECT_TRUE(p->filter().equip_s[4]);
    // Box 1 starts ticked, so the tap clears it; box 5 above went the other way.
    ASSERT_TRUE(tap(p->slotBox(1)));
    EXPECT_FALSE(p->filter().equip_t[0]);
}

TEST_F(SelectbpLayerTest, ClosingUntouchedStoresTheFilterAndRebuildsTheBag) {
    gameData.EQUIPS_MSG[1] = equip(1);
    auto s = openBag();
    // Leaves the equipment tab first; otherwise ending on it would not show that the bag was
    // rebuilt.
    ASSERT_TRUE(tap(s->goodsTab()));
    // Nothing is stored yet, so the text read further down can only come from the close.
    EXPECT_TRUE(stored().empty());
    auto p = openFilter();
    ASSERT_TRUE(tap(p->named("close")));
    EXPECT_EQ(p->getParent(), nullptr);
    auto table = LuaTool::stringToTable(stored());
    ASSERT_TRUE(table) << stored();
    EXPECT_EQ(BagFilter::parse(stored()), BagFilter{});
    EXPECT_FALSE(s->onGoodsTab()) << "the bag rebuilt on its equipment tab";
    EXPECT_EQ(s->shownKeys(), (std::vector<int64_t>{1}));
}

TEST_F(SelectbpLayerTest, APopupTornDownWithItsSceneRebuildsNothing) {
    openBag();
    int rebuilds = 0;
    auto p = openFilter();
    ASSERT_NE(p, nullptr);
    // Makes the working copy differ from the default, where every flag is on; an untouched one
    // would not show whether it was stored.
    p->allSlots();
    // Counts the rebuilds the popup asks for, in place of the bag's own handler.
    Global::instance().CallManger->registerFn("updataPack", [&rebuilds](const CallManger::Args&) { ++rebuilds; });
    engine::Director::instance().replaceScene(engine::Scene::create());
    boot.step(2);
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(bagfilter::read().equip_t[0], false) << "the working copy is still stored";
    // The handler holds a reference to the local counter, so it must go before the test returns.
    // The checks since its registration are EXPECTs, so a failed one still gets here.
    Global::instance().CallManger->unRegisterFn("updataPack");
}

}  // namespace
}  // namespace packtest
