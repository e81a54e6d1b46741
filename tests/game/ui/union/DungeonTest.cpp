// The guild dungeons from the my-guild home: the list, a dungeon's detail with its
// attempts, rewards and strip of team heads, the fight, the team editor's grid rules and
// the mercenary preview.
#include "game/ui/union/UnionTestData.h"

#include "commonData/CombatData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Director.h"
#include "tools/AttributeTool.h"
#include "tools/LuaTool.h"
#include "ui/union/FuBenGonghuiLayer.h"
#include "ui/union/PveGonghuiLayer.h"
#include "ui/union/UnionBuZhenLayer.h"
#include "ui/union/YongBingLayer.h"

namespace uniontest {
namespace {

using Pick = UnionBuZhenLayer::Pick;

// Follows a guild member from the my-guild home into the dungeon list, a dungeon's detail and the
// team editor, with the server's guild replies delivered by the test. The screens build on each
// other: the detail is a child of the list, while the editor is found on the scene, and each
// opening helper returns null if a step before it failed. The team is not held by a screen but in
// the global COMBAT_DATA.union_heros_msg, which the detail resets and the editor changes. A test
// that wants another team must therefore write it after the detail is open and before the editor
// is.
Value hero(int64_t heroId, int64_t capality = 800) {
    return record({{"mHeroid", heroId}, {"mLevel", 30}, {"mSkills", list({"ID_1"})}, {"mCapality", capality}});
}
// A member lending `heroId` (0: lending nothing).
Value lender(int64_t id, const std::string& name, int64_t heroId) {
    Value m = member(id, name);
    // The power follows the member id, so member 8 lends a hero of 800 and member 11 one of 1100,
    // and a record can be traced to its lender.
    if (heroId) m.set("mGeneralData", hero(heroId, 100 * id));
    return m;
}

class DungeonTest : public UnionTest {
protected:
    void SetUp() override {
        enter(21);
        openGuild({guildEntry(20, "甲", 100), guildEntry(21, "乙", 15000, 2)});
    }
    std::shared_ptr<PveGonghuiLayer> openList() {
        if (!myGuild() || !tap(myGuild()->button("pve"))) return nullptr;
        return std::dynamic_pointer_cast<PveGonghuiLayer>(myGuild()->getChildByName("PveGonghuiLayer"));
    }
    // Opens by id through the list's own method, so the row need not be scrolled into view. The
    // detail's parent is the list, and removing that parent takes both away.
    std::shared_ptr<FuBenGonghuiLayer> openDungeon(int64_t id) {
        auto l = openList();
        if (!l) return nullptr;
        l->openDungeon(id);
        return std::dynamic_pointer_cast<FuBenGonghuiLayer>(l->getChildByName("FuBenGonghuiLayer"));
    }
    std::shared_ptr<UnionBuZhenLayer> openEditor(FuBenGonghuiLayer& d, const Value& guild) {
        if (!tap(d.button("adjust"))) return nullptr;
        // The tap only asks for the guild detail; the editor is looked for once the reply with the
        // lenders has been delivered.
        deliver(MSG_ID::protoGetUnionInfo, {guild});
        return editor();
    }
    std::shared_ptr<UnionBuZhenLayer> editor() {
        return std::dynamic_pointer_cast<UnionBuZhenLayer>(sceneChild("UnionBuZhenLayer"));
    }
    // The names of the strip's five places.
    static std::vector<std::string> strip(const FuBenGonghuiLayer& d) {
        std::vector<std::string> names;
        for (const auto& n : d.strip()->getChildren()) names.push_back(n->getName());
        return names;
    }
    static const std::map<int64_t, UnionHeroEntry>& team() { return COMBAT_DATA.union_heros_msg; }
    // Reduces the team to slot and hero id, so comparisons leave level, skills and power aside.
    static std::map<int64_t, int64_t> heroes() {
        std::map<int64_t, int64_t> out;
        for (const auto& [slot, e] : team()) out[slot] = e.mHeroid;
        return out;
    }
    // Sends a real touch at the cell's centre, so it goes through the same hit test as a player's
    // finger.
    void tapCell(int slot) { boot.harness().tap(UnionBuZhenLayer::cellCentre(slot)); }
    // Members: 8 lends hero 7, 9 lends hero 8, 10 the leader's own hero 1, 11 hero 7
    // again, 12 nothing, 13 a hero no table has.
    Value guildOfLenders() {
        return detail(8, {member(7001, "勇者"), lender(8, "丙", 7), lender(9, "丁", 8), lender(10, "戊", 1),
                          lender(11, "己", 7), lender(12, "庚", 0), lender(13, "辛", 99999)});
    }
};

TEST_F(DungeonTest, TheListShowsEveryDungeonInKeyOrderAndEachOpens) {
    auto l = openList();
    ASSERT_NE(l, nullptr);
    const size_t rows = COMBAT_INFO.UnionPveInfo.countUp().size();
    ASSERT_EQ(rows, 15u);
    EXPECT_EQ(l->list()->getItemCount(), rows);
    for (int64_t id : {int64_t(1), int64_t(15)}) {
        ASSERT_NE(l->row(id), nullptr) << id;
        // A row outside the view cannot be tapped, so the list is moved to its top for the first
        // dungeon and to its end for the last, with a step to let it settle.
        l->list()->jumpToPercentVertical(id == 1 ? 0 : 100);
        boot.step(1);
        ASSERT_TRUE(tap(l->row(id))) << id;
        auto d = std::dynamic_pointer_cast<FuBenGonghuiLayer>(l->getChildByName("FuBenGonghuiLayer"));
        ASSERT_NE(d, nullptr) << id;
        EXPECT_EQ(COMBAT_DATA.union_map_id, id);
        // The detail would lie over the list and keep the next row from being tapped.
        d->removeFromParent();
    }
    EXPECT_TRUE(boot.harness().hasTextContaining("公会副本"));
}

TEST_F(DungeonTest, ADetailStartsANewTeamOfTheLeaderAndShowsItsPlaces) {
    // A team left over from before, with the leader in slot 5 and a mercenary in slot 3. Opening a
    // detail must replace it with the leader alone in slot 1.
    COMBAT_DATA.union_heros_msg = {{3, UnionHeroEntry{7, 30, {"ID_1"}, {}, 0}}, {5, UnionHeroEntry{1, 0, {}, {}, 0}}};
    struct Case {
        int64_t dungeon;
        std::vector<std::string> places;
    };
    // The strip has five places: the leader, a plus for each further hero the dungeon allows, and
    // locks for the rest. Dungeon 3 allows three, hence two pluses and two locks.
    for (const Case& c : {Case{1, {"leader", "locked", "locked", "locked", "locked"}},
                          Case{3, {"leader", "plus", "plus", "locked", "locked"}},
                          Case{5, {"leader", "plus", "plus", "plus", "plus"}}}) {
        auto d = openDungeon(c.dungeon);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(heroes(), (std::map<int64_t, int64_t>{{1, 1}})) << "an earlier team is dropped";
        EXPECT_EQ(strip(*d), c.places) << c.dungeon;
        d->getParent()->removeFromParent();
    }
}

TEST_F(DungeonTest, AttemptsAreReadOnceAndNoneLeftRefusesTheFight) {
    struct Case {
        int64_t left;
        int64_t shown;
    };
    for (const Case& c : {Case{0, 0}, Case{-2, 0}}) {
        gameData.USER_MSG->unionGkTimes[4] = c.left;
        auto d = openDungeon(4);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->attempts(), c.shown) << "never below 0";
        gameData.USER_MSG->unionGkTimes[4] = 3;  // read once: the detail keeps its figure
        ASSERT_TRUE(tap(d->button("fight")));
        // Gives a battle time to be pushed, so the scene count below would notice one.
        boot.step(2);
        EXPECT_TRUE(hinted(errorText(284)));
        EXPECT_EQ(engine::Director::instance().sceneStackSize(), 1u) << "no battle";
        EXPECT_NE(d->getParent(), nullptr);
        d->getParent()->removeFromParent();
    }

