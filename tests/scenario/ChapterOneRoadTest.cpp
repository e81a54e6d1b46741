// Chapter 1 as a new player walks it. A new role of the local server in this process, as
// the novice guide leaves it (its three partners bought and placed on the grid, the
// leader's starting pieces put on with one click), fights the chapter's stages in order
// headless on the battle model. Each win is reported as the battle loop reports it, and
// the server pays what it pays: experience to the leader and the fielded partners, gold,
// the first clear's piece, which the player puts on with one click for every hero on the
// grid. A lost stage sends the player back to win the stage before it once more for its
// experience, then to try again. Stages 1 to 3 fall on the first try on most seeds, and
// no stage needs more than two such replays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "arenaprotocol.h"
#include "rules/BattleResult.h"
#include "combat/HeadlessBattle.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Time.h"
#include "engine/UserDefault.h"
#include "manager/LocalDataManager.h"
#include "net/WaitDialog.h"
#include "tools/GameTool.h"
#include "ui/combatArray/LineupActions.h"

#include "LocalServerFixture.h"

namespace {

using engine::Value;

constexpr int64_t kChapter = 1;
constexpr int kStages = 10;
constexpr int kSeeds = 20;
constexpr int64_t kFirstSeed = 1'600'000'000;
// The guide buys the partners of the formation editor's roster cells 8 to 10 (the leader
// is cell 1, the partners follow by ascending hero id) and puts them on these slots.
constexpr size_t kGuideBuysFrom = 6;
constexpr int64_t kGuideSlots[] = {2, 9, 3};
// How far a road may go before it counts as stuck.
constexpr int kGiveUpAfterReplays = 6;
constexpr int kMostReplays = 2;

struct StageRecord {
    bool firstTry = false;
    int replays = 0;  // earlier stages won again before this one fell
    bool won = false;
    int64_t levelMet = 0;  // the leader's level at the first try
};

class ChapterOneRoad : public scenario::LocalServerFixture, public testing::WithParamInterface<int64_t> {
protected:
    ChapterOneRoad() : LocalServerFixture({}) {}
    ~ChapterOneRoad() override {
        engine::Clock::clearFixed();
        COMBAT_DATA.resetBattleSettings();
    }

    // A new account and role led by `leader`, in the main scene; the guide's first battle
    // is played elsewhere (it pays nothing), so this device has seen the guide through.
    void enterNewRole(const std::string& account, int64_t leader) {
        const std::string role = "路" + account.substr(account.size() - 4);
        engine::UserDefault::instance().setIntegerForKey(LocalDataManager::guideProgressKey(role), 29);
        net().register_(
            [this, account](int64_t, int64_t status) {
                if (status == 1)
                    net().login([](int64_t, int64_t ok) { if (ok == 1) add_wait_dialog(); }, account, "pw-road");
            },
            account, "pw-road");
        pump();
        net().createRole([](int64_t, int64_t) {}, role, leader);
        pump();
        ASSERT_TRUE(gameData.USER_MSG);
        ASSERT_EQ(gameData.USER_MSG->heroid, leader);
    }

    // One press of the line-up screen's one-click button on a hero's page.
    void oneClick(int64_t heroId) {
        lineup::applyEquipMoves(heroId, lineup::bestEquipment(heroId, GameTool::shared().getEquipByHero(heroId)));
        pump();
    }
    void equipTheGrid() {
        oneClick(gameData.USER_MSG->heroid);
        std::vector<std::pair<int64_t, int64_t>> fielded;
        for (const auto& h : gameData.HEROS_MSG)
            if (lineup::onGrid(h->id)) fielded.push_back({h->id, h->heroid});
        std::sort(fielded.begin(), fielded.end());
        for (auto [slot, hero] : fielded) oneClick(hero);
    }

    // What the guide does after its battle: the leader's one-click equipment, then the
    // formation editor's three purchases, each placed on its grid slot.
    void followTheGuide() {
        oneClick(gameData.USER_MSG->heroid);
        std::vector<int64_t> partners;
        for (const auto& [key, row] : COMBAT_INFO.HeroInfo)
            if (row.HERO_TYPE == 2) partners.push_back(row.ID);
        std::sort(partners.begin(), partners.end());
        ASSERT_GE(partners.size(), kGuideBuysFrom + std::size(kGuideSlots));
        for (size_t i = 0; i < std::size(kGuideSlots); ++i) {
            const int64_t hero = partners[kGuideBuysFrom + i];
            std::optional<int64_t> bought;
            net().send([&](int, const NetManager::Values& values) { bought = lineup::applyPurchase(hero, values); },
                       MSG_ID::protoAddGeneral, {Value(hero)});
            pump();
            ASSERT_TRUE(bought) << "the guide's purchase of hero " << hero;
            // The formation editor's swap of the bought hero's roster cell with a grid cell.
            net().send(nullptr, MSG_ID::protoChangeGeneral, {Value(*bought), Value(kGuideSlots[i])});
            lineup::partner(hero)->id = kGuideSlots[i];
            pump();
        }
        ASSERT_EQ(lineup::gridCount(), 5);
    }

