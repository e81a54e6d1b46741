/*
 * Turns a finished battle into stars and into changes of `gameData.USER_MSG`. The rating rests on
 * the time figure and the heroes lost. The record functions change the player data first and apply
 * their named events afterwards, so a listener reads the new figures.
 */
#include "combat/BattleResult.h"

#include <algorithm>
#include <cmath>

#include "Global.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "manager/CallManger.h"

namespace battleresult {
namespace {

constexpr int kRatingBase = 1200;
constexpr int kChapters = 5;
constexpr int kStages = 10;

void applyFn(const char* name) {
    if (auto calls = Global::instance().CallManger) calls->applyFn(name, {});
}

}  // namespace

// Floor rounds down below 0 too: 1205 left gives -0.5 and so -1, where an integer division would
// give 0.
int timeFigure(int remainTime) { return int(std::floor(double(kRatingBase - remainTime) / 10.0)); }

int rateStars(int remainTime, int heroSum, int allHeroSum) {
    if (remainTime <= 0 || heroSum <= 0) return 0;
    int lost = allHeroSum - heroSum;
    int t = timeFigure(remainTime);
    // Three stars need no loss and at least 741 left: (1200 - 741) / 10 floors to 45, while 740
    // gives 46 and at best two stars.
    if (lost <= 0 && t <= 45) return 3;
    if (lost <= 2 && t <= 60) return 2;
    return 1;
}

bool refused(const engine::Value::List& values, size_t recordIndex) {
    if (values.empty()) return true;
    if (values.size() == 1 && values[0].isBool() && !values[0].asBool()) return true;
    return recordIndex >= values.size() || !values[recordIndex].isMap();
}

void recordStageWin(int64_t chapter, int64_t stage, int stars) {
    if (!gameData.USER_MSG) return;
    CampaignProgress& m = gameData.USER_MSG->mMapData;
    int64_t& times = m.times[chapter][stage];
    times = std::max<int64_t>(0, times - 1);
    int64_t& best = m.star[chapter][stage];
    if (stars > best) best = stars;
    // Winning stage 10 of chapter 3 while it is the current one opens chapter 4, stage 1. In
    // chapter 5 the step to 6 is taken back and progress rests at stage 10.
    if (stage == kStages && chapter == m.bigMapId) {
        m.smallMapId = 1;
        m.bigMapId += 1;
        if (m.bigMapId > kChapters) {
            m.bigMapId = kChapters;
            m.smallMapId = kStages;
        }
        applyFn("big_map_updata");
    } else if (chapter == m.bigMapId && stage == m.smallMapId) {
        m.smallMapId += 1;
    }
    applyFn("small_map_updata");
}

bool recordChallengeWin(const engine::Value::List& values) {
    if (values.size() < 3) return false;
    auto best = values[0].toInt(), current = values[1].toInt(), left = values[2].toInt();
    // All three figures are checked before one is stored, so a bad reply leaves the old ones
    // whole.
    if (!best || !current || !left) {
        engine::log("battle: challenge result without its level figures; dropped");
        return false;
    }
    if (gameData.USER_MSG) {
        gameData.USER_MSG->mCurMaxTiaoZhanID = *best;
        gameData.USER_MSG->mCurTiaoZhanID = *current;
        gameData.USER_MSG->mTiaoZhan = *left;
    }
    applyFn("DekaronLayer_updataUi");
    return true;
}

void useUnionAttempt(int64_t dungeon) {
    if (!gameData.USER_MSG) return;
    int64_t& left = gameData.USER_MSG->unionGkTimes[dungeon];
    left = std::max<int64_t>(0, left - 1);
}

}  // namespace battleresult
