// Frame cost of the real screens: the whole client booted headless against the local
// server (the scripted runner's session, offscreen at 768x1136, the generated art of the
// build folder), a level-12 player logged in, and the home screen, the line-up, the bag
// and the combat-power ranking board opened as a player opens them. For each screen, in
// the same run: one drawn frame in the normal mode (the frame recorded, compared and
// replayed: every iteration asks for a redraw, so each one reaches the pixels) beside the
// same frame drawn directly in the every-frame mode. The normal-mode figure also counts
// how many of 60 frames left alone are drawn (a still screen: ideally none) and how
// many of those redrew only the part that changed.
#include "ScriptRunner.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace engine;

namespace {

const char* kLogin = R"(account bencher secret1 12
until 登录 2
tap-text 请输入账号
type bencher
tap-text 请输入密码
type secret1
tap-text 登录
until 战力: 10
wait 1
)";

// From the home screen to each screen, and back home through the bottom menu.
struct Screen {
    const char* name;
    const char* way;
};
const Screen kScreens[] = {
    {"home", "wait 0.1\n"},
    {"lineup", "tap 331 53\nuntil 个人战力： 3\n"},
    {"bag", "tap 437 53\nuntil 背包 3\nexpect 3/40\n"},
    {"ranking_board", "tap 634 175\nuntil 排行榜 3\ntap 599 868\nuntil 显示服务器战力榜前20名 3\n"},
};
const char* kHome = "tap 119 53\nuntil 战力: 3\nwait 0.5\n";

// The one booted client every screen benchmark shares (booting takes seconds). Never
// torn down: the process ends with the benchmarks, as the Director does.
script::Session* session() {
    static script::Session* s = nullptr;
    static bool failed = false;
    if (!s && !failed) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The build folder's staged res/ with the generated art (other benchmarks point
        // the resources elsewhere).
        engine::Resources::instance().setRoot(HEROGRID_BUILD_DIR);
        script::Options o;
        o.outDir = std::filesystem::temp_directory_path() / ("herogrid-bench-screens-" + std::to_string(::getpid()));
        o.script = "bench-screens";
        s = new script::Session(o);
        if (!s->start(kLogin)) {
            failed = true;
            s = nullptr;
        }
    }
    return s;
}

// Opens the screen, lets it settle, then steps frames as the mode says.
void screenFrames(benchmark::State& state, const Screen& screen, bool normal) {
    script::Session* s = session();
    if (!s || !s->play(kHome) || !s->play(screen.way) || !s->play("wait 1\n")) {
        state.SkipWithError("the screen could not be reached");
        return;
    }
    auto& d = Director::instance();
    d.setDrawEnabled(true);
    d.setRedrawPolicy(normal ? Director::RedrawPolicy::WhenChanged : Director::RedrawPolicy::Always);
    d.requestRedraw();
    s->frame();
    if (normal) {
        uint64_t before = d.framesDrawn(), inPart = d.framesDrawnInPart();
        for (int i = 0; i < 60; ++i) s->frame();
        state.counters["still_frames_drawn_of_60"] = double(d.framesDrawn() - before);
        state.counters["of_them_in_part"] = double(d.framesDrawnInPart() - inPart);
    }
    for (auto _ : state) {
        if (normal) d.requestRedraw();
        s->frame();
    }
    state.counters["draw_calls"] = double(d.renderer()->drawCalls());
    d.setRedrawPolicy(Director::RedrawPolicy::WhenChanged);
    d.setDrawEnabled(false);
}

const bool registered = [] {
    for (const Screen& screen : kScreens) {
        benchmark::RegisterBenchmark((std::string("BM_Screen/") + screen.name + "/normal").c_str(),
                                     [&screen](benchmark::State& st) { screenFrames(st, screen, true); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_Screen/") + screen.name + "/every_frame").c_str(),
                                     [&screen](benchmark::State& st) { screenFrames(st, screen, false); })
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
