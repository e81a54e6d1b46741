// The offscreen backend: a software SDL renderer over a memory surface. It needs no
// display and no SDL video initialisation, and the same scene gives the same pixels
// on every run, so tests and screenshots use it.
#include "engine/Log.h"
#include "engine/backend/Backends.h"
#include "engine/backend/SdlBackend.h"

#include <SDL.h>

namespace engine {
namespace {

class OffscreenBackend final : public SdlBackend {
public:
    OffscreenBackend(SDL_Surface* surface, SDL_Renderer* renderer)
        : SdlBackend(renderer, false), surface_(surface) {
        viewport_.pixelWidth = surface->w;
        viewport_.pixelHeight = surface->h;
    }
    ~OffscreenBackend() override {
        destroyRenderer();
        SDL_FreeSurface(surface_);
    }
    BackendKind kind() const override { return BackendKind::Offscreen; }
    int pixelWidth() const override { return surface_->w; }
    int pixelHeight() const override { return surface_->h; }
    void endFrame() override { SDL_RenderFlush(sdl()); }
    bool readPixels(Image& out) override { return readTarget(out); }

private:
    SDL_Surface* surface_;
};

}  // namespace

std::unique_ptr<Renderer> makeOffscreenBackend(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("engine: offscreen surface of ", width, "x", height, " pixels refused");
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log("engine: cannot make an offscreen surface: ", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        log("engine: cannot make a software renderer: ", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<OffscreenBackend>(surface, renderer);
}

}  // namespace engine
