/*
 * Scores a finished battle and carries its confirmed result into the player mirror. The ids of the
 * fight are copied when it ends, `resultReportOf` picks the row for its combat type, and that
 * row's functions build the message from those ids. When the reply arrives, `accepted` checks it
 * before calling the functions that change `gameData.USER_MSG`, then hands back the panel's
 * arguments. With no `USER_MSG` the mirror changes are skipped.
 */
#include "rules/BattleResult.h"

#include <algorithm>
#include <cmath>

#include "arenaprotocol.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "net/Refusal.h"
#include "rules/Campaign.h"
#include "rules/RuleEvents.h"

namespace battleresult {
namespace {

constexpr int kRatingBase = 1200;
constexpr int64_t kChapters = campaign::kChapters;
constexpr int64_t kStages = campaign::kStagesPerChapter;
constexpr int64_t kTopClimbPosition = campaign::kTopClimbPosition;
// Upper limit for a challenge count taken from a reply; a larger figure is treated as unusable.
constexpr int64_t kMaxCount = 100000;

}  // namespace

// Dividing as a double and flooring keeps times above the base negative: 1201 left gives -1, where
// integer division would give 0. 750 left gives 45.
int timeFigure(int remainTime) { return int(std::floor(double(kRatingBase - remainTime) / 10.0)); }

// Both tests must hold for a grade. With nobody lost, 741 or more left gives three stars (459 / 10
// floors to 45) and 591 or more gives two. A third lost hero means one star however fast the win
// was.
int rateStars(int remainTime, int heroSum, int allHeroSum) {
    if (remainTime <= 0 || heroSum <= 0) return 0;
    int lost = allHeroSum - heroSum;
    int t = timeFigure(remainTime);
    if (lost <= 0 && t <= 45) return 3;
    if (lost <= 2 && t <= 60) return 2;
    return 1;
}

bool refused(const engine::Value::List& values, size_t recordIndex) {
    if (values.empty() || isRefusal(values)) return true;
    return recordIndex >= values.size() || !values[recordIndex].isMap();
}

// Replaying an earlier stage changes only its attempts and best stars. Winning stage 10 of chapter
// 2 while it is the current chapter moves progress to chapter 3, stage 1.
void recordStageWin(int64_t chapter, int64_t stage, int stars) {
    if (!gameData.USER_MSG) return;
    CampaignProgress& m = gameData.USER_MSG->mMapData;
    int64_t& times = m.times[chapter][stage];
    times = std::max<int64_t>(0, times - 1);
    int64_t& best = m.star[chapter][stage];
    if (stars > best) best = stars;
    if (stage == kStages && chapter == m.bigMapId) {
        m.smallMapId = 1;
        m.bigMapId += 1;
        // After the last chapter, progress is pinned to chapter 5, stage 10, so winning that stage
        // again lands on the same place.
        if (m.bigMapId > kChapters) {
            m.bigMapId = kChapters;
            m.smallMapId = kStages;
        }
        ruleevents::raise("big_map_updata");
    } else if (chapter == m.bigMapId && stage == m.smallMapId) {
        m.smallMapId += 1;
    }
    ruleevents::raise("small_map_updata");
}

bool recordChallengeWin(const engine::Value::List& values) {
    if (values.size() < 3) return false;
    auto best = values[0].toInt(), current = values[1].toInt(), left = values[2].toInt();
    auto inClimb = [](const std::optional<int64_t>& n) { return n && *n >= 1 && *n <= kTopClimbPosition; };
    // All three figures are checked before the first write, so a bad one cannot leave the climb
    // half updated. Positions run from 1 to 16, the last meaning the climb is done.
    if (!inClimb(best) || !inClimb(current) || !left || *left < 0 || *left > kMaxCount) {
        engine::log("battle: challenge result without its level figures; dropped");
        return false;
    }
    if (gameData.USER_MSG) {
        gameData.USER_MSG->mCurMaxTiaoZhanID = *best;
        gameData.USER_MSG->mCurTiaoZhanID = *current;
        gameData.USER_MSG->mTiaoZhan = *left;
    }
    ruleevents::raise("DekaronLayer_updataUi");
    return true;
}

void recordArenaChallengesLeft(const engine::Value& left) {
    auto n = left.toInt();
    if (!n || *n < 0 || *n > kMaxCount) {
        engine::log("battle: arena result without a usable challenge count; the count stays");
        return;
    }
    if (gameData.USER_MSG) gameData.USER_MSG->mPvpDekaronNum = *n;
}

void useArenaChallenge() {
    if (!gameData.USER_MSG) return;
    int64_t& left = gameData.USER_MSG->mPvpDekaronNum;
    left = std::max<int64_t>(0, left - 1);
}

void useUnionAttempt(int64_t dungeon) {
    if (!gameData.USER_MSG) return;
    int64_t& left = gameData.USER_MSG->unionGkTimes[dungeon];
    left = std::max<int64_t>(0, left - 1);
}

FoughtBattle FoughtBattle::current() { return of(COMBAT_DATA); }

FoughtBattle FoughtBattle::of(const CombatData& settings) {
    // Filled by position, so the order must follow the struct's fields: they share one type, and a
    // swapped pair would still compile.
    return {settings.bMap_id, settings.map_id, settings.tiaozhan_id, settings.pvp_rank, settings.union_map_id};
}

namespace {

using engine::Value;
using List = engine::Value::List;

// The reward record at `index` with the stars the panel shows.
List rewardWithStars(const List& reply, size_t index, int stars) {
    // The caller must have passed the reply through `refused` with the same index, since neither
    // the bounds nor the map type is checked here.
    Value reward = reply[index];
    reward.set("star", Value(stars));
    return {reward};
}

const ResultReport kReports[] = {
    {CombatType::Pve, MSG_ID::protoCombatFinish, Link::Game,
     [](const FoughtBattle& b, int stars) -> List {
         // The first value is the stage's running index: chapter 3, stage 4 gives 2 * 10 + 4 = 24.
         return {Value((b.chapter - 1) * kStages + b.stage), Value(b.chapter), Value(b.stage), Value(stars)};
     },
     nullptr, nullptr,
     [](const FoughtBattle& b, int stars, const List& reply) -> std::optional<List> {
         if (refused(reply, 0)) return std::nullopt;
         List panel = rewardWithStars(reply, 0, stars);
         recordStageWin(b.chapter, b.stage, stars);
         return panel;
     },
     nullptr, "src.combatFinish.PveFinishLayer"},
    {CombatType::SpecialPve, MSG_ID::protoTiaoZhan, Link::Game,
     [](const FoughtBattle& b, int) -> List { return {Value(b.challenge)}; },
     nullptr, nullptr,
     [](const FoughtBattle&, int, const List& reply) -> std::optional<List> {
         // The record sits at 3, behind the three climb figures. It is checked first because
         // `recordChallengeWin` writes the mirror, and a reply without its record must change
         // nothing.
         if (refused(reply, 3) || !recordChallengeWin(reply)) return std::nullopt;
         // A passed challenge always shows three stars.
         return rewardWithStars(reply, 3, 3);
     },
     nullptr, "src.combatFinish.SpPveFinishLayer"},
    {CombatType::Pvp, MSG_ID::protoResult, Link::Center,
     [](const FoughtBattle& b, int) -> List { return {Value(b.pvpRank), Value(true)}; },
     [](const FoughtBattle& b) -> List { return {Value(b.pvpRank), Value(false)}; },
     // A lost fight has no reply to carry the count: the server spends one all the same.
     [](const FoughtBattle&) { useArenaChallenge(); },
     [](const FoughtBattle&, int, const List& reply) -> std::optional<List> {
         if (refused(reply, 1)) return std::nullopt;
         // An unusable count does not reject the win: the panel still gets its record from index
         // 1.
         recordArenaChallengesLeft(reply[0]);
         return List{reply[1]};
     },
     "PvpLayer_updata", "src.combatFinish.PvpFinishLayer"},
    {CombatType::UnionPve, MSG_ID::protoUnionFight, Link::Game,
     [](const FoughtBattle& b, int stars) -> List { return {Value(b.dungeon), Value(stars)}; },
     [](const FoughtBattle& b) -> List { return {Value(b.dungeon), Value(0)}; },
     [](const FoughtBattle& b) { useUnionAttempt(b.dungeon); },
     [](const FoughtBattle& b, int, const List& reply) -> std::optional<List> {
         // The dungeon's reply carries nothing; only a single false is a refusal.
         if (isRefusal(reply)) return std::nullopt;
         useUnionAttempt(b.dungeon);
         // An empty list still means accepted, with no arguments for the panel; only nullopt means
         // refused.
         return List{};
     },
     nullptr, "src.combatFinish.UnionPveFinishLayer"},
};

}  // namespace

// The pointer leads into a constant static table, so a reply callback may hold it for as long as
// it needs.
const ResultReport* resultReportOf(int combatType) {
    for (const ResultReport& r : kReports)
        if (r.combatType == combatType) return &r;
    return nullptr;
}

}  // namespace battleresult
