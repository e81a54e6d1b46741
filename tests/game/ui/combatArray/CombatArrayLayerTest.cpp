// The line-up screen: the strip's order and kinds, the one-press equipment by its cases
// (thresholds, ties by bag key, other wearers and classes, the take-off before the
// put-on), the leader test, the touch that opens the sheet only when no control took it,
// what a worn and an empty slot open, the guide's two fixed points, purchases (and their
// late replies) and the page drawn again from the mirror.
#include "game/ui/combatArray/LineupTestData.h"

#include "engine/Director.h"
#include "ui/packsack/EquipsxLayer.h"
#include "manager/ScreenAdapterManager.h"
#include "tools/ScreenKit.h"

namespace lineuptest {
namespace {

class CombatArrayLayerTest : public LineupScreens {};

TEST_F(CombatArrayLayerTest, TheStripListsLeaderFieldedReserveThenNotOwned) {
    enterWith(roster({partner(0, 7), partner(105, 6), partner(2, 9), partner(1, 5), partner(0, 8)}), bag({}));
    auto l = openLineup();
    ASSERT_NE(l, nullptr);
    std::vector<int64_t> order;
    for (const auto& h : l->heads()) order.push_back(h.heroId);
    EXPECT_EQ(order, (std::vector<int64_t>{kLeaderHero, 9, 5, 6, 7, 8}));
    EXPECT_EQ(l->heads()[0].positionId, kLeaderSlot);
    EXPECT_EQ(l->heads()[3].kind, CombatArrayLayer::HeadKind::Reserve);
    EXPECT_EQ(l->heads()[4].kind, CombatArrayLayer::HeadKind::NotOwned);
    // The leader's page first; the bottom menu marks the line-up tab.
    EXPECT_EQ(l->shown()->heroid, kLeaderHero);
    auto menu = menuOf(l);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->currentTab(), 3);
}

TEST_F(CombatArrayLayerTest, OneClickEquipmentByItsCases) {
    struct Case {
        const char* name;
        std::vector<Piece> pieces;
        int64_t hero;  // whose page is shown
        std::vector<std::pair<int64_t, int64_t>> moves;
    } cases[] = {
        {"EmptySlotTakesTheBest", {{11, 1}, {12, 1, 0, 2}, {13, 1, 0, 1}}, kLeaderHero, {{12, kLeaderHero}}},
        {"EqualScoresTheLowerKeyStays", {{21, 1, 0, 1}, {20, 1, 0, 1}}, kLeaderHero, {{20, kLeaderHero}}},
        {"AnEqualScoreDoesNotReplace", {{30, 1, kLeaderHero, 1}, {31, 1, 0, 1}}, kLeaderHero, {}},
        {"ABetterOneTakesOffTheWornFirst", {{40, 1, kLeaderHero}, {41, 1, 0, 3}}, kLeaderHero, {{40, 0}, {41, kLeaderHero}}},
        {"AnotherWearersPieceIsNoCandidate", {{50, 1, 5, 9}}, kLeaderHero, {}},
        {"AnotherClassIsNeverChosen", {{60, 3, 0, 9}}, kLeaderHero, {}},
        {"AnyClassSuitsEveryone", {{70, 10001}}, 6, {{70, 6}}},
        {"EachSlotOnItsOwn", {{81, 7}, {80, 2}}, kLeaderHero, {{80, kLeaderHero}, {81, kLeaderHero}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value items(Value::Map{});
        for (const Piece& p : c.pieces)
            items.set(p.bagKey, record({{"mType", 1}, {"mItemID", p.itemId}, {"mColor", 2}, {"mID", p.wearer},
                                        {"mLiliang", p.strength}}));
        enterWith(roster({partner(1, 5), partner(2, 6)}), items);
        gameData.NEW_HONGDIAN.setEquipSlot(2, 1);
        auto l = openLineup();
        if (c.hero != kLeaderHero) { ASSERT_TRUE(tapHead(c.hero)); }
        native().calls.clear();
        ASSERT_TRUE(tap(lineupScreen()->rapidButton()));
        EXPECT_EQ(itemMoves(), c.moves);
        for (const auto& [key, who] : c.moves) { EXPECT_EQ(wearer(key), who) << key; }
        EXPECT_EQ(gameData.NEW_HONGDIAN.equipSlot(2), 0) << "every slot dot goes";
        EXPECT_EQ(lineupScreen()->shown()->heroid, c.hero);
    }
}

TEST_F(CombatArrayLayerTest, TheLeaderIsTheLeaderHeroIdNeverAnIdRangeOrSlotOne) {
    // A partner of hero id 3 on grid slot 1: a partner everywhere.
    enterWith(roster({partner(1, 3, "ID_10", 12)}), bag({}));
    auto l = openLineup();
    EXPECT_EQ(l->trainButton(), nullptr) << "the leader's page has no training button";
    ASSERT_TRUE(tapHead(3));
    ASSERT_NE(lineupScreen()->trainButton(), nullptr);
    ASSERT_TRUE(tap(lineupScreen()->trainButton()));
    auto t = training();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->hero()->Level, 12) << "the partner's own level, not the leader's";
}

TEST_F(CombatArrayLayerTest, TheGuidesPointsLandOnTheirButtons) {
    enterWith(roster({partner(1, 5)}), bag({}));
    auto l = openLineup();
    auto adcp = Global::instance().ADcp;
    ASSERT_NE(adcp, nullptr);
    engine::Vec2 rapid = adcp->fitPoint(610, 286, engine::Vec2(0, 1));
    engine::Vec2 formation = adcp->fitPoint(640, 1075, engine::Vec2(0, -1));
    EXPECT_FLOAT_EQ(l->rapidButton()->getPosition().x, rapid.x);
    EXPECT_FLOAT_EQ(l->rapidButton()->getPosition().y, rapid.y);
    EXPECT_FLOAT_EQ(l->formationButton()->getPosition().x, formation.x);
    EXPECT_FLOAT_EQ(l->formationButton()->getPosition().y, formation.y);
    tapAt(formation);
    EXPECT_NE(editor(), nullptr) << "a tap on the formation point opens the editor";
}

TEST_F(CombatArrayLayerTest, TheSheetOpensOnlyForTouchesNoControlTook) {
    enterWith(roster({partner(1, 5)}), bag({}));
    auto l = openLineup();
    // A slot button takes its touch: the equipment choice opens, no sheet.
    ASSERT_TRUE(tap(l->slotButton(1)));
    EXPECT_EQ(l->sheet(), nullptr);
    ASSERT_NE(choice(), nullptr);
    choice()->removeFromParent();
    // The figure and the attribute board are no control: the sheet opens.
    tapAt({384, 700});
    ASSERT_NE(l->sheet(), nullptr);
    EXPECT_TRUE(l->sheet()->isLeaderSheet());
    // Picking a head above the line shows that hero in a new sheet.
    ASSERT_TRUE(tapHead(5));
    ASSERT_NE(l->sheet(), nullptr);
    EXPECT_FALSE(l->sheet()->isLeaderSheet());
    // Closing forgets it: another head opens no sheet.
    ASSERT_TRUE(tap(l->sheet()->closeButton()));
    EXPECT_EQ(l->sheet(), nullptr);
    ASSERT_TRUE(tapHead(kLeaderHero));
    EXPECT_EQ(l->sheet(), nullptr);
}

// A worn slot opens the detail of the piece in it; an empty one the choice for the shown
// hero and that slot. Either way the slot's dot goes.
TEST_F(CombatArrayLayerTest, ASlotOpensItsWornPieceOrTheChoiceForItsHeroAndSlot) {
    enterWith(roster({partner(1, 5)}),
              bag({{40, 1, kLeaderHero}, {41, 1}, {42, 2, 5}, {43, 2}, {44, 7}}));
    auto l = openLineup();
    for (int k : {1, 2}) gameData.NEW_HONGDIAN.setEquipSlot(k, 1);

    ASSERT_TRUE(tap(l->slotButton(1)));
    EXPECT_EQ(gameData.NEW_HONGDIAN.equipSlot(1), 0);
    EXPECT_EQ(choice(), nullptr);
    auto detail = onScene<EquipsxLayer>("EquipsxLayer");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->index(), 40);
    EXPECT_EQ(detail->data(), gameData.EQUIPS_MSG[40]) << "the mirror's own record";
    ASSERT_TRUE(tap(detail->named("close")));

    ASSERT_TRUE(tap(l->slotButton(2)));
    EXPECT_EQ(gameData.NEW_HONGDIAN.equipSlot(2), 0);
    EXPECT_EQ(onScene<EquipsxLayer>("EquipsxLayer"), nullptr);
    auto pick = choice();
    ASSERT_NE(pick, nullptr);
    EXPECT_FALSE(pick->smelting());
    // The off hand of the leader: the one free shield, and no current piece.
    ASSERT_EQ(pick->entries().size(), 1u);
    EXPECT_EQ(pick->entries()[0].bagKey, 43);
    EXPECT_FALSE(pick->entries()[0].current);
    native().calls.clear();
    pick->choose(0);
    EXPECT_EQ(itemMoves(), (std::vector<std::pair<int64_t, int64_t>>{{43, kLeaderHero}}));

    // Another hero's page opens that hero's piece.
    ASSERT_TRUE(tapHead(5));
    ASSERT_TRUE(tap(lineupScreen()->slotButton(2)));
    detail = onScene<EquipsxLayer>("EquipsxLayer");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->index(), 42);
    EXPECT_EQ(detail->data()->mID, 5);
}

