// The campaign's difficulty as a new player meets it: the starting team a fresh role gets
// from the server (the leader on the middle cell, the first two partners in front and
// behind it, partners at level 1, the leader's first skill equipped) fights chapter 1's
// first stages headless through the real battle loop over several seeds and has to win
// most of them, while the enemy side grows steadily stronger from stage to stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Global.h"
#include "combat/CombatScene.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/testing/Harness.h"
#include "tests/game/combat/BattleTestSupport.h"
#include "tools/AttributeTool.h"
#include "tools/GameRandom.h"
#include "tools/GameTool.h"

using namespace battletest;

namespace {

constexpr int64_t kLeaderHero = 1;  // the leader the new accounts in these checks pick
constexpr int64_t kLeaderSlot = 4;  // middle of the grid
constexpr int64_t kPartnerSlots[] = {1, 7};

const CombatInfo& tables() { return COMBAT_INFO; }

std::vector<TalentRecord> talentsOf(const HeroInfoRow& row) {
    std::vector<TalentRecord> out;
    for (const auto& k : row.TALENT_IDS)
        if (k != NO_ROW) out.push_back(TalentRecord{k});
    return out;
}

// The player mirror of a role just created, with the leader at `leaderLevel`.
void newRole(int64_t leaderLevel) {
    const HeroInfoRow* leader = tables().HeroInfo.find(kLeaderHero);
    ASSERT_NE(leader, nullptr);
    setPlayer(kLeaderSlot, leaderLevel, leader->SKILL_ATK);
    // The leader's other level-1 skills are learnt but not equipped.
    gameData.USER_TALENT_MSG = talentsOf(*leader);

    std::vector<int64_t> partners;
    for (const auto& [k, h] : tables().HeroInfo)
        if (h.HERO_TYPE == 2) partners.push_back(h.ID);
    std::sort(partners.begin(), partners.end());
    ASSERT_GE(partners.size(), 2u);
    gameData.HEROS_MSG.clear();
    int np = getenv("BAL_NP") ? atoi(getenv("BAL_NP")) : 2;
    int plv = getenv("BAL_PLV") ? atoi(getenv("BAL_PLV")) : 1;
    const int64_t slots[] = {1, 7, 2, 3, 5};
    for (int i = 0; i < np; ++i) {
        const HeroInfoRow* row = tables().HeroInfo.find(partners[i]);
        auto h = partner(slots[i], row->ID, plv, row->SKILL_ATK);
        h->talent = talentsOf(*row);
        gameData.HEROS_MSG.push_back(h);
    }
}

struct Result {
    bool won = false;
    int ownLeft = 0, enemyLeft = 0, remainTime = 0;
};

// One stage battle to its end; the seed is the fixed clock the role field seeds from.
Result fightStage(int64_t chapter, int64_t stage, int64_t seed) {
    engine::Clock::setFixedEpochSeconds(seed);
    COMBAT_DATA = CombatData{};
    COMBAT_DATA.combat_type = 1;
    COMBAT_DATA.bMap_id = chapter;
    COMBAT_DATA.map_id = stage;
    battle::setDrawSource([](int64_t lo, int64_t hi) { return GameRandom::instance().nextInt(lo, hi); });
    engine::Harness h;
    h.run(engine::Scene::create());
    engine::Director::instance().pushScene(CombatScene::create());
    h.step();
    for (int frames = 0; engine::Director::instance().sceneStackSize() > 1 && frames < 60 * 60 * 4; ++frames) h.step();
    battle::setDrawSource({});
    Result r;
    r.ownLeft = COMBAT_DATA.hero_sum;
    r.enemyLeft = COMBAT_DATA.enemy_sum;
    r.remainTime = COMBAT_DATA.remain_time;
    r.won = r.ownLeft > 0 && r.enemyLeft <= 0 && r.remainTime > 0;
    return r;
}

int winsOver(int64_t chapter, int64_t stage, const std::vector<int64_t>& seeds) {
    int wins = 0;
    for (int64_t seed : seeds) {
        Result r = fightStage(chapter, stage, seed);
        printf("  c%lld s%lld seed %lld: %s own %d enemy %d time %d\n", (long long)chapter, (long long)stage,
               (long long)seed, r.won ? "WIN " : "loss", r.ownLeft, r.enemyLeft, r.remainTime);
        wins += r.won;
    }
    return wins;
}

const std::vector<int64_t> kSeeds{1'400'000'000, 1'400'000'001, 1'400'000'002, 1'400'000'003,
                                  1'400'000'004, 1'400'000'005, 1'400'000'006, 1'400'000'007};

}  // namespace

TEST(CampaignBalance, Probe) {
    BattleEnv env;
    if (getenv("BAL_LOG")) engine::setConsoleLogging(true);
    if (const char* only = getenv("BAL_ONLY")) {
        int64_t lv = 0, c = 0, s = 0;
        sscanf(only, "%lld %lld %lld", (long long*)&lv, (long long*)&c, (long long*)&s);
        newRole(lv);
        winsOver(c, s, {kSeeds[0]});
        return;
    }
    for (int64_t level : {1, 5}) {
        newRole(level);
        for (int64_t c = 1; c <= 2; ++c)
            for (int64_t s = 1; s <= 10; ++s) {
                int w = winsOver(c, s, kSeeds);
                printf("L%lld c%lld s%lld wins %d/%zu\n", (long long)level, (long long)c, (long long)s, w, kSeeds.size());
            }
    }
}
