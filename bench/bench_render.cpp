// Frame cost of a busy screen: 1,000 sprites (a few shared textures, turning every
// frame) and 100 Chinese labels, updated and drawn through the Director, on the null
// backend (scene-graph cost alone) and on the offscreen software backend (pixels too).
// BM_RenderFrameRawSdl makes the same draws straight through SDL's software renderer
// (SDL_RenderCopyEx for each turned sprite, the labels' textures made once and copied),
// so the offscreen figure over the raw one is what the engine adds.
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace engine;

namespace {

// Builds a 32x32 RGBA texture in the given colour. The pixels are written into a local buffer that
// is gone on return, so the texture cannot rely on it afterwards.
TexturePtr makeTexture(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        // i / 4 is the pixel's index, so this is white for the first two columns and the first two
        // rows only. Byte 264 is pixel 66, column 2 of row 2, the first one in the plain colour.
        bool edge = (i / 4) % 32 < 2 || (i / 4) / 32 < 2;
        px[i] = edge ? 255 : r;
        px[i + 1] = edge ? 255 : g;
        px[i + 2] = edge ? 255 : b;
        // Not fully opaque, so overlapping sprites have to be blended.
        px[i + 3] = 230;
    }
    return Texture::fromRgba(32, 32, px.data(), "bench");
}

// Fills the scene and also hands the sprites back through the parameter, so the caller can turn
// them. Positions, scales, angles and z come from i alone; BM_RenderFrameRawSdl repeats the same
// formulas, so a change here has to be made there too.
std::shared_ptr<Scene> busyScene(std::vector<SpritePtr>& sprites) {
    auto scene = Scene::create();
    TexturePtr textures[] = {makeTexture(200, 60, 60), makeTexture(60, 200, 60), makeTexture(60, 60, 200),
                             makeTexture(200, 200, 60)};
    for (int i = 0; i < 1000; ++i) {
        auto s = Sprite::createWithTexture(textures[i % 4]);
        // Keeps centres within x 20 to 747 and y 20 to 1115, inside the 768x1136 design. Sprite 20
        // gets x = 20 + 740 % 728 = 32.
        s->setPosition(float(20 + (i * 37) % 728), float(20 + (i * 53) % 1096));
        s->setRotation(float(i % 360));
        s->setScale(0.75f + float(i % 5) * 0.125f);
        scene->addChild(s, i % 3);
        sprites.push_back(s);
    }
    for (int i = 0; i < 100; ++i) {
        auto l = Label::create("战力 " + std::to_string(1000 + i * 7), Label::kDefaultFontFile, 20);
        l->enableOutline(Color4B(0, 0, 0, 255), 1);
        // Six columns and 17 rows; label 99 lands at (420, 1064).
        l->setPosition(float(60 + (i % 6) * 120), float(40 + (i / 6) * 64));
        scene->addChild(l, 5);
    }
    return scene;
}

// Runs one backend's benchmark, one Director step per iteration. The Director is reset before and
// after, so no scene carries over between runs.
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
    // The callback holds a reference to the local vector, so the scene must not be stepped after
    // this function returns. At 1/60 s a step it adds half a degree.
    scene->schedule(
        [&sprites](float dt) {
            for (auto& s : sprites) s->setRotation(s->getRotation() + dt * 30);
        },
        0, "spin");
    d.runWithScene(scene);
    // One frame outside the timing, so work done only on the first frame stays out of the figure.
    d.step(1.0f / 60);
    for (auto _ : state) d.step(1.0f / 60);
    // Read before the renderer is dropped below.
    state.counters["draw_calls"] = double(d.renderer()->drawCalls());
    state.SetItemsProcessed(state.iterations());
    d.reset();
    d.setRenderer(nullptr);
    setConsoleLogging(true);
}

void BM_RenderFrameNull(benchmark::State& state) { runFrames(state, Renderer::createNull(768, 1136)); }
void BM_RenderFrameOffscreen(benchmark::State& state) { runFrames(state, Renderer::createOffscreen(768, 1136)); }

// The busy screen's draws done by hand: the same textures, rectangles, angles, tints and
// order (sprites by z, then the labels), on a software renderer over a surface of the
// offscreen backend's format.
void BM_RenderFrameRawSdl(benchmark::State& state) {
    setConsoleLogging(false);
    Resources::instance().setRoot(HEROGRID_SOURCE_DIR);
    constexpr int kW = 768, kH = 1136;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    // Covers both failures: without a surface no renderer is tried, and without a renderer the
    // surface still has to be freed.
    if (!renderer) {
        state.SkipWithError("no software renderer");
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // Makes a texture owned by this renderer from the engine texture's surface; the caller
    // destroys it.
    auto upload = [&](const Texture& t) {
        SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, t.surface());
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
        return tex;
    };
    TexturePtr sources[] = {makeTexture(200, 60, 60), makeTexture(60, 200, 60), makeTexture(60, 60, 200),
                            makeTexture(200, 200, 60)};
    SDL_Texture* textures[4];
    for (int i = 0; i < 4; ++i) textures[i] = upload(*sources[i]);
    struct Item {
        SDL_Texture* texture;
        SDL_FRect dst;
        float angle;
    };
    std::vector<Item> sprites;
    for (int z = 0; z < 3; ++z)
        for (int i = z; i < 1000; i += 3) {
            float scale = 0.75f + float(i % 5) * 0.125f, side = 32 * scale;
            // SDL's y runs down while the scene's runs up, hence the subtraction from kH. Sprite 1
            // has its centre at (57, 1063) and side 28, so its rectangle starts at (43, 1049).
            float x = float(20 + (i * 37) % 728), y = float(kH - (20 + (i * 53) % 1096));
            sprites.push_back({textures[i % 4], {x - side / 2, y - side / 2, side, side}, float(i % 360)});
        }
    std::vector<Item> labels;
    std::vector<LabelPtr> keep;
    for (int i = 0; i < 100; ++i) {
        auto l = Label::create("战力 " + std::to_string(1000 + i * 7), Label::kDefaultFontFile, 20);
        l->enableOutline(Color4B(0, 0, 0, 255), 1);
        keep.push_back(l);
        if (!l->getTexture()) continue;
        float w = l->getTexture()->size().width, h = l->getTexture()->size().height;
        float x = float(60 + (i % 6) * 120), y = float(kH - (40 + (i / 6) * 64));
        // Rounded to whole pixels and kept at the texture's own size, so the copy needs no
        // scaling.
        labels.push_back({upload(*l->getTexture()), {std::round(x - w / 2), std::round(y - h / 2), w, h}, 0});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (auto& s : sprites) {
            // The same half degree a frame as the spin callback in runFrames.
            s.angle += 30.0f / 60;
            SDL_RenderCopyExF(renderer, s.texture, nullptr, &s.dst, s.angle, nullptr, SDL_FLIP_NONE);
        }
        for (auto& l : labels) SDL_RenderCopyF(renderer, l.texture, nullptr, &l.dst);
        // SDL may queue draws; flushing makes their cost fall inside the iteration that issued
        // them.
        SDL_RenderFlush(renderer);
    }
    state.SetItemsProcessed(state.iterations());
    // Textures go before their renderer, which would otherwise free them first, and the renderer
    // before the surface it draws on.
    for (auto* t : textures) SDL_DestroyTexture(t);
    for (auto& l : labels) SDL_DestroyTexture(l.texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    setConsoleLogging(true);
}

}  // namespace

BENCHMARK(BM_RenderFrameNull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameOffscreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameRawSdl)->Unit(benchmark::kMillisecond);
