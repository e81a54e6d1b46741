// The battle's cost: one whole seeded five-against-five stage battle fought on the battle
// model alone (no scene, no director) and the same battle fast-forwarded as the whole
// battle scene on the null backend (fixed 1/60-second frames, no drawing), reported as
// time per battle and battle ticks per second, and the combat power of a full line-up,
// which the home screen, the router and the guild screens compute on demand. The model
// run refuses to report when its end differs from the scene's.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Global.h"
#include "combat/CombatScene.h"
#include "combat/HeadlessBattle.h"
#include "commonData/CombatData.h"
#include "commonData/GameData.h"
#include "commonData/ImageInfo.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/testing/Harness.h"
#include "manager/CallManger.h"
#include "tools/AttributeTool.h"

namespace {

bool setUpBattleWorld(std::string* error) {
    // The tables are read once per process, though each benchmark here calls this function. The
    // flag is set after both loads succeed, so a failed load is tried again at the next call, and
    // error carries the reason to the caller.
    static bool loaded = false;
    if (!loaded) {
        const std::string dataDir = HEROGRID_SOURCE_DIR "/res/data";
        if (!ImageInfo.load(dataDir, error) || !COMBAT_INFO.load(dataDir, error)) return false;
        loaded = true;
    }
    engine::setConsoleLogging(false);
    engine::Resources::instance().setRoot(HEROGRID_SOURCE_DIR);
    // Created if nobody has set one yet; an existing manager is kept.
    if (!Global::instance().CallManger) Global::instance().CallManger = std::make_shared<CallManger>();
    return true;
}

std::shared_ptr<HeroRecord> partner(int64_t slot, int64_t heroId, const std::string& skill) {
    auto h = std::make_shared<HeroRecord>();
    h->id = slot;
    h->heroid = heroId;
    h->Level = 12;
    h->skills = SkillRecord{skill, 0, false};
    return h;
}

// The leader and four partners against the five enemies of chapter 1, stage 5.
void fiveAgainstFive() {
    // Both globals start from fresh values, so nothing a previous battle wrote into them reaches
    // the next one. The leader takes position 1 and the partners 2, 3, 4 and 7.
    gameData = GameData{};
    PlayerRecord user;
    user.mFraction = 1;
    user.mLevel = 12;
    user.mPos = 1;
    gameData.USER_MSG = user;
    gameData.USER_SKILL_MSG = {SkillRecord{"ID_1", 0, true}};
    gameData.HEROS_MSG = {partner(2, 5, "ID_17"), partner(3, 6, "ID_19"), partner(4, 7, "ID_20"),
                          partner(7, 8, "ID_21")};
    COMBAT_DATA = CombatData{};
    COMBAT_DATA.combat_type = 1;
    COMBAT_DATA.bMap_id = 1;
    COMBAT_DATA.map_id = 5;
}

}  // namespace

// What a finished battle is compared by: the time left and the two sides' sums.
struct BattleEnd {
    int remain = 0, own = 0, enemy = 0;
    bool operator==(const BattleEnd&) const = default;
};

// Fights the battle as a scene and returns its end, as the reference the model run is checked
// against.
BattleEnd sceneEnd() {
    fiveAgainstFive();
    engine::Harness h(engine::BackendKind::Null);
    // An empty scene goes in first, so that the battle is pushed on top of another scene.
    h.run(engine::Scene::create());
    engine::Director::instance().pushScene(CombatScene::create());
    h.step();
    // Stops as soon as the fight is over. The cap of 60 * 60 * 4 = 14400 steps keeps a battle that
    // does not end from hanging the benchmark.
    for (int cap = 60 * 60 * 4; COMBAT_DATA.b_combating && cap > 0; --cap) h.step();
    return {COMBAT_DATA.remain_time, COMBAT_DATA.hero_sum, COMBAT_DATA.enemy_sum};
}

static void BM_WholeBattleOnTheModel(benchmark::State& state) {
    std::string error;
    if (!setUpBattleWorld(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The clock is pinned before both battles, so that anything derived from the time is the same
    // in the two and their ends can be compared.
    engine::Clock::setFixedEpochSeconds(1'400'000'000);
    BattleEnd onScreen = sceneEnd();
    // The scene's battle wrote its outcome into COMBAT_DATA, so the starting state is built again
    // for the model.
    fiveAgainstFive();
    int64_t ticks = 0;
    BattleEnd headless;
    for (auto _ : state) {
        HeadlessBattle battle;
        battle.load();
        battle.fight();
        const battle::BattleState& s = battle.state();
        headless = {s.remain_time, s.hero_sum, s.enemy_sum};
        // A battle counts down from 1800, so the ticks fought are what is gone: with 1200 left,
        // 600 were used.
        ticks += 1800 - s.remain_time;
    }
    // Released before the comparison, so that the early return below does not leave the clock
    // fixed for later benchmarks.
    engine::Clock::clearFixed();
    if (!(headless == onScreen)) {
        state.SkipWithError("the model's battle ends unlike the scene's");
        return;
    }
    state.counters["ticks_per_battle"] = benchmark::Counter(double(ticks) / double(state.iterations()));
    state.counters["ticks_per_s"] = benchmark::Counter(double(ticks), benchmark::Counter::kIsRate);
    state.counters["battles_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeBattleOnTheModel)->Unit(benchmark::kMillisecond);

static void BM_WholeBattleFastForward(benchmark::State& state) {
    std::string error;
    if (!setUpBattleWorld(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Clock::setFixedEpochSeconds(1'400'000'000);
    int64_t ticks = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // The reset is inside the loop because each pass changes the globals; its cost, and that
        // of building the harness, is part of the measured time.
        fiveAgainstFive();
        engine::Harness h(engine::BackendKind::Null);
        h.run(engine::Scene::create());
        engine::Director::instance().pushScene(CombatScene::create());
        h.step();
        int cap = 60 * 60 * 4;
        // Waits until the battle scene has left the stack, not just until the fighting stops as
        // sceneEnd does, so the frames after the last blow count too. The cap again bounds the
        // loop.
        while (engine::Director::instance().sceneStackSize() > 1 && cap-- > 0) {
            h.step();
            ++frames;
        }
        // COMBAT_DATA is global, so the remaining time can still be read after the scene is gone.
        ticks += 1800 - COMBAT_DATA.remain_time;
    }
    engine::Clock::clearFixed();
    state.counters["ticks_per_battle"] = benchmark::Counter(double(ticks) / double(state.iterations()));
    state.counters["ticks_per_s"] = benchmark::Counter(double(ticks), benchmark::Counter::kIsRate);
    state.counters["frames_per_battle"] = benchmark::Counter(double(frames) / double(state.iterations()));
    state.counters["battles_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeBattleFastForward)->Unit(benchmark::kMillisecond);

static void BM_SumCombatNumberOfAFullLineup(benchmark::State& state) {
    std::string error;
    if (!setUpBattleWorld(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    fiveAgainstFive();
    AttributeTool& tool = AttributeTool::shared();
    // The line-up is set once before the loop, and the result is handed to DoNotOptimize so that
    // the compiler cannot drop the call.
    for (auto _ : state) benchmark::DoNotOptimize(tool.getSumCombatNumber());
}
BENCHMARK(BM_SumCombatNumberOfAFullLineup)->Unit(benchmark::kMicrosecond);
