// The standing push handlers as a table: the pushes that come first, the push under
// test, and what the mirror, the red dots, the hints and the named events look like
// afterwards. The clock is fixed at 2024-06-01 12:00 UTC so the black market and the
// sign-in date come out the same on every run.

#include <functional>

#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Time.h"
#include "game/net/NetFixture.h"
#include "tools/UITool.h"

namespace {

using namespace nettest;

// Feeds server pushes into the link and checks what they leave in the global gameData mirror, in
// the hint texts and in the counted events. A table row is plain data: run() delivers its given
// pushes and then its when pushes, and its then callback reads the result through the fixture's
// accessors. Both phases act on the same mirror and the same event counter, so a row's totals
// include what its setup caused. Behaviour that needs a held object, a direct write to the mirror
// or a scene change has its own TEST_F at the end.
constexpr int64_t kNow = 1717243200;
// The fixed day as text. It has to name the same day as the LocalDate set in the PushTest
// constructor, or the signed-in-today row would see a sign-in dot.
constexpr const char* kToday = "20240601";

// Slot numbers as NEW_HONGDIAN.get() takes them. Slot 2 has no name here: the login row asks for
// it with has(2) and reads the equipment positions through equipSlot(). Slot 12 is used there as a
// bare number.
enum Dot {
    LineUp = 1,
    Formation = 3,
    Bag = 4,
    Skill = 5,
    Shop = 6,
    Task = 7,
    Daily = 8,
    Achieve = 9,
    SignIn = 10,
    Mail = 11
};

// One push: its message id and its arguments in wire order, handed unchanged to deliver().
struct Msg {
    int id;
    Values values;
};

// The names given to the event counter. Each name a row passes to applied() is in this list, so a
// row that watches a further event should add it here.
const std::vector<std::string> kEvents = {"updataGold", "updataDiamond", "updataEXP",
                                          "updataLv",   "updataHome",    "gonghuilist"};

class PushTest : public NetTest {
protected:
    // The epoch seconds and the local date are fixed separately, so the calendar day does not hang
    // on the time zone of the machine. The constructor runs before SetUp() and the test body, so
    // every push of a row sees the fixed time.
    PushTest() {
        engine::Clock::setFixedEpochSeconds(kNow);
        engine::Clock::setFixedLocalDate(engine::LocalDate{2024, 6, 1});
    }
    // Releases the clock for whatever test follows in the same process. The destructor runs even
    // when an assertion ended the test early.
    ~PushTest() override { engine::Clock::clearFixed(); }