    gameData.USER_MSG->unionGkTimes[4] = 2;
    // Starts from another type, so that the 4 found after the tap must have been set by the fight.
    COMBAT_DATA.combat_type = 1;
    auto d = openDungeon(4);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->attempts(), 2);
    // Taken before the tap, because the detail removes itself and then has no parent to ask.
    auto listScreen = d->getParent();
    ASSERT_TRUE(tap(d->button("fight")));
    EXPECT_EQ(d->getParent(), nullptr) << "the detail removes itself";
    EXPECT_EQ(COMBAT_DATA.combat_type, 4);
    EXPECT_EQ(COMBAT_DATA.union_map_id, 4);
    boot.step(2);
    EXPECT_EQ(engine::Director::instance().sceneStackSize(), 2u) << "the battle is pushed";
    EXPECT_NE(listScreen->getParent(), nullptr) << "the list waits beneath";
}

TEST_F(DungeonTest, TheRewardRowEndsAtTheFirstGoodWithoutARow) {
    // A copy, so the changes below leave the shared table as it was.
    UnionPveInfoRow row = *COMBAT_INFO.UnionPveInfo.find(2);
    // The third good has no item row, so the display stops there: two boxes are made, and ID_3 is
    // not shown although it exists.
    row.GOODS_ID = {"ID_1", "ID_2", "ID_99999", "ID_3"};
    row.GOODS_SUM = {1, 2, 3, 4};
    auto d = FuBenGonghuiLayer::create(row);
    size_t boxes = 0;
    for (const auto& n : d->getChildren()) boxes += n->getName() == "reward";
    EXPECT_EQ(boxes, 2u);
    row.GOODS_ID = {"ID_1", "ID_2", "ID_3"};
    row.GOODS_SUM = {1};
    d = FuBenGonghuiLayer::create(row);
    boxes = 0;
    for (const auto& n : d->getChildren()) boxes += n->getName() == "reward";
    EXPECT_EQ(boxes, 1u) << "a good without its count is not shown";
}

