// The bag screen: what each grid shows and counts, rows that grow past the capacity, the
// stored filter, empty stacks dropped under their own keys, the two events and their
// near-namesakes, the cells' popups and the smelt button.
#include "engine/Sprite.h"
#include "game/ui/packsack/PackFixture.h"
#include "manager/LocalDataManager.h"
#include "ui/StandInLayer.h"
#include "rules/BagFilter.h"
#include "ui/packsack/EquipsxLayer.h"
#include "ui/packsack/GemSxLayer.h"
#include "ui/packsack/ItemSxLayer.h"

namespace packtest {
namespace {

// The tests fill the mirror, open the bag and compare the grid with it. The helpers read what the
// screen does not offer directly, the capacity text and the empty frames, and write the stored
// filter that the next bag to open will read.
class PacksackLayerTest : public PackTest {
protected:
    // The label is found as a sibling of the "capacity" node, through their common parent. A
    // missing node or label gives an empty text, which fails a comparison instead of stopping the
    // test. Both arms of the conditional come out as one vector by value, so the list stays alive
    // for the whole loop.
    static std::string capacityText(const PacksackLayer& s) {
        for (const auto& c : s.content("capacity") ? s.content("capacity")->getParent()->getChildren()
                                                   : std::vector<engine::NodePtr>{})
            if (c->getName() == "capacityText") return std::dynamic_pointer_cast<engine::Label>(c)->getString();
        return "";
    }
    // Counts only frames that are direct children of a row. Children that are not sprites are
    // skipped, and each comparison adds 0 or 1.
    static size_t emptyFrames(const PacksackLayer& s) {
        size_t n = 0;
        for (const auto& row : s.grid()->getItems())
            for (const auto& c : row->getChildren())
                if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(c))
                    n += sprite->getResourceName() == "res/image/equip_box.png";
        return n;
    }
    // Must run before openBag for the grid to be built with this filter.
    static void storeFilter(const std::string& text) {
        Global::instance().LocalDataManager->setStringForKey(BagFilter::kKey, text);
    }
};

// Rows hold five cells and cover the larger of the capacity and the unworn pieces, rounded up: 53
// places need 11 rows, and so do 52 pieces over a capacity of 50. Worn pieces take no part in
// either number, so 52 unworn and 3 worn still read "52/50".
TEST_F(PacksackLayerTest, RowsHoldTheCapacityAndGrowForPiecesBeyondIt) {
    struct Case {
        const char* what;
        int64_t capacity;
        int unworn;
        int worn;
        const char* shown;
        size_t rows;
    };
    const Case cases[] = {
        {"a capacity of fifty holds ten rows", 50, 37, 0, "37/50", 10},
        {"fifty-two pieces over fifty grow an eleventh row", 50, 52, 3, "52/50", 11},
        {"a capacity of fifty-three needs an eleventh row", 53, 0, 0, "0/53", 11},
        {"worn pieces neither show nor count", 50, 0, 4, "0/50", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameData.EQUIPS_MAX_SIZE = c.capacity;
        gameData.EQUIPS_MSG.clear();
        int64_t key = 1;
        // Item ids run through 1 to 14 and start over, while the keys keep rising, so no two
        // pieces share a key.
        for (int i = 0; i < c.unworn; ++i) gameData.EQUIPS_MSG[key++] = equip(1 + i % 14);
        for (int i = 0; i < c.worn; ++i) gameData.EQUIPS_MSG[key++] = equip(1, 1, 3);
        auto s = openBag();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(capacityText(*s), c.shown);
        EXPECT_EQ(s->grid()->getItemCount(), c.rows);
        EXPECT_EQ(s->shownKeys().size(), size_t(c.unworn)) << "every unworn piece has its cell";
        // No place in a row may be left blank: 37 pieces need 13 frames to fill 50 places, and 52
        // pieces need 3 to fill 55.
        EXPECT_EQ(emptyFrames(*s) + s->shownKeys().size(), c.rows * 5);
        // Cells follow the keys in strictly rising order, which also rules out a piece shown
        // twice.
        for (size_t i = 1; i < s->shownKeys().size(); ++i) EXPECT_LT(s->shownKeys()[i - 1], s->shownKeys()[i]);
    }
    // The goods grid grows the same way.
    gameData.EQUIPS_MAX_SIZE = 10;
    // Twelve stacks over a capacity of 10 need three rows of five. The limit is the one set for
    // equipment; the goods grid uses it too.
    for (int64_t k = 100; k < 112; ++k) gameData.PACKS_MSG[k] = goods(2, 1 + k % 7, 1);
    auto s = openBag();
    ASSERT_TRUE(tap(s->goodsTab()));
    EXPECT_EQ(s->grid()->getItemCount(), 3u);
    EXPECT_EQ(s->shownKeys().size(), 12u);
}

// The stored text holds two lists of flags, "equip_t" by kind of piece and "equip_s" by quality,
// and a piece shows only if both of its flags are on. With flags 1 and 3 alone in the first list,
// the main hand and the clothes stay and the off hand, flag 2, is hidden. A text that cannot be
// read, or lacks the quality list, hides nothing, even where its other list says false.
TEST_F(PacksackLayerTest, TheStoredFilterNarrowsTheGridButNotTheCount) {
    gameData.EQUIPS_MSG[1] = equip(1, 1);  // main hand, white
    gameData.EQUIPS_MSG[2] = equip(7, 5);  // clothes, orange
    gameData.EQUIPS_MSG[3] = equip(2, 2);  // off hand, green
    struct Case {
        const char* what;
        const char* stored;  // nullptr: no stored filter
        std::vector<int64_t> shown;
    };
    const Case cases[] = {
        {"no stored filter shows everything", nullptr, {1, 2, 3}},
        {"orange hidden", "{[\"equip_t\"] = { true, true, true, true, true, true,}, [\"equip_s\"] = { true, true, true, "
                          "true, false,},}",
         {1, 3}},
        {"a flag a list lacks is off", "{[\"equip_t\"] = {[1] = true, [3] = true,}, [\"equip_s\"] = {true,true,true,true,"
                                       "true},}",
         {1, 2}},
        {"every flag off", "{[\"equip_t\"] = {},[\"equip_s\"] = {},}", {}},
        {"a text that does not parse shows everything", "{[\"equip_t\"] = os.exit()", {1, 2, 3}},
        {"a text without the quality list shows everything", "{[\"equip_t\"] = {false,false},}", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored text is not tied to a bag screen and would still be there for the next one,
        // so a case without a filter has to delete the key.
        if (c.stored) storeFilter(c.stored);
        else engine::UserDefault::instance().deleteValueForKey(BagFilter::kKey);
        auto s = openBag();
        EXPECT_EQ(s->shownKeys(), c.shown);
        // The count is taken before the filter: it stays at 3 even when every flag is off and the
        // grid is empty.
        EXPECT_EQ(capacityText(*s), "3/50");
    }
}

TEST_F(PacksackLayerTest, TheGoodsTabDropsEmptyStacksUnderTheirOwnKeysOnly) {
    gameData.PACKS_MSG[4] = goods(2, 1, 3);
    gameData.PACKS_MSG[7] = goods(2, 10, 0);
    gameData.PACKS_MSG[9] = goods(3, 16, 2);
    // The two records are held so that the check below can tell a stack left in place from one
    // moved to another key.
    auto four = gameData.PACKS_MSG[4];
    auto nine = gameData.PACKS_MSG[9];
    auto s = openBag();
    // Opening the bag does not clean up by itself; the empty stack under key 7 goes only when the
    // goods tab is built.
    EXPECT_EQ(gameData.PACKS_MSG.size(), 3u) << "the equipment tab leaves the stacks alone";
    ASSERT_TRUE(tap(s->goodsTab()));
    EXPECT_TRUE(s->onGoodsTab());
    EXPECT_EQ(gameData.PACKS_MSG.count(7), 0u);
    ASSERT_EQ(gameData.PACKS_MSG.size(), 2u);
    EXPECT_EQ(gameData.PACKS_MSG[4], four);
    EXPECT_EQ(gameData.PACKS_MSG[9], nine);
    EXPECT_EQ(s->shownKeys(), (std::vector<int64_t>{4, 9}));
    EXPECT_EQ(s->cell(7), nullptr);
}

// The rebuild event always returns to the equipment tab, so it is raised from the goods tab, where
// the old content and the highlighted button both have to change. Counting the children then shows
// whether the old parts were removed before the new ones were added.
TEST_F(PacksackLayerTest, RebuildingFromTheGoodsTabLeavesOneMenuAndOnePairOfTabs) {
    auto s = openBag();
    ASSERT_TRUE(tap(s->goodsTab()));
    apply("updataPack");
    EXPECT_FALSE(s->onGoodsTab());
    EXPECT_TRUE(s->equipTab()->isHighlighted());
    EXPECT_FALSE(s->goodsTab()->isHighlighted());
    size_t menus = 0, equipTabs = 0, goodsTabs = 0, contents = 0;
    for (const auto& c : s->getChildren()) {
        menus += c->getTag() == COM_TAG.COM_MENU_TAG;
        equipTabs += c->getName() == "equipTab";
        goodsTabs += c->getName() == "goodsTab";
        // Both names add to one counter, since only the content of the current tab may be present.
        contents += c->getName() == "equipContent" || c->getName() == "goodsContent";
    }
    EXPECT_EQ(menus, 1u);
    EXPECT_EQ(equipTabs, 1u);
    EXPECT_EQ(goodsTabs, 1u);
    EXPECT_EQ(contents, 1u);
    auto menu = menuOf(s);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->currentTab(), PacksackLayer::kMenuTab);
}

TEST_F(PacksackLayerTest, EventsThatDifferByOneLetterAreDifferentEvents) {
    gameData.PACKS_MSG[4] = goods(2, 1, 3);
    auto s = openBag();
    // The filter node serves as a marker: finding the same node after an event means that the
    // content was not built again.
    auto before = s->content("filter");
    ASSERT_NE(before, nullptr);
    // The smelting screen's goods event and a misspelt rebuild reach nothing here.
    for (const char* other : {"showgoodsss", "updatapack", "showgoods"}) {
        SCOPED_TRACE(other);
        apply(other);
        EXPECT_FALSE(s->onGoodsTab());
        EXPECT_EQ(s->content("filter"), before);
    }
    // This event changes the content but not the buttons, so onGoodsTab and the highlight may
    // disagree after it. The rebuild event below sets the content back to equipment.
    apply("showgoodss");
    EXPECT_TRUE(s->onGoodsTab());
    EXPECT_EQ(s->shownKeys(), (std::vector<int64_t>{4}));
    EXPECT_FALSE(s->goodsTab()->isHighlighted()) << "the goods event leaves the tab buttons as they are";
    apply("updataPack");
    EXPECT_FALSE(s->onGoodsTab());

    // Once the bag has left, neither event reaches it.
    Global::instance().UIManager->openui("home");
    // The bag has to take its handlers out when it leaves, or a later event would reach a screen
    // that is no longer shown.
    EXPECT_FALSE(Global::instance().CallManger->isRegister("updataPack"));
    EXPECT_FALSE(Global::instance().CallManger->isRegister("showgoodss"));
}

// The popup depends on the record's kind: a piece of equipment, a prop of kind 2 and a gem of kind
// 3 each open their own. Passing the mirror's record itself, not an equal copy, lets a popup's
// change show in the bag.
TEST_F(PacksackLayerTest, CellsOpenTheirPopupWithTheMirrorsOwnRecord) {
    gameData.EQUIPS_MSG[3] = equip(1);
    gameData.PACKS_MSG[5] = goods(2, 1, 2);
    gameData.PACKS_MSG[6] = goods(3, 16, 1);
    struct Case {
        int64_t key;
        bool goodsTab;
        const char* screen;
        std::shared_ptr<ItemRecord> record;
    };
    // The table copies the pointers, so it has to come after the mirror is filled.
    const Case cases[] = {{3, false, "EquipsxLayer", gameData.EQUIPS_MSG[3]},
                          {5, true, "ItemSxLayer", gameData.PACKS_MSG[5]},
                          {6, true, "GemSxLayer", gameData.PACKS_MSG[6]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        auto s = openBag();
        if (c.goodsTab) {
            ASSERT_TRUE(tap(s->goodsTab()));
        }
        ASSERT_TRUE(tap(s->cell(c.key)));
        auto opened = sceneChild(c.screen);
        ASSERT_NE(opened, nullptr);
        // Both start empty and are set by whichever branch fits. A screen of none of these types
        // leaves them empty, and the two checks below fail.
        std::optional<int64_t> key;
        std::shared_ptr<ItemRecord> record;
        if (auto standIn = std::dynamic_pointer_cast<StandInLayer>(opened)) {
            key = argInt(standIn->args(), 0);
            if (auto r = argAs<std::shared_ptr<ItemRecord>>(standIn->args(), 1)) record = *r;
        } else if (auto e = std::dynamic_pointer_cast<EquipsxLayer>(opened)) {
            key = e->index(), record = e->data();
        } else if (auto i = std::dynamic_pointer_cast<ItemSxLayer>(opened)) {
            key = i->index(), record = i->data();
        } else if (auto g = std::dynamic_pointer_cast<GemSxLayer>(opened)) {
            key = g->index(), record = g->data();
        }
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(record, c.record) << "the very object of the mirror";
        opened->removeFromParent();
    }
}

// Smelting replaces the bag in the main slot, so the bag and both of its handlers must be gone
// after the tap.
TEST_F(PacksackLayerTest, TheSmeltButtonTakesTheBagAndItsEventsAwayFirst) {
    auto s = openBag();
    ASSERT_TRUE(tap(s->content("smelt")));
    EXPECT_EQ(s->getParent(), nullptr);
    EXPECT_FALSE(Global::instance().CallManger->isRegister("updataPack"));
    EXPECT_FALSE(Global::instance().CallManger->isRegister("showgoodss"));
    auto smelt = std::dynamic_pointer_cast<StandInLayer>(mainSlot());
    if (smelt) {
        EXPECT_EQ(smelt->screenName(), "SmeltLayer");
    } else {
        EXPECT_NE(mainSlot(), nullptr);
    }
}

}  // namespace
}  // namespace packtest