    // One stage battle on the battle model, with the generator seeded from `clock` as the
    // role field seeds it; a win is reported as the battle loop reports it.
    bool fight(int64_t stage, int64_t clock) {
        COMBAT_DATA = CombatData{};
        COMBAT_DATA.combat_type = CombatType::Pve;
        COMBAT_DATA.bMap_id = kChapter;
        COMBAT_DATA.map_id = stage;
        engine::Clock::setFixedEpochSeconds(clock);
        HeadlessBattle battle;
        battle.load();
        battle.fight();
        engine::Clock::clearFixed();
        const battle::BattleState& s = battle.state();
        if (!(s.hero_sum > 0 && s.enemy_sum <= 0 && s.remain_time > 0)) return false;
        int stars = battleresult::rateStars(s.remain_time, s.hero_sum, s.all_hero_sum);
        bool paid = false;
        net().send([&](int, const NetManager::Values& values) { paid = !values.empty() && values[0].isMap(); },
                   MSG_ID::protoCombatFinish,
                   {Value((kChapter - 1) * kStages + stage), Value(kChapter), Value(stage), Value(int64_t(stars))});
        pump();
        EXPECT_TRUE(paid) << "the server refused the win of stage " << stage;
        equipTheGrid();
        return true;
    }

    // The chapter's road for one seed.
    std::vector<StageRecord> walk(int64_t seed) {
        std::vector<StageRecord> road(kStages);
        int64_t clock = seed;
        for (int stage = 1; stage <= kStages; ++stage) {
            StageRecord& r = road[size_t(stage - 1)];
            r.levelMet = gameData.USER_MSG->mLevel;
            r.firstTry = fight(stage, clock++);
            r.won = r.firstTry;
            while (!r.won && r.replays < kGiveUpAfterReplays) {
                // The stage before it (or, for the first, the stage itself) once more.
                if (stage > 1) {
                    ++r.replays;
                    fight(stage - 1, clock++);
                }
                r.won = fight(stage, clock++);
                if (stage == 1 && !r.won) ++r.replays;
            }
            if (!r.won) break;
        }
        return road;
    }
};

TEST_P(ChapterOneRoad, TheOpeningFallsAtOnceAndNoStageNeedsMoreThanTwoReplays) {
    const int64_t leader = GetParam();
    std::vector<int> reached(kStages, 0), firstTries(kStages, 0), mostReplays(kStages, 0);
    std::vector<int64_t> lowestLevel(kStages, 0), highestLevel(kStages, 0);
    std::ostringstream stuck;
    for (int n = 0; n < kSeeds; ++n) {
        const int64_t seed = kFirstSeed + 1000 * n;
        enterNewRole("road" + std::to_string(1000 + n), leader);
        followTheGuide();
        if (HasFatalFailure()) return;
        std::vector<StageRecord> road = walk(seed);
        for (size_t s = 0; s < road.size() && road[s].levelMet; ++s) {
            const StageRecord& r = road[s];
            if (reached[s]++ == 0) lowestLevel[s] = r.levelMet;
            lowestLevel[s] = std::min(lowestLevel[s], r.levelMet);
            highestLevel[s] = std::max(highestLevel[s], r.levelMet);
            firstTries[s] += r.firstTry;
            mostReplays[s] = std::max(mostReplays[s], r.replays);
            if (!r.won || r.replays > kMostReplays)
                stuck << "  seed " << seed << ": stage 1-" << s + 1 << (r.won ? " won" : " still lost") << " after "
                      << r.replays << " replays\n";
        }
    }
    // Per stage: the roads that reached it, how many of them won it on the first try, the
    // most replays one needed and the leader levels it was met at.
    std::ostringstream table;
    for (size_t s = 0; s < size_t(kStages); ++s) {
        table << "  1-" << s + 1 << ": reached " << reached[s] << "/" << kSeeds << ", first try " << firstTries[s];
        if (reached[s])
            table << ", most replays " << mostReplays[s] << ", level " << lowestLevel[s] << "-" << highestLevel[s];
        table << "\n";
    }
    EXPECT_TRUE(stuck.str().empty()) << "leader " << leader << ":\n" << stuck.str() << table.str();
    for (size_t s = 0; s < 3; ++s)
        EXPECT_GE(firstTries[s] * 4, kSeeds * 3) << "leader " << leader << ", stage 1-" << s + 1
                                                 << " on the first try:\n" << table.str();
}

INSTANTIATE_TEST_SUITE_P(EachLeader, ChapterOneRoad, testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return "Leader" + std::to_string(info.param); });

}  // namespace