TEST_F(DungeonTest, TheEditorOffersLentHeroesOnceAndSkipsMembersWithoutOne) {
    auto d = openDungeon(5);
    ASSERT_NE(d, nullptr);
    auto e = openEditor(*d, guildOfLenders());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->limit(), 5);
    EXPECT_EQ(e->offered(), (std::vector<int64_t>{8, 9, 11})) << "not the leader's hero, no data, no unknown hero";
    // Member 8's hero onto an empty cell: member 11, who lends the same hero, leaves the list.
    // The player's own combat power stays that of the own line-up, team or not.
    COMBAT_DATA.combat_type = 4;
    const int64_t power = AttributeTool::shared().getSumCombatNumber();
    // Heads count from 1 in the order offered, so this picks member 8, who lends hero 7.
    e->tapHead(1);
    tapCell(2);
    EXPECT_EQ(heroes(), (std::map<int64_t, int64_t>{{1, 1}, {2, 7}}));
    // Hero 7 now stands in the team, so both of its lenders, 8 and 11, leave the list and only 9
    // remains.
    EXPECT_EQ(e->offered(), (std::vector<int64_t>{9}));
    EXPECT_EQ(e->heroCount(), 2);
    EXPECT_EQ(team().at(2).mCapality, 800) << "the lent record goes in as it came";
    EXPECT_EQ(AttributeTool::shared().getSumCombatNumber(), power);
}

