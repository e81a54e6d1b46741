// Cost of one touch (began, then ended) dispatched through 500 listeners: 450 on nodes
// of the scene graph, which must be put in drawing order for every touch, and 50 with
// fixed priorities. No listener swallows, so every one of them is asked.
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/testing/Harness.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

static void BM_TouchDispatch500Listeners(benchmark::State& state) {
    setConsoleLogging(false);
    Harness h;
    auto scene = Scene::create();
    h.run(scene);
    auto& d = Director::instance().getTouchDispatcher();
    int asked = 0;
    std::vector<NodePtr> nodes;
    for (int i = 0; i < 450; ++i) {
        auto n = Node::create();
        // A tree of depth three, as screens are built.
        if (i % 9 == 0 || nodes.empty()) scene->addChild(n, i % 7);
        else nodes[size_t(i - i % 9)]->addChild(n, i % 3);
        nodes.push_back(n);
        auto l = std::make_shared<TouchListener>();
        l->onBegan = [&asked](Touch&) {
            ++asked;
            return TouchBegan::claimOnly();
        };
        l->onEnded = [](Touch&) { return false; };
        d.addListener(l, n.get());
    }
    for (int i = 0; i < 50; ++i) {
        auto l = std::make_shared<TouchListener>();
        l->onBegan = [&asked](Touch&) {
            ++asked;
            return TouchBegan::claimOnly();
        };
        d.addFixedListener(l, i % 2 ? -1 - i : 1 + i);
    }
    for (auto _ : state) {
        d.began(Vec2(100, 100));
        d.ended(Vec2(100, 100));
    }
    benchmark::DoNotOptimize(asked);
    state.counters["listeners_asked_per_touch"] = double(asked) / double(state.iterations());
    setConsoleLogging(true);
}
BENCHMARK(BM_TouchDispatch500Listeners)->Unit(benchmark::kMicrosecond);
