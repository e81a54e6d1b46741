// A long list being scrolled: a list view of 60, 600 or 6,000 rows (a nine-slice plate,
// an icon sprite, two labels and a button each) dragged by the finger, one frame per
// iteration, updated and drawn through the Director, on the null backend (scene graph,
// touch and layout cost) and on the offscreen software backend (pixels too). The
// three sizes side by side show what rows out of sight cost: ideally nothing.
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Scale9Sprite.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kFramesPerDrag = 120;

TexturePtr iconTexture() {
    std::vector<uint8_t> px(64 * 64 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = 60;
        px[i + 1] = 130;
        px[i + 2] = 200;
        px[i + 3] = 255;
    }
    return Texture::fromRgba(64, 64, px.data(), "bench-icon");
}

std::shared_ptr<Scene> listScene(ListViewPtr& list, int rows) {
    auto scene = Scene::create();
    list = ListView::create(Size(560, 800));
    list->setPosition(104, 168);
    list->setItemsMargin(8);
    TexturePtr icon = iconTexture();
    for (int i = 0; i < rows; ++i) {
        auto row = Scale9Sprite::create("res/image/conmmon_dian9bantoudiban1.png", Size(540, 100));
        auto s = Sprite::createWithTexture(icon);
        s->setPosition(60, 50);
        row->addChild(s);
        auto name = Label::create("第" + std::to_string(i + 1) + "名 暗影游侠", Label::kDefaultFontFile, 24);
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(110, 66);
        row->addChild(name);
        auto power = Label::create("战力 " + std::to_string(100000 - i * 37), Label::kDefaultFontFile, 20);
        power->setAnchorPoint(Vec2(0, 0.5f));
        power->setPosition(110, 32);
        row->addChild(power);
        auto button = Button::create("res/image/conmmon_anniu.png", "res/image/conmmon_anniu_2.png");
        button->setTitleText("查看");
        button->setPosition(460, 50);
        row->addChild(button);
        list->pushBackCustomItem(row);
    }
    scene->addChild(list);
    return scene;
}

void scrollFrames(benchmark::State& state, std::unique_ptr<Renderer> renderer) {
    setConsoleLogging(false);
    Resources::instance().setRoot(HEROGRID_SOURCE_DIR);
    auto& d = Director::instance();
    d.reset();
    d.setRenderer(std::move(renderer));
    d.setDesignResolutionSize(Size(768, 1136), ResolutionPolicy::ShowAll);
    d.setDrawEnabled(true);
    ListViewPtr list;
    d.runWithScene(listScene(list, int(state.range(0))));
    d.step(1.0f / 60);
    // Drags of 120 frames, 5 points a frame, alternating up and down so the list never
    // rests against an end; each iteration is one frame of them.
    float direction = 1;
    int frame = 0;
    Vec2 p;
    for (auto _ : state) {
        if (frame == 0) {
            p = Vec2(384, direction > 0 ? 300 : 900);
            d.queueTouch(Director::TouchPhase::Began, p);
        } else if (frame == kFramesPerDrag - 1) {
            d.queueTouch(Director::TouchPhase::Ended, p);
        } else {
            p.y += 5 * direction;
            d.queueTouch(Director::TouchPhase::Moved, p);
        }
        d.step(1.0f / 60);
        if (++frame == kFramesPerDrag) {
            frame = 0;
            direction = -direction;
        }
    }
    state.counters["rows"] = double(state.range(0));
    state.counters["draw_calls_per_frame"] = double(d.renderer()->drawCalls());
    list.reset();
    d.reset();
    d.setRenderer(nullptr);
    setConsoleLogging(true);
}

void BM_ListScrollNull(benchmark::State& state) { scrollFrames(state, Renderer::createNull(768, 1136)); }
void BM_ListScrollOffscreen(benchmark::State& state) { scrollFrames(state, Renderer::createOffscreen(768, 1136)); }

}  // namespace

BENCHMARK(BM_ListScrollNull)->Arg(60)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListScrollOffscreen)->Arg(60)->Arg(600)->Arg(6000)->Unit(benchmark::kMillisecond);