TEST_F(DungeonTest, TheEditorsRulesAndRefusals) {
    struct Step {
        enum { Head, Cell, Remove } what;
        // The head or cell to tap, both counted from 1; Remove does not use it.
        int index;
    };
    struct Case {
        const char* name;
        int64_t dungeon;
        std::map<int64_t, int64_t> start;  // slot -> hero (1 is the leader)
        std::vector<Step> steps;
        std::map<int64_t, int64_t> end;
        std::string hint;
    };
    const std::string limitOne = LuaTool::format("最多只能上阵%d个", {Value(1)});
    // Head 1 is hero 7 in each case, since hero 8 is not offered while it stands in the team. A
    // replacement passes at the limit because the count does not grow: in dungeon 2, hero 7 takes
    // cell 4 from hero 8 and the team remains at two.
    const Case cases[] = {
        {"limit 1: a head onto an empty cell", 1, {{1, 1}}, {{Step::Head, 1}, {Step::Cell, 2}}, {{1, 1}}, limitOne},
        {"a head onto the leader: 190 comes before the limit", 1, {{1, 1}}, {{Step::Head, 1}, {Step::Cell, 1}}, {{1, 1}},
         errorText(190)},
        {"the leader moves to an empty cell", 1, {{1, 1}}, {{Step::Cell, 1}, {Step::Cell, 9}}, {{9, 1}}, ""},
        {"limit reached: a head replaces a mercenary", 2, {{1, 1}, {4, 8}}, {{Step::Head, 1}, {Step::Cell, 4}},
         {{1, 1}, {4, 7}}, ""},
        {"limit reached: a head onto an empty cell", 2, {{1, 1}, {4, 8}}, {{Step::Head, 1}, {Step::Cell, 6}},
         {{1, 1}, {4, 8}}, LuaTool::format("最多只能上阵%d个", {Value(2)})},
        {"two heroes exchange their cells", 3, {{1, 1}, {4, 8}}, {{Step::Cell, 4}, {Step::Cell, 1}}, {{1, 8}, {4, 1}}, ""},
        {"a hero onto an empty cell leaves its own empty", 3, {{1, 1}, {4, 8}}, {{Step::Cell, 4}, {Step::Cell, 7}},
         {{1, 1}, {7, 8}}, ""},
        {"a cell then a head: nothing", 3, {{1, 1}}, {{Step::Cell, 2}, {Step::Head, 1}}, {{1, 1}}, ""},
        {"remove the leader: 191", 3, {{5, 1}, {2, 8}}, {{Step::Cell, 5}, {Step::Remove, 0}}, {{5, 1}, {2, 8}},
         errorText(191)},
        {"remove a mercenary", 3, {{5, 1}, {2, 8}}, {{Step::Cell, 2}, {Step::Remove, 0}}, {{5, 1}}, ""},
        {"remove with nothing or an empty cell selected", 3, {{1, 1}},
         {{Step::Remove, 0}, {Step::Cell, 3}, {Step::Remove, 0}}, {{1, 1}}, ""},
    };
    for (const Case& c : cases) {
        boot.forget();
        auto d = openDungeon(c.dungeon);
        ASSERT_NE(d, nullptr) << c.name;
        // Opening the detail has just put the leader in slot 1, so the starting team can be
        // written only now, and before the editor is built from it.
        COMBAT_DATA.union_heros_msg.clear();
        for (const auto& [slot, heroId] : c.start) COMBAT_DATA.union_heros_msg[slot] = UnionHeroEntry{heroId, 30, {"ID_1"}, {}, 0};
        auto e = openEditor(*d, detail(8, {lender(8, "丙", 7), lender(9, "丁", 8)}));
        ASSERT_NE(e, nullptr) << c.name;
        for (const Step& s : c.steps) {
            if (s.what == Step::Head) e->tapHead(s.index);
            else if (s.what == Step::Cell) tapCell(s.index);
            else tap(e->button("remove"));
        }
        EXPECT_EQ(heroes(), c.end) << c.name;
        if (!c.hint.empty()) {
            EXPECT_TRUE(hinted(c.hint)) << c.name;
            EXPECT_EQ(e->selection(), Pick{}) << c.name << ": a refusal rebuilds and clears the selection";
        }
        // The head tap neither places a hero nor replaces the selection, so the cell chosen first
        // stays selected.
        if (std::string(c.name) == "a cell then a head: nothing") {
            EXPECT_EQ(e->selection(), Pick::cell(2));
        }
        e->removeFromParent();
        d->getParent()->removeFromParent();
    }
}

