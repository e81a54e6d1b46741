// Loading time of the design data: the image catalogue, the whole design catalogue and
// the sign-in calendar from res/data, as start-up and the sign-in screen load them.
#include <benchmark/benchmark.h>

#include <string>

#include "commonData/ImageInfo.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "commonData/combatInfo/SignInInfo.h"

static void BM_LoadAllDesignTables(benchmark::State& state) {
    const std::string dataDir = HEROGRID_SOURCE_DIR "/res/data";
    for (auto _ : state) {
        ImageInfoTable images;
        CombatInfo catalogue;
        SignInInfo signIn;
        std::string error;
        bool ok = images.load(dataDir, &error) && catalogue.load(dataDir, &error) && signIn.load(dataDir, &error);
        if (!ok) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(catalogue.SkillInfo.size());
    }
}
BENCHMARK(BM_LoadAllDesignTables)->Unit(benchmark::kMillisecond);

static void BM_LookUpRowsByKey(benchmark::State& state) {
    CombatInfo catalogue;
    std::string error;
    if (!catalogue.load(HEROGRID_SOURCE_DIR "/res/data", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string keys[] = {"ID_3001", "ID_10001", "ID_99999", "ID_10531"};
    for (auto _ : state) {
        for (const auto& k : keys) benchmark::DoNotOptimize(catalogue.BuffInfo.find(k));
    }
}
BENCHMARK(BM_LookUpRowsByKey);
