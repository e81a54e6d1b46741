// The campaign's difficulty as a new player meets it. A fresh role gets the leader on the
// middle cell, the first partner in front of it and the second in the reserve (partners
// at level 1, the leader's first skill equipped); the novice guide then buys three more
// for the grid before any stage. That team fights chapter 1's opening stage on the
// battle model, as the battle loop fights it, over several seeds and has to win most of
// them, but not the chapter's end nor the next chapter's opening, while the enemy side
// grows steadily stronger from stage to stage. How the team grows through chapter 1 on
// the experience, gold and pieces the local server pays is the chapter's road (scenario
// tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "WholeBattles.h"
#include "engine/Time.h"
#include "rules/BattleLineups.h"
#include "rules/Derivation.h"
#include "rules/GameRandom.h"
#include "rules/HeadlessBattle.h"

using namespace rulestest;

namespace {

constexpr int64_t kLeaderHero = 1;  // the leader the new accounts in these checks pick
constexpr int64_t kLeaderSlot = 4;  // middle of the grid
constexpr int64_t kStartPartnerSlot = 1;
constexpr int64_t kFirstReserveId = 101;
// The guide buys the partners of roster cells 8 to 10 (the leader is cell 1, the partners
// follow by ascending hero id) and puts them on these slots.
constexpr size_t kGuideBuysFrom = 6;
constexpr int64_t kGuideSlots[] = {2, 9, 3};

enum class Team { Starting, AfterGuide };

const CombatInfo& tables() { return COMBAT_INFO; }

std::vector<TalentRecord> talentsOf(const HeroInfoRow& row) {
    std::vector<TalentRecord> out;
    for (const auto& k : row.TALENT_IDS)
        if (k != NO_ROW) out.push_back(TalentRecord{k});
    return out;
}

// The player mirror of a role just created, or once the guide has filled its grid, with
// the leader at `leaderLevel`.
void newRole(int64_t leaderLevel, Team team) {
    const HeroInfoRow* leader = tables().HeroInfo.find(kLeaderHero);
    ASSERT_NE(leader, nullptr);
    // Only the first of the leader's skills is equipped; the others do not fight.
    setPlayer(kLeaderSlot, leaderLevel, leader->SKILL_ATK);
    gameData.USER_TALENT_MSG = talentsOf(*leader);

    std::vector<int64_t> partners;
    for (const auto& [k, h] : tables().HeroInfo)
        if (h.HERO_TYPE == 2) partners.push_back(h.ID);
    std::sort(partners.begin(), partners.end());
    ASSERT_GE(partners.size(), kGuideBuysFrom + std::size(kGuideSlots));
    gameData.HEROS_MSG.clear();
    auto own = [&](size_t index, int64_t place) {
        const HeroInfoRow* row = tables().HeroInfo.find(partners[index]);
        auto h = partner(place, row->ID, 1, row->SKILL_ATK);
        h->talent = talentsOf(*row);
        gameData.HEROS_MSG.push_back(h);
    };
    own(0, kStartPartnerSlot);
    own(1, kFirstReserveId);
    if (team == Team::AfterGuide)
        for (size_t i = 0; i < std::size(kGuideSlots); ++i) own(kGuideBuysFrom + i, kGuideSlots[i]);
}

struct Result {
    bool won = false;
    int ownLeft = 0, enemyLeft = 0, remainTime = 0;
};

void startStage(int64_t chapter, int64_t stage) {
    COMBAT_DATA = CombatData{};
    COMBAT_DATA.combat_type = 1;
    COMBAT_DATA.bMap_id = chapter;
    COMBAT_DATA.map_id = stage;
}

// One stage battle to its end; the seed is the fixed clock the role field seeds from.
Result fightStage(int64_t chapter, int64_t stage, int64_t seed) {
    engine::Clock::setFixedEpochSeconds(seed);
    startStage(chapter, stage);
    battle::setDrawSource([](int64_t lo, int64_t hi) { return GameRandom::instance().nextInt(lo, hi); });
    battle::HeadlessBattle battle;
    battle.load();
    // Three minutes of battle time and some room for the end.
    battle.fight(1.0f / 60.0f, 60 * 60 * 4);
    battle::setDrawSource({});
    const battle::BattleState& s = battle.state();
    Result r;
    r.ownLeft = s.hero_sum;
    r.enemyLeft = s.enemy_sum;
    r.remainTime = s.remain_time;
    r.won = r.ownLeft > 0 && r.enemyLeft <= 0 && r.remainTime > 0;
    return r;
}

const std::vector<int64_t> kSeeds{1'400'000'000, 1'400'000'001, 1'400'000'002, 1'400'000'003,
                                  1'400'000'004, 1'400'000'005, 1'400'000'006, 1'400'000'007};

int winsOver(int64_t chapter, int64_t stage) {
    int wins = 0;
    for (int64_t seed : kSeeds) wins += fightStage(chapter, stage, seed).won;
    return wins;
}

// The combat power of a stage's enemy side, its stage additions included.
int64_t enemyPower(int64_t chapter, int64_t stage) {
    startStage(chapter, stage);
    return attributes::getSumCombatNumber(lineup::enemyLineup(nullptr), true);
}

struct TeamCase {
    int64_t leaderLevel;
};

class StartingTeam : public ::testing::TestWithParam<TeamCase> {};

}  // namespace

// A player meets stage 1 with the guide behind him, its three partners on the grid: at
// level 1 and at level 5 that team clears the first stage on most seeds, and walks
// through neither the rest of the chapter nor the next chapter's opening.
TEST_P(StartingTeam, WinsTheOpeningStageButNotTheChapterEnd) {
    BattleWorld world;
    newRole(GetParam().leaderLevel, Team::AfterGuide);
    const int seeds = int(kSeeds.size());
    EXPECT_GE(winsOver(1, 1), seeds * 3 / 4) << "chapter 1, stage 1";
    EXPECT_EQ(winsOver(1, 10), 0) << "chapter 1, stage 10";
    EXPECT_EQ(winsOver(2, 1), 0) << "chapter 2, stage 1";
}

INSTANTIATE_TEST_SUITE_P(CampaignBalance, StartingTeam, ::testing::Values(TeamCase{1}, TeamCase{5}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.leaderLevel); });

// Enemy strength climbs through the five chapters: every stage is stronger than the same
// stage of the chapter before; within the campaign no stage more than doubles the one
// before it, and none drops far below it (a chapter's boss stage may stand a little
// above the next chapter's opening).
TEST(CampaignBalance, EnemyPowerRisesSmoothly) {
    BattleWorld world;
    int64_t previous = 0;
    std::vector<int64_t> lastChapter(10, 0);
    for (int64_t chapter = 1; chapter <= 5; ++chapter)
        for (int64_t stage = 1; stage <= 10; ++stage) {
            int64_t power = enemyPower(chapter, stage);
            std::string where = "chapter " + std::to_string(chapter) + ", stage " + std::to_string(stage);
            EXPECT_GT(power, lastChapter[size_t(stage - 1)]) << where;
            if (previous > 0) {
                EXPECT_LE(power, previous * 2) << where << " jumps from " << previous << " to " << power;
                EXPECT_GE(power * 10, previous * 9) << where << " drops from " << previous << " to " << power;
            }
            if (chapter == 1 && stage > 1) {
                EXPECT_GT(power, previous) << where << " is no harder than the stage before";
            }
            lastChapter[size_t(stage - 1)] = power;
            previous = power;
        }
}