    // Delivers one push after another in list order. Order matters: a row that changes the player
    // record needs its login push ahead of the change.
    void run(const std::vector<Msg>& messages) {
        for (const auto& m : messages) deliver(m.id, m.values);
    }

public:
    // What the table's expectations read.
    int dotOf(int slot) const { return gameData.NEW_HONGDIAN.get(slot); }
    // Dereferences USER_MSG without a check, so a row may call it only after a login push. The
    // rows without one, such as the guild flag row, read gameData directly.
    const PlayerRecord& rec() const { return *gameData.USER_MSG; }
    // Counts from the construction of the fixture, not from the start of the when pushes. Rows can
    // still expect exact numbers after a login because the login push applies none of the events
    // they count.
    int applied(const std::string& name) const { return events[name]; }
    bool hint(const std::string& text) const { return hinted(text); }

private:
    // Built afresh with each fixture, so counts do not carry over from one row to the next.
    EventCounter events{kEvents};
};

// The first argument is the user id that ends up in USER_UID, separate from the mEntityID inside
// the record. The row for a new player sends mEntityID 1 under the same 7001.
Msg login(Value player = playerRecord()) { return {MSG_ID::protoLoginProData, {7001, std::move(player)}}; }

// Sets one field on a record and hands it back, for use inside a table row. It replaces a field
// playerRecord() already has, such as mLiveness, or adds one it lacks, such as mBlackMarketTime.
Value withField(Value v, const char* name, Value field) {
    v.set(name, std::move(field));
    return v;
}

// A bag of `equipment` unworn pieces (item 1, keys from 1) and `goods` stacks (prop 1,
// keys from 1000), with `extra` entries added under their own keys.
Value bag(int equipment, int goods, std::initializer_list<std::pair<int64_t, Value>> extra = {}) {
    // bag(2, 1) gives keys 1 and 2 for equipment and 1000 for a stack of three goods. The extras
    // are set last, so an extra under a key already used would replace that entry and lower the
    // count a row relies on.
    Value b(Value::Map{});
    for (int i = 0; i < equipment; ++i) b.set(int64_t(1 + i), item(1, 1));
    for (int i = 0; i < goods; ++i) b.set(int64_t(1000 + i), item(2, 1, 0, 3));
    for (const auto& [key, v] : extra) b.set(key, v);
    return b;
}

// Capacity goes first and the contents second. Rows choose the capacity close to the number of
// entries to land just on or just under the limit.
Msg loginBag(int64_t capacity, Value contents) { return {MSG_ID::protoLoginItemData, {capacity, std::move(contents)}}; }
// Turns pairs of task id and state into the map the login push carries. In the rows below state 2
// is the claimable one, ids 1 to 3 act as daily tasks and id 100 as an achievement.
Msg tasks(std::initializer_list<std::pair<int64_t, int64_t>> states) {
    Value map(Value::Map{});
    for (auto [id, state] : states) map.set(id, task(state));
    return {MSG_ID::protoLoginTaskData, {map}};
}

// One row of a table. The name becomes part of the test's name, so it must be unique within its
// table and consist of letters and digits. The callback gets the fixture as an argument because a
// lambda in a static table has no test object to capture.
struct PushCase {
    const char* name;
    std::vector<Msg> given;
    std::vector<Msg> when;
    std::function<void(PushTest&)> then;
};

// Joins the fixture with the parameter interface, so each row runs on a fixture of its own while
// the TEST_F cases can use PushTest without a parameter.
class PushTable : public PushTest, public testing::WithParamInterface<PushCase> {};

// An ASSERT inside the callback returns from the callback alone. That is enough here because the
// callback is the last step.
TEST_P(PushTable, HasItsEffect) {
    const PushCase& c = GetParam();
    run(c.given);
    run(c.when);
    c.then(*this);
}

// The rows are built during static initialisation, before a fixture or a fixed clock exists. Their
// values therefore come from constants and builders, and anything that depends on the running
// mirror belongs in the callback.
const PushCase kPlayerCases[] = {
    {"LoginRecordKeepsTheDotsAnEarlierLoginPushRaised",
     {loginBag(2, bag(2, 0))},
     {login()},
     []([[maybe_unused]] PushTest& t) {
         // The bag push comes first here: two unworn pieces at capacity 2 raise the dot, and the
         // login record that follows must not reset it.
         EXPECT_EQ(t.dotOf(Bag), 1);
         // SignIn is left out on purpose, since the record's date 20240101 is not the fixed day
         // and raises that dot.
         for (int slot : std::initializer_list<int>{LineUp, Formation, Skill, Shop, Task, Daily, Achieve, Mail, 12})
             EXPECT_EQ(t.dotOf(slot), 0) << slot;
         for (int e = 1; e <= 7; ++e) EXPECT_EQ(gameData.NEW_HONGDIAN.equipSlot(e), 0);
         EXPECT_TRUE(gameData.NEW_HONGDIAN.has(2));
         // The record sent has no heroid field. The mirror fills it from mFraction.
         EXPECT_EQ(t.rec().heroid, t.rec().mFraction);
         EXPECT_EQ(gameData.USER_UID, 7001);
         EXPECT_EQ(t.applied("updataGold") + t.applied("updataHome"), 0) << "no event at login";
     }},
    {"BlackMarketAppearedNowIsNotPresent",
     {},
     {login(withField(playerRecord(), "mBlackMarketTime", kNow))},
     []([[maybe_unused]] PushTest& t) {
         // An appearance 0 seconds old does not count yet. Together with the next rows this fixes
         // the window at 1 to 3600 seconds inclusive: 3600 is still present and 3601 is gone.
         EXPECT_FALSE(gameData.isexistheishi);
         EXPECT_EQ(t.dotOf(Shop), 0);
     }},
    {"BlackMarketAppearedASecondAgoIsPresent",
     {},
     {login(withField(playerRecord(), "mBlackMarketTime", kNow - 1))},
     []([[maybe_unused]] PushTest& t) {
         // The flag and the shop dot go together: both are set at an age of 1 second and both were
         // clear at 0.
         EXPECT_TRUE(gameData.isexistheishi);
         EXPECT_EQ(t.dotOf(Shop), 1);
     }},
    {"BlackMarketAppearedAnHourAgoIsStillPresent",
     {},
     {login(withField(playerRecord(), "mBlackMarketTime", kNow - 3600))},
     []([[maybe_unused]] PushTest& t) { EXPECT_TRUE(gameData.isexistheishi); }},
    {"BlackMarketOlderThanAnHourIsGoneEvenIfItWasThere",
     {login(withField(playerRecord(), "mBlackMarketTime", kNow - 10))},
     {login(withField(playerRecord(), "mBlackMarketTime", kNow - 3601))},
     []([[maybe_unused]] PushTest& t) { EXPECT_FALSE(gameData.isexistheishi); }},
    {"GuildDungeonAttemptsComeFromTheFightMap",
     {},
     {login(withField(playerRecord(), "mUnionFightMap", list({record({{"mMapID", 7}, {"mCount", 2}})})))},
     []([[maybe_unused]] PushTest& t) {
         // The size is asserted first, and the reads at 1 and 100 show that the keys run from 1 to
         // 100 rather than from 0.
         ASSERT_EQ(t.rec().unionGkTimes.size(), 100u);
         // Three attempts less the mCount of 2 leave 1 for map 7, while maps not named in the
         // fight list keep 3.
         EXPECT_EQ(t.rec().unionGkTimes.at(7), 1);
         EXPECT_EQ(t.rec().unionGkTimes.at(1), 3);
         EXPECT_EQ(t.rec().unionGkTimes.at(100), 3);
     }},
    {"NoFightMapLeavesThreeAttemptsEverywhere",
     {},
     {login()},
     []([[maybe_unused]] PushTest& t) {
         for (int d = 1; d <= 100; ++d) EXPECT_EQ(t.rec().unionGkTimes.at(d), 3) << d;
     }},
    {"SignedInTodayShowsNoSignInDot",
     {},
     {login(withField(playerRecord(), "mSignDate", Value(std::string(kToday))))},
     []([[maybe_unused]] PushTest& t) { EXPECT_EQ(t.dotOf(SignIn), 0); }},
    {"SignedInAnotherDayShowsTheSignInDot",
     {},
     {login()},
     []([[maybe_unused]] PushTest& t) { EXPECT_EQ(t.dotOf(SignIn), 1); }},
    {"NeverSignedInShowsTheSignInDot",
     {},
     {login(record({{"mRoleName", "新人"},
                    {"mEntityID", 1},
                    {"mFraction", 2},
                    {"mLevel", 1},
                    {"mExp", 0},
                    {"mPos", 1},
                    {"mGold", 0},
                    {"mDiamond", 0},
                    {"mMapData", record({{"bigMapId", 1}, {"smallMapId", 1}})}}))},
     []([[maybe_unused]] PushTest& t) {
         // This record has no mSignDate, and no mTaskBox or mLiveness either, so the row also
         // shows that login accepts a record without them.
         EXPECT_EQ(t.dotOf(SignIn), 1);
         // A fraction of 2 tells a copied value apart from a default of 1.
         EXPECT_EQ(t.rec().heroid, 2);
     }},
    {"DiamondsGained",
     {login()},
     {{MSG_ID::protoObtainMoney, {"mDiamond", 50}}},
     []([[maybe_unused]] PushTest& t) {
         // 200 from the login record plus 50. The push names the field and the amount, and the
         // field decides which event and which hint follow.
         EXPECT_EQ(t.rec().mDiamond, 250);
         EXPECT_EQ(t.applied("updataDiamond"), 1);
         EXPECT_TRUE(t.hint("恭喜获得钻石：50"));
     }},
    {"GoldGained",
     {login()},
     {{MSG_ID::protoObtainMoney, {"mGold", "300"}}},
     []([[maybe_unused]] PushTest& t) {
         // The amount arrives as the text "300" and is still added as a number: 1000 + 300.
         EXPECT_EQ(t.rec().mGold, 1300);
         EXPECT_EQ(t.applied("updataGold"), 1);
         EXPECT_TRUE(t.hint("恭喜获得金钱：300"));
     }},
    {"DiamondsSpent",
     {login()},
     {{MSG_ID::protoRemoveMoney, {"mDiamond", 100}}},
     []([[maybe_unused]] PushTest& t) {
         EXPECT_EQ(t.rec().mDiamond, 100);
         EXPECT_EQ(t.applied("updataDiamond"), 1);
         EXPECT_TRUE(t.hint("消耗钻石：100"));
     }},
    {"GoldSpent",
     {login()},
     {{MSG_ID::protoRemoveMoney, {"mGold", 1500}}},
     []([[maybe_unused]] PushTest& t) {
         // 1000 - 1500 is kept as a negative balance. The mirror does not clamp at zero.
         EXPECT_EQ(t.rec().mGold, -500) << "applied as sent";
         EXPECT_TRUE(t.hint("消耗金币：1500"));
     }},
    {"MoneyOfAnotherFieldIsOnlyLogged",
     {login()},
     {{MSG_ID::protoRemoveMoney, {"mPrestige", 10}}, {MSG_ID::protoObtainMoney, {"mExp", 10}}},
     []([[maybe_unused]] PushTest& t) {
         // The money pushes act on gold and diamonds. Prestige stays at 30 although the field
         // exists in the record, because it has pushes of its own.
         EXPECT_EQ(t.rec().mPrestige, 30);
         EXPECT_EQ(t.rec().mExp, 120);
         EXPECT_EQ(t.applied("updataGold") + t.applied("updataDiamond"), 0);
     }},
    {"PrestigeGainedAndSpent",
     {login()},
     {{MSG_ID::protoObtainPrestige, {20}}, {MSG_ID::protoRemovePrestige, {5}}},
     []([[maybe_unused]] PushTest& t) {
         // 30 + 20 - 5: unlike the experience push, both prestige pushes carry a difference.
         EXPECT_EQ(t.rec().mPrestige, 45);
         EXPECT_TRUE(t.hint("恭喜获得声望：20"));
         EXPECT_TRUE(t.hint("消耗声望：5"));
     }},
    {"ExperienceIsANewTotal",
     {login()},
     {{MSG_ID::protoObtainExp, {40}}},
     []([[maybe_unused]] PushTest& t) {
         // The 40 replaces the 120 from login. Adding it would give 160.
         EXPECT_EQ(t.rec().mExp, 40);
         EXPECT_EQ(t.applied("updataEXP"), 1);
     }},
    {"LevelUp",
     {login()},
     {{MSG_ID::protoLevelUp, {11}}},
     []([[maybe_unused]] PushTest& t) {
         // The push carries the new level itself, not the number of levels gained.
         EXPECT_EQ(t.rec().mLevel, 11);
         EXPECT_EQ(t.applied("updataLv"), 1);
         EXPECT_TRUE(t.hint("恭喜您等级提升"));
     }},
    {"HeroExperienceOfTheSameHeroTwiceKeepsTheLater",
     {login(), {MSG_ID::protoLoadGeneral, {roster({hero(1, 5), hero(101, 6)})}}},
     {{MSG_ID::protoGeneralExp, {list({list({1, 30}), list({77, 5}), list({1, 45})})}}},
     []([[maybe_unused]] PushTest& t) {
         // Each pair is a place code and an experience total. The pair for place 77 matches no
         // hero and is skipped without ending the loop, so the third pair still reaches place 1
         // and 45 overwrites 30.
         EXPECT_EQ(gameData.HEROS_MSG[0]->Exp, 45);
         EXPECT_EQ(gameData.HEROS_MSG[1]->Exp, 0);
     }},
    {"HeroLevelUpOfAnUnknownPlaceChangesNothing",
     {login(), {MSG_ID::protoLoadGeneral, {roster({hero(1, 5), hero(101, 6)})}}},
     {{MSG_ID::protoGeneralLevelUp, {101, 9}}, {MSG_ID::protoGeneralLevelUp, {55, 30}}},
     []([[maybe_unused]] PushTest& t) {
         // Heroes are found by place code, not by hero id or list position: 101 reaches the second
         // entry, and 55 matches nobody, so the first keeps the builder's level 5.
         EXPECT_EQ(gameData.HEROS_MSG[0]->Level, 5);
         EXPECT_EQ(gameData.HEROS_MSG[1]->Level, 9);
     }},
    {"ArenaPurchasesLeft",
     {login()},
     {{MSG_ID::protoSetPvpDekaronCountBuy, {4}}},
     []([[maybe_unused]] PushTest& t) { EXPECT_EQ(t.rec().mPvpDekaronCount, 4); }},
    {"SkillsAndTalentsAreReplacedWhole",
     {{MSG_ID::protoLoginSkillData, {list({list({"ID_1", 10, false})})}}},
     {{MSG_ID::protoLoginSkillData, {list({list({"ID_2", 0, true}), list({"ID_3", 5, false})})}},
      {MSG_ID::protoLoginTalentData, {list({list({"ID_4", 1}), list({"ID_5"})})}}},
     []([[maybe_unused]] PushTest& t) {
         // ID_1 from the earlier push is gone, so the list is replaced rather than merged. The
         // size is asserted before the entries are indexed.
         ASSERT_EQ(gameData.USER_SKILL_MSG.size(), 2u);
         EXPECT_EQ(gameData.USER_SKILL_MSG[0], (SkillRecord{"ID_2", 0, true}));
         ASSERT_EQ(gameData.USER_TALENT_MSG.size(), 2u);
         // This talent was sent as a bare key without a second value, and the entry is accepted
         // all the same.
         EXPECT_EQ(gameData.USER_TALENT_MSG[1].key, "ID_5");
     }},
    {"RosterOfThreeFieldedAndNoneInReserveShowsNoDot",
     {login()},
     {{MSG_ID::protoLoadGeneral, {roster({hero(1, 5), hero(2, 6), hero(3, 7)}, {hero(0, 8)})}}},
     []([[maybe_unused]] PushTest& t) {
         // Places 1 to 3 are fielded and place 0 means not owned. Hero 8 must not be taken for a
         // reserve who could fill a free place.
         EXPECT_EQ(t.dotOf(LineUp), 0);
         ASSERT_EQ(gameData.HEROS_MSG.size(), 4u);
         EXPECT_EQ(gameData.HEROS_MSG[3]->heroid, 8) << "the ones not owned come last";
     }},
    {"RosterOfFourFieldedAndTwoInReserveShowsNoDot",
     {login()},
     {{MSG_ID::protoLoadGeneral,
       {roster({hero(1, 5), hero(2, 6), hero(3, 7), hero(7, 9), hero(101, 10), hero(102, 11)})}}},
     []([[maybe_unused]] PushTest& t) {
         // Four are fielded, at places 1, 2, 3 and 7, so the two in reserve raise nothing. It is
         // the number fielded that counts, not whether the place codes are consecutive.
         EXPECT_EQ(t.dotOf(LineUp), 0);
         EXPECT_EQ(t.dotOf(Formation), 0);
     }},
    {"RosterOfTwoFieldedAndOneInReserveMarksLineUpAndFormation",
     {login()},
     {{MSG_ID::protoLoadGeneral, {roster({hero(101, 10), hero(2, 6), hero(7, 9)})}}},
     []([[maybe_unused]] PushTest& t) {
         // Two fielded and one in reserve: somebody is free to step in, so both dots rise. The
         // reserve hero is sent first, which shows that the count does not depend on list order.
         EXPECT_EQ(t.dotOf(LineUp), 1);
         EXPECT_EQ(t.dotOf(Formation), 1);
     }},
};

// Names each test after its row, as in Player/PushTable.HasItsEffect/DiamondsGained, so a single
// row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Player, PushTable, testing::ValuesIn(kPlayerCases),
                         [](const testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

// Equipment rows used below: 1 and 19 main-hand pieces of class 1 (scores 7 and 11), 3 a
// main-hand piece of class 2. The leader of the player record is hero 1, class 1.
const PushCase kGoodsCases[] =
    {
        {"BagOfFortyEquipmentAtCapacityFortyMarksTheBag",
         {login()},
         {loginBag(40, bag(40, 10))},
         []([[maybe_unused]] PushTest& t) {
             // Reaching the capacity is enough: 40 unworn pieces at 40. Equipment and goods are
             // measured separately, since the row with 39 and 39 holds 78 unworn entries and
             // raises nothing.
             EXPECT_EQ(t.dotOf(Bag), 1);
             EXPECT_EQ(gameData.EQUIPS_MSG.size(), 40u);
             EXPECT_EQ(gameData.PACKS_MSG.size(), 10u);
             EXPECT_EQ(gameData.EQUIPS_MAX_SIZE, 40);
         }},
        {"BagOfFortyGoodsAtCapacityFortyMarksTheBag",
         {login()},
         {loginBag(40, bag(39, 40))},
         []([[maybe_unused]] PushTest& t) { EXPECT_EQ(t.dotOf(Bag), 1); }},
        {"BagBelowCapacityLeavesTheBagDot",
         {login()},
         {loginBag(40, bag(39, 39, {{500, item(1, 1, 1)}}))},
         []([[maybe_unused]] PushTest& t) { EXPECT_EQ(t.dotOf(Bag), 0) << "a worn piece does not count"; }},
        {"BagWithASkillPotionMarksSkills",
         {login()},
         {loginBag(40, bag(0, 3, {{1500, item(2, 4, 0, 2)}}))},
         []([[maybe_unused]] PushTest& t) { EXPECT_EQ(t.dotOf(Skill), 1); }},
        {"BagWithoutASkillPotionClearsSkills",
         {login(), loginBag(40, bag(0, 0, {{1500, item(2, 4, 0, 2)}}))},
         {loginBag(40, bag(1, 2, {{1501, item(3, 4, 0, 1)}}))},
         []([[maybe_unused]] PushTest& t) { EXPECT_EQ(t.dotOf(Skill), 0) << "gem 4 is no potion"; }},
        {"BagKeepsItsKeysAndLeavesOutAnUnknownKind",
         {login()},
         {loginBag(40,
                   bag(0, 0, {{12, item(1, 19)}, {30, item(3, 2, 0, 5)}, {31, item(9, 1)}, {40, item(2, 1, 0, 2)}}))},
         []([[maybe_unused]] PushTest& t) {
             // The kind decides the map: 1 goes to the equipment, 2 and 3 go to the goods, and 9
             // is dropped. The keys are the sparse ones from the push, not positions, so they can
             // be used to look up entries later.
             ASSERT_EQ(gameData.EQUIPS_MSG.size(), 1u);
             EXPECT_EQ(gameData.EQUIPS_MSG.at(12)->mItemID, 19);
             EXPECT_EQ(gameData.PACKS_MSG.size(), 2u);
             EXPECT_EQ(gameData.PACKS_MSG.at(30)->mItemNum, 5);
             EXPECT_EQ(gameData.PACKS_MSG.count(31), 0u);
         }},
        {"EquipmentForAnEmptySlotOfTheLeadersClassMarksLineUpAndTheSlot",
         {login(), loginBag(40, bag(0, 0))},
         {{MSG_ID::protoObtainItem, {7, item(1, 1)}}},
         []([[maybe_unused]] PushTest& t) {
             EXPECT_EQ(gameData.EQUIPS_MSG.at(7)->mItemID, 1);
             EXPECT_EQ(t.dotOf(LineUp), 1);
             // Item 1 is a main-hand piece, which is equipment slot 1. Slot 2 staying at 0 shows
             // that the push marks one position and not the whole row.
             EXPECT_EQ(gameData.NEW_HONGDIAN.equipSlot(1), 1);
             EXPECT_EQ(gameData.NEW_HONGDIAN.equipSlot(2), 0);
         }},
        {"EquipmentOfAnotherClassShowsNoDot",
         {login(), loginBag(40, bag(0, 0))},
         {{MSG_ID::protoObtainItem, {7, item(1, 3)}}},
         []([[maybe_unused]] PushTest& t) {
             // The piece fits the same empty slot but belongs to class 2, and the leader is class
             // 1.
             EXPECT_EQ(t.dotOf(LineUp), 0);
             EXPECT_EQ(gameData.NEW_HONGDIAN.equipSlot(1), 0);
         }},
        {"EquipmentScoringTheSameAsTheWornPieceShowsNoDot",
         {login(), loginBag(40, bag(0, 0, {{3, item(1, 1, 1)}}))},
         {{MSG_ID::protoObtainItem, {7, item(1, 1)}}},
         []([[maybe_unused]] PushTest& t) { EXPECT_EQ(t.dotOf(LineUp), 0); }},
        {"EquipmentBetterThanTheWornPieceMarksItsSlot",
         {login(), loginBag(40, bag(0, 0, {{3, item(1, 1, 1)}}))},
         {{MSG_ID::protoObtainItem, {7, item(1, 19)}}},
         []([[maybe_unused]] PushTest& t) {
             // Score 11 beats the worn 7. The row above sends 7 against 7 and expects nothing, so
             // the comparison is strict.
             EXPECT_EQ(t.dotOf(LineUp), 1);
             EXPECT_EQ(gameData.NEW_HONGDIAN.equipSlot(1), 1);
         }},
        {"EquipmentBetterThanWhatAPartnerWearsIsNotCompared",
         {login(), loginBag(40, bag(0, 0, {{3, item(1, 19, 1)}}))},
         {{MSG_ID::protoObtainItem, {7, item(1, 1, 5)}}},
         []([[maybe_unused]] PushTest& t) { EXPECT_EQ(t.dotOf(LineUp), 0); }},
        {"ASkillPotionMarksSkillsAndGoesToTheGoods",
         {login(), loginBag(40, bag(0, 0))},
         {{MSG_ID::protoObtainItem, {1200, item(2, 4, 0, 1)}}},
         []([[maybe_unused]] PushTest& t) {
             // The potion is goods kind 2 with item id 4. Both parts matter, as the earlier row
             // with a gem of kind 3 and id 4 clears this dot.
             EXPECT_EQ(t.dotOf(Skill), 1);
             EXPECT_EQ(gameData.PACKS_MSG.at(1200)->mItemID, 4);
         }},
        {"UnwornEquipmentReachingCapacityMarksTheBag",
         {login(), loginBag(3, bag(2, 0))},
         {{MSG_ID::protoObtainItem, {9, item(1, 3)}}},
         []([[maybe_unused]] PushTest& t) { EXPECT_EQ(t.dotOf(Bag), 1); }},
        {"GoodsReachingCapacityDoNotMarkTheBagOnTheItemPush",
         {login(), loginBag(3, bag(0, 2))},
         {{MSG_ID::protoObtainItem, {1100, item(2, 1, 0, 1)}}},
         []([[maybe_unused]] PushTest& t) { EXPECT_EQ(t.dotOf(Bag), 0); }},
        {"AnItemOfAnUnknownKindIsNotStored",
         {login(), loginBag(40, bag(0, 0))},
         {{MSG_ID::protoObtainItem, {9, item(4, 1)}}},
         []([[maybe_unused]] PushTest& t) {
             // Kind 4 fits neither map, so the push must leave both empty rather than fall back to
             // one of them.
             EXPECT_TRUE(gameData.EQUIPS_MSG.empty());
             EXPECT_TRUE(gameData.PACKS_MSG.empty());
         }},
        {"LoginTasksMarkWhatIsClaimable",
         {login()},
         {tasks({{1, 1}, {3, 2}, {100, 3}})},
         []([[maybe_unused]] PushTest& t) {
             // Task 3 in state 2 raises the common dot and the daily one. Achievement 100 is in
             // state 3, which does not count as claimable, so Achieve stays clear.
             EXPECT_EQ(t.dotOf(Task), 1);
             EXPECT_EQ(t.dotOf(Daily), 1);
             EXPECT_EQ(t.dotOf(Achieve), 0);
         }},
        {"ADailyTaskBecomingClaimableMarksTasksAndDaily",
         {login(), tasks({{1, 1}, {100, 1}})},
         {{MSG_ID::protoUpdateTaskState, {1, 2}}},
         []([[maybe_unused]] PushTest& t) {
             // The push changes the state from 1 to 2 in place, and the dots are then worked out
             // from the updated map.
             EXPECT_EQ(gameData.TASK_MSG->at(1).mTaskState, 2);
             EXPECT_EQ(t.dotOf(Task), 1);
             EXPECT_EQ(t.dotOf(Daily), 1);
             EXPECT_EQ(t.dotOf(Achieve), 0);
         }},
        {"AnAchievementCreatedClaimableMarksTasksAndAchievements",
         {login(), tasks({{1, 1}})},
         {{MSG_ID::protoCreateTask, {100, task(2)}}},
         []([[maybe_unused]] PushTest& t) {
             // The create push brings a whole task record, already in state 2, so the dots must be
             // recounted on creation and not just on a state change.
             EXPECT_EQ(t.dotOf(Task), 1);
             EXPECT_EQ(t.dotOf(Achieve), 1);
             EXPECT_EQ(t.dotOf(Daily), 0);
         }},
        {"TheLastClaimableTaskGoneWhileAChestWaitsKeepsTheTaskDot",
         {login(), tasks({{2, 2}, {100, 2}}), {MSG_ID::protoObtainLiveness, {20}}},
         {{MSG_ID::protoEndTask, {2}}, {MSG_ID::protoEndTask, {100}}},
         []([[maybe_unused]] PushTest& t) {
             // Liveness 20 reached a chest during the setup. Ending both tasks clears their own
             // dots, but the common task dot also stands for a waiting chest and stays.
             EXPECT_TRUE(gameData.IS_LINGQULIBAO);
             EXPECT_EQ(t.dotOf(Daily), 0);
             EXPECT_EQ(t.dotOf(Achieve), 0);
             EXPECT_EQ(t.dotOf(Task), 1);
         }},
        {"TheLastClaimableTaskGoneWithoutAChestClearsTheTaskDot",
         {login(), tasks({{2, 2}})},
         {{MSG_ID::protoEndTask, {2}}},
         []([[maybe_unused]] PushTest& t) {
             // The same push with no chest waiting: the entry is erased, and nothing is left to
             // hold the common dot.
             EXPECT_EQ(gameData.TASK_MSG->count(2), 0u);
             EXPECT_EQ(t.dotOf(Task), 0);
             EXPECT_EQ(t.dotOf(Daily), 0);
         }},
        {"AStateChangeOfAnUnknownTaskStillRecountsTheDots",
         {login(), tasks({{2, 2}}), {MSG_ID::protoUpdateTaskState, {2, 3}}},
         {{MSG_ID::protoUpdateTaskState, {55, 2}}},
         []([[maybe_unused]] PushTest& t) {
             // Task 55 is not in the map, so its state 2 neither creates an entry nor counts as
             // claimable. Task 2 is already in state 3.
             EXPECT_EQ(gameData.TASK_MSG->size(), 1u);
             EXPECT_EQ(t.dotOf(Task), 0);
         }},
        {"LivenessFromFifteenToSeventyFiveReachesThreeChests",
         {login(withField(playerRecord(), "mLiveness", 15))},
         {{MSG_ID::protoObtainLiveness, {60}}},
         []([[maybe_unused]] PushTest& t) {
             EXPECT_EQ(t.rec().mLiveness, 75);
             EXPECT_EQ(t.dotOf(Task), 1);
             EXPECT_TRUE(gameData.IS_LINGQULIBAO);
             // One updataHome for each chest reached on the way from 15 to 75. In the next row 0
             // to 45 passes a chest already claimed, and the event comes once.
             EXPECT_EQ(t.applied("updataHome"), 3);
         }},
        {"LivenessPastAClaimedChestSkipsIt",
         {login(withField(playerRecord(), "mTaskBox", list({true, false, false, false})))},
         {{MSG_ID::protoObtainLiveness, {45}}},
         []([[maybe_unused]] PushTest& t) { EXPECT_EQ(t.applied("updataHome"), 1); }},
        {"LivenessSpentAndChestClaimed",
         {login(withField(playerRecord(), "mLiveness", 50))},
         {{MSG_ID::protoRemoveLiveness, {10}}, {MSG_ID::protoUpdateBoxState, {2, true}}},
         []([[maybe_unused]] PushTest& t) {
             EXPECT_EQ(t.rec().mLiveness, 40);
             // The push numbers chests from 1 and the array from 0, so chest 2 is mTaskBox[1].
             EXPECT_TRUE(t.rec().mTaskBox[1]);
             EXPECT_EQ(t.dotOf(Task), 0);
         }},
        {"UnreadMailMarksMailAndRebuildsHome",
         {login()},
         {{MSG_ID::protoIshaveMail, {}}},
         []([[maybe_unused]] PushTest& t) {
             EXPECT_EQ(t.dotOf(Mail), 1);
             EXPECT_EQ(t.applied("updataHome"), 1);
         }},
        {"GuildFlagIsKept",
         {},
         {{MSG_ID::protoRefreshUnionID, {true}}},
         []([[maybe_unused]] PushTest& t) { EXPECT_EQ(gameData.IS_UNION, 1); }},
        {"AnAcceptedApplicationJoinsTheGuild",
         {login()},
         {{MSG_ID::protoJoinUnion, {12, "群英会"}}},
         []([[maybe_unused]] PushTest& t) {
             // The push carries the guild id and name. The id goes into the player record and the
             // name into the hint.
             EXPECT_EQ(t.rec().mUnionID, 12);
             EXPECT_TRUE(t.hint("恭喜公会加入公会：群英会"));
         }},
        {"ALeaderKeepsOneRowPerApplicant",
         {login(withField(playerRecord(), "mUnionID", 12))},
         {{MSG_ID::protoApplyUnion, {7003, "阿青", 12, 0, 3400, 2}},
          {MSG_ID::protoApplyUnion, {7004, "阿紫", 15, 1, 5000, 3}},
          {MSG_ID::protoApplyUnion, {7003, "阿青", 13, 0, 3600, 2}}},
         []([[maybe_unused]] PushTest& t) {
             // Applicants are matched by user id, the first argument. The third push finds 7003
             // again and updates that row instead of adding a third.
             ASSERT_EQ(gameData.JOIN_PERSON_VALUE.size(), 2u);
             EXPECT_EQ(gameData.JOIN_PERSON_VALUE[0].mUserid, 7003) << "the row stays where it was";
             EXPECT_EQ(gameData.JOIN_PERSON_VALUE[0].mLevel, 13) << "with the newer application";
             EXPECT_EQ(gameData.JOIN_PERSON_VALUE[1].mUserid, 7004);
             EXPECT_TRUE(gameData.IS_PERSON_JOIN);
         }},
        {"ADissolvedGuildLeavesThePlayerWithoutGuildOrApplicants",
         {login(withField(playerRecord(), "mUnionID", 12))},
         {{MSG_ID::protoApplyUnion, {7003, "阿青", 12, 0, 3400, 2}}, {MSG_ID::protoDissolveUnion, {1}}},
         []([[maybe_unused]] PushTest& t) {
             // A guild id of 0 stands for no guild. The applicant list has to go as well, since it
             // belonged to the guild the player led.
             EXPECT_EQ(t.rec().mUnionID, 0);
             EXPECT_TRUE(gameData.JOIN_PERSON_VALUE.empty());
         }},
        {"ANewMemberAppliesTheGuildListEvent",
         {login()},
         {{MSG_ID::protoAddMember, {}}, {MSG_ID::protoRemoveApply, {}}, {MSG_ID::protoUnionMemberContribute, {1, 10}}},
         []([[maybe_unused]] PushTest& t) { EXPECT_EQ(t.applied("gonghuilist"), 1); }},
};

// A second instantiation of the same test body. The Goods prefix keeps its tests apart from those
// of the Player table.
INSTANTIATE_TEST_SUITE_P(Goods, PushTable, testing::ValuesIn(kGoodsCases),
                         [](const testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

// The list is written straight into the mirror. The push names an entry by its position counted
// from 1, not by guild id: 2 means the second entry, so 200 + 30 gives 230.
TEST_F(PushTest, GuildExperienceGoesToTheEntryOfTheLastList) {
    loginPush();
    gameData.UNION_SHUXING = {UnionSummary{5, "甲", 100}, UnionSummary{9, "乙", 200}};
    deliver(MSG_ID::protoUnionExp, {2, 30});
    EXPECT_EQ(gameData.UNION_SHUXING[1].mExp, 230);
    // Taken after the valid push. Position 3 lies past the end and 0 before the start, and the
    // comparison shows that neither touches the guilds or any other part the fingerprint covers.
    std::string before = mirrorFingerprint();
    deliver(MSG_ID::protoUnionExp, {3, 30});
    deliver(MSG_ID::protoUnionExp, {0, 30});
    EXPECT_EQ(mirrorFingerprint(), before);
}

// The item push keeps the object a key already holds, so a screen holding the record
// sees the new values; a key that changes kind moves to the other map.
TEST_F(PushTest, TheItemPushKeepsTheObjectAKeyHolds) {
    loginPush();
    deliver(MSG_ID::protoObtainItem, {4, item(2, 1, 0, 3)});
    // A second handle to the record, as a screen would hold it. It also keeps the record alive
    // once the map lets go of key 4.
    auto held = gameData.PACKS_MSG.at(4);
    deliver(MSG_ID::protoObtainItem, {4, item(2, 1, 0, 9)});
    // Compares the handles, not the contents: a new object with equal fields would fail here.
    EXPECT_EQ(gameData.PACKS_MSG.at(4), held);
    EXPECT_EQ(held->mItemNum, 9);
    deliver(MSG_ID::protoObtainItem, {4, item(1, 1)});
    // Key 4 must leave the goods map when equipment arrives under it, or the same key would exist
    // in both maps.
    EXPECT_EQ(gameData.PACKS_MSG.count(4), 0u);
    ASSERT_EQ(gameData.EQUIPS_MSG.count(4), 1u);
    EXPECT_EQ(gameData.EQUIPS_MSG.at(4)->mType, 1);
    EXPECT_EQ(held->mItemNum, 9) << "the goods record left behind is not changed into equipment";
}

// An idle result shows at once over the main scene; any other time it waits for the main
// scene the next entry builds, the latest replacing an earlier one.
TEST_F(PushTest, AnIdleResultDuringLoginWaitsForTheMainScene) {
    // No login has happened yet. The arguments are the big map, the map and the result, and the
    // second push shows that one result is kept, not a queue.
    deliver(MSG_ID::protoSaoDangResult, {1, 2, idleResult(100)});
    deliver(MSG_ID::protoSaoDangResult, {2, 5, idleResult(900)});
    ASSERT_TRUE(gameData.GUAJI_MSG);
    EXPECT_EQ(gameData.GUAJI_MSG->bMapId, 2);
    EXPECT_EQ(gameData.GUAJI_MSG->msg.gold, 900);

    loginPush();
    enterMainScene();
    // Building the scene empties the slot, so the same result is not shown again on a later entry.
    EXPECT_FALSE(gameData.GUAJI_MSG) << "the main scene took it";
    EXPECT_NE(boot.harness().findByName("OnHookFinishLayer"), nullptr);
}

// With the main scene running, the layer opens during the push itself, without a further step, and
// nothing is left waiting.
TEST_F(PushTest, AnIdleResultOverTheMainSceneOpensAtOnce) {
    loginPush();
    enterMainScene();
    deliver(MSG_ID::protoSaoDangResult, {1, 3, idleResult()});
    EXPECT_FALSE(gameData.GUAJI_MSG);
    EXPECT_NE(boot.harness().findByName("OnHookFinishLayer"), nullptr);
}

TEST_F(PushTest, AnIdleResultDuringABattleIsKeptAndNotShownWhenTheBattleEnds) {
    loginPush();
    enterMainScene();
    // An empty scene takes the place of a battle. The step after it lets the change of scene
    // happen before the push arrives.
    engine::Director::instance().pushScene(engine::Scene::create());
    boot.step();
    deliver(MSG_ID::protoSaoDangResult, {1, 3, idleResult()});
    engine::Director::instance().popScene();
    boot.step();
    // Popping returns to the existing main scene without building it again. The flag is back to
    // true, yet the result stays in the mirror and no layer opens.
    EXPECT_TRUE(gameData.BMAIN_SCENE);
    EXPECT_TRUE(gameData.GUAJI_MSG) << "only a newly built main scene shows it";
    EXPECT_EQ(boot.harness().findByName("OnHookFinishLayer"), nullptr);
}

}  // namespace