TEST_F(DungeonTest, TheGridsCellsAndTheirInclusiveEdges) {
    // Cell 1 is the middle of its row, 2 the left and 3 the right. Columns and rows lie 105 apart,
    // so cell 4 is at 846 - 105 = 741 and cell 8 at 636.
    EXPECT_EQ(UnionBuZhenLayer::cellCentre(1), engine::Vec2(385, 846));
    EXPECT_EQ(UnionBuZhenLayer::cellCentre(2), engine::Vec2(280, 846));
    EXPECT_EQ(UnionBuZhenLayer::cellCentre(3), engine::Vec2(490, 846));
    EXPECT_EQ(UnionBuZhenLayer::cellCentre(4), engine::Vec2(385, 741));
    EXPECT_EQ(UnionBuZhenLayer::cellCentre(8), engine::Vec2(280, 636));
    struct Case {
        engine::Vec2 point;
        std::optional<int> slot;
    };
    // A cell reaches 50 to each side of its centre, edges included: cell 2 at (280, 846) spans 230
    // to 330 and 796 to 896. That leaves gaps 5 wide between cells, so 332.5 across and 793.5 down
    // belong to none.
    for (const Case& c : {Case{{230, 896}, 2}, Case{{330, 796}, 2}, Case{{229.5f, 846}, std::nullopt},
                          Case{{332.5f, 846}, std::nullopt}, Case{{385, 796}, 1}, Case{{385, 791}, 4}, Case{{385, 793.5f}, std::nullopt},
                          Case{{540, 586}, 9}, Case{{540.5f, 586}, std::nullopt}, Case{{385, 741}, 4}}) {
        EXPECT_EQ(UnionBuZhenLayer::cellAt(c.point), c.slot) << c.point.x << "," << c.point.y;
    }
}

TEST_F(DungeonTest, TheEditorTakesEveryTouchAndOnlyATapSelects) {
    auto d = openDungeon(3);
    ASSERT_NE(d, nullptr);
    auto e = openEditor(*d, detail(8, {lender(8, "丙", 7)}));
    ASSERT_NE(e, nullptr);
    // A drag across a cell selects nothing.
    boot.harness().drag(UnionBuZhenLayer::cellCentre(5) - engine::Vec2(6, 0), UnionBuZhenLayer::cellCentre(5) + engine::Vec2(6, 0), 0.2f);
    EXPECT_EQ(e->selection(), Pick{});
    tapCell(5);
    EXPECT_EQ(e->selection(), Pick::cell(5));
    tapCell(5);
    EXPECT_EQ(e->selection(), Pick{}) << "the same cell again clears it";
    // The detail's fight button lies beneath the editor's frame.
    gameData.USER_MSG->unionGkTimes[3] = 3;
    tap(d->button("fight"));
    boot.step(2);
    EXPECT_EQ(engine::Director::instance().sceneStackSize(), 1u);
    EXPECT_NE(d->getParent(), nullptr);

    // Closing redraws the detail's strip: the leader first wherever the editor put it.
    e->tapHead(1);
    tapCell(7);
    tapCell(1);
    tapCell(9);
    EXPECT_EQ(heroes(), (std::map<int64_t, int64_t>{{7, 7}, {9, 1}}));
    ASSERT_TRUE(tap(e->button("close")));
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(strip(*d), (std::vector<std::string>{"leader", "hero", "plus", "locked", "locked"}));
}

TEST_F(DungeonTest, ThePreviewListsTheLendersWithTheLeaderBadge) {
    auto l = openList();
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(tap(l->button("mercenaries")));
    deliver(MSG_ID::protoGetUnionInfo, {guildOfLenders()});
    auto p = std::dynamic_pointer_cast<YongBingLayer>(l->getChildByName("YongBingLayer"));
    ASSERT_NE(p, nullptr);
    // Unlike the editor, the preview keeps member 10, who lends the leader's own hero, and lists
    // hero 7 twice, for members 8 and 11.
    EXPECT_EQ(p->shown(), (std::vector<int64_t>{8, 9, 10, 11})) << "members lending no usable hero are left out";
    // The lent heroes have powers of 800 to 1100, so 3000 cannot have come from one of them.
    EXPECT_TRUE(boot.harness().hasTextContaining("战斗力：3000")) << "the member's own power, not the hero's";
    size_t badges = 0;
    // The list's items are rows that hold several cells, so the badge is looked for two levels
    // down.
    for (const auto& row : p->list()->getItems())
        for (const auto& cell : row->getChildren()) badges += cell->getChildByName("leader") != nullptr;
    EXPECT_EQ(badges, 1u);
}

}  // namespace
}  // namespace uniontest