TEST_F(CombatArrayLayerTest, BuyingFromTheStrip) {
    struct Case {
        const char* name;
        int64_t gold;
        Value reply;
        bool sent;
        int64_t id;  // the partner's id afterwards
        bool dots;
    } cases[] = {
        {"Bought", 10000, Value(103), true, 103, true},
        {"EqualGoldIsEnough", 10000, Value(104), true, 104, true},
        {"TooLittleGold", 9999, Value(), false, 0, false},
        {"ReplyBelowAHundredChangesNothing", 50000, Value(7), true, 0, false},
        {"ARefusal", 50000, Value(false), true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enterWith(roster({partner(1, 5), partner(0, 9)}), bag({}), 30, c.gold);
        gameData.NEW_HONGDIAN.set(1, 0);
        gameData.NEW_HONGDIAN.set(3, 0);
        auto l = openLineup();
        boot.forget();
        native().calls.clear();
        ASSERT_TRUE(tapHead(9));  // price 10000
        auto box = confirm();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(showsText(box, "你确定花费10000金币购买该英雄？"));
        EXPECT_FLOAT_EQ(box->yesButton()->getPosition().x, 484);
        EXPECT_FLOAT_EQ(box->yesButton()->getPosition().y, 508);
        ASSERT_TRUE(tap(box->yesButton()));
        EXPECT_EQ(sent(MSG_ID::protoAddGeneral).size(), c.sent ? 1u : 0u);
        if (!c.sent) { EXPECT_TRUE(hintedCode(189)); }
        if (c.sent) deliver(MSG_ID::protoAddGeneral, {c.reply});
        EXPECT_EQ(lineup::partner(9)->id, c.id);
        EXPECT_EQ(gameData.NEW_HONGDIAN.get(3), c.dots ? 1 : 0);
        EXPECT_EQ(gameData.NEW_HONGDIAN.get(1), c.dots ? 1 : 0);
        if (c.reply.isBool()) { EXPECT_TRUE(hintedCode(Errors::kGenericFailure)); }
        if (c.id) {
            size_t i = headOf(9);
            EXPECT_EQ(lineupScreen()->heads()[i].kind, CombatArrayLayer::HeadKind::Reserve);
            EXPECT_EQ(lineupScreen()->shown()->heroid, 9) << "the bought hero's page shows";
        }
    }
}

TEST_F(CombatArrayLayerTest, APurchaseReplyAfterTheScreenWentStillUpdatesTheMirror) {
    enterWith(roster({partner(0, 9)}), bag({}));
    openLineup();
    ASSERT_TRUE(tapHead(9));
    ASSERT_TRUE(tap(confirm()->yesButton()));
    Global::instance().UIManager->openui("home");
    boot.step(2);
    ASSERT_EQ(lineupScreen(), nullptr);
    deliver(MSG_ID::protoAddGeneral, {Value(101)});
    EXPECT_EQ(lineup::partner(9)->id, 101);
    EXPECT_EQ(gameData.NEW_HONGDIAN.get(3), 1);
}

TEST_F(CombatArrayLayerTest, ThePageReadsTheMirrorAgainOnShowHeroAndWhenItComesBack) {
    enterWith(roster({}), bag({{5, 1}}));
    auto l = openLineup();
    int64_t bare = l->shownPower();
    gameData.EQUIPS_MSG.at(5)->mID = kLeaderHero;
    Global::instance().CallManger->applyFn("showHero");
    EXPECT_GT(l->shownPower(), bare);
    // Changed while it was away under a pushed scene: the page follows on its return.
    gameData.EQUIPS_MSG.at(5)->mID = 0;
    l->onExit();
    l->onEnter();
    EXPECT_EQ(l->shownPower(), bare);
}

TEST_F(CombatArrayLayerTest, TheEventsAnswerOnlyWhileTheScreenIsOn) {
    enterWith(roster({partner(1, 5)}), bag({}));
    openLineup();
    ASSERT_TRUE(tapHead(5));
    Global::instance().CallManger->applyFn("CombatArrayLayer_updataUi");
    EXPECT_EQ(lineupScreen()->shown()->heroid, kLeaderHero) << "a rebuild shows the leader again";
    Global::instance().UIManager->openui("home");
    boot.step(2);
    EXPECT_FALSE(Global::instance().CallManger->isRegister("showHero"));
    EXPECT_FALSE(Global::instance().CallManger->isRegister("CombatArrayLayer_updataUi"));
}

}  // namespace
}  // namespace lineuptest
