// Frame cost of a busy screen: 1,000 sprites (a few shared textures, turning every
// frame) and 100 Chinese labels, updated and drawn through the Director, on the null
// backend (scene-graph cost alone) and on the offscreen software backend (pixels too).
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

TexturePtr makeTexture(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        bool edge = (i / 4) % 32 < 2 || (i / 4) / 32 < 2;
        px[i] = edge ? 255 : r;
        px[i + 1] = edge ? 255 : g;
        px[i + 2] = edge ? 255 : b;
        px[i + 3] = 230;
    }
    return Texture::fromRgba(32, 32, px.data(), "bench");
}

std::shared_ptr<Scene> busyScene(std::vector<SpritePtr>& sprites) {
    auto scene = Scene::create();
    TexturePtr textures[] = {makeTexture(200, 60, 60), makeTexture(60, 200, 60), makeTexture(60, 60, 200),
                             makeTexture(200, 200, 60)};
    for (int i = 0; i < 1000; ++i) {
        auto s = Sprite::createWithTexture(textures[i % 4]);
        s->setPosition(float(20 + (i * 37) % 728), float(20 + (i * 53) % 1096));
        s->setRotation(float(i % 360));
        s->setScale(0.75f + float(i % 5) * 0.125f);
        scene->addChild(s, i % 3);
        sprites.push_back(s);
    }
    for (int i = 0; i < 100; ++i) {
        auto l = Label::create("战力 " + std::to_string(1000 + i * 7), Label::kDefaultFontFile, 20);
        l->enableOutline(Color4B(0, 0, 0, 255), 1);
        l->setPosition(float(60 + (i % 6) * 120), float(40 + (i / 6) * 64));
        scene->addChild(l, 5);
    }
    return scene;
}

void runFrames(benchmark::State& state, std::unique_ptr<Renderer> renderer) {
    setConsoleLogging(false);
    Resources::instance().setRoot(HEROGRID_SOURCE_DIR);
    auto& d = Director::instance();
    d.reset();
    d.setRenderer(std::move(renderer));
    d.setDesignResolutionSize(Size(768, 1136), ResolutionPolicy::ShowAll);
    d.setDrawEnabled(true);
    std::vector<SpritePtr> sprites;
    auto scene = busyScene(sprites);
    scene->schedule(
        [&sprites](float dt) {
            for (auto& s : sprites) s->setRotation(s->getRotation() + dt * 30);
        },
        0, "spin");
    d.runWithScene(scene);
    d.step(1.0f / 60);
    for (auto _ : state) d.step(1.0f / 60);
    state.counters["draw_calls"] = double(d.renderer()->drawCalls());
    state.SetItemsProcessed(state.iterations());
    d.reset();
    d.setRenderer(nullptr);
    setConsoleLogging(true);
}

void BM_RenderFrameNull(benchmark::State& state) { runFrames(state, Renderer::createNull(768, 1136)); }
void BM_RenderFrameOffscreen(benchmark::State& state) { runFrames(state, Renderer::createOffscreen(768, 1136)); }

}  // namespace

BENCHMARK(BM_RenderFrameNull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameOffscreen)->Unit(benchmark::kMillisecond);
