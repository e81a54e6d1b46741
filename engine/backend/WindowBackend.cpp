// The window backend: a real SDL window with an accelerated renderer where there is
// one and a software renderer otherwise. Frames are drawn into a target texture of
// the window's pixel size (its drawable, which on a high-density screen is larger
// than the window's points) and copied to the screen at the end, so the finished
// frame can still be read back for a screenshot after it was shown.
//
// A software renderer draws into the window's own pixels, which stay between frames:
// after a frame that redrew a part only, only that part is copied over. On X11 those
// pixels are sent to the display as they are rather than through an OpenGL texture:
// a machine that runs the software renderer has no GPU worth the name, and there that
// texture is drawn by a software OpenGL at several times the cost of the frame itself.
#include "engine/Log.h"
#include "engine/backend/Backends.h"
#include "engine/backend/SdlBackend.h"

#include <SDL.h>
#include <cstring>
#include <optional>

namespace engine {
namespace {

class WindowBackend final : public SdlBackend {
public:
    WindowBackend(SDL_Window* window, SDL_Renderer* renderer, bool accelerated)
        : SdlBackend(renderer, accelerated), window_(window) {
        querySize();
        viewport_.pixelWidth = width_;
        viewport_.pixelHeight = height_;
    }
    ~WindowBackend() override {
        if (target_) SDL_DestroyTexture(target_);
        destroyRenderer();
        SDL_DestroyWindow(window_);
    }
    BackendKind kind() const override { return BackendKind::Window; }
    int pixelWidth() const override {
        if (!inFrame_) const_cast<WindowBackend*>(this)->querySize();
        return width_;
    }
    int pixelHeight() const override {
        if (!inFrame_) const_cast<WindowBackend*>(this)->querySize();
        return height_;
    }

    void beginFrame(Color4B clear) override {
        querySize();
        ensureTarget();
        if (target_) SDL_SetRenderTarget(sdl(), target_);
        inFrame_ = true;
        SdlBackend::beginFrame(clear);
    }

    bool beginFrameWithin(Color4B clear, const Rect& canvasRect) override {
        // Only the target texture keeps the last frame: without it, or when it is made
        // anew for a new size, the frame is drawn whole.
        querySize();
        if (targetFailed_ || !target_ || !shown_ || targetW_ != width_ || targetH_ != height_) return false;
        SDL_SetRenderTarget(sdl(), target_);
        inFrame_ = true;
        part_ = toPixels(canvasRect);
        return SdlBackend::beginFrameWithin(clear, canvasRect);
    }

    void endFrame() override {
        inFrame_ = false;
        if (target_) {
            SDL_SetRenderTarget(sdl(), nullptr);
            SDL_RenderSetClipRect(sdl(), nullptr);
            // An accelerated renderer's back buffer holds nothing after a present.
            if (part_ && software()) {
                SDL_Rect r{part_->x, part_->y, part_->w, part_->h};
                SDL_RenderCopy(sdl(), target_, &r, &r);
            } else {
                SDL_RenderCopy(sdl(), target_, nullptr, nullptr);
            }
            part_.reset();
        }
        SDL_RenderPresent(sdl());
        shown_ = true;
    }

    bool readPixels(Image& out) override {
        if (!target_ || !shown_) return false;
        SDL_SetRenderTarget(sdl(), target_);
        inFrame_ = true;
        bool ok = readTarget(out);
        inFrame_ = false;
        SDL_SetRenderTarget(sdl(), nullptr);
        return ok;
    }

private:
    // The renderer's output size is the target's while one is set; ask only between frames.
    void querySize() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(sdl(), &w, &h) == 0 && w > 0 && h > 0) {
            width_ = w;
            height_ = h;
        }
    }

    void ensureTarget() {
        if (targetFailed_) return;
        if (target_ && targetW_ == width_ && targetH_ == height_) return;
        if (target_) SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (!target_) {
            // Still draws, straight to the window; only the read-back is lost.
            targetFailed_ = true;
            log("engine: window renderer has no target textures (", SDL_GetError(), "); screenshots are off");
            return;
        }
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        targetW_ = width_;
        targetH_ = height_;
        shown_ = false;
    }

    SDL_Window* window_;
    SDL_Texture* target_ = nullptr;
    int targetW_ = 0, targetH_ = 0;
    bool targetFailed_ = false;
    bool inFrame_ = false;
    bool shown_ = false;
    std::optional<PixelRect> part_;  // the pixels this frame redrew, when not all
    int width_ = 1, height_ = 1;
};

}  // namespace

std::unique_ptr<Renderer> makeWindowBackend(const std::string& title, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("engine: no video: ", SDL_GetError());
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!window) {
        log("engine: cannot open a window: ", SDL_GetError());
        return nullptr;
    }
    // Only the software renderer draws into the window's pixels; the environment's own
    // setting of the same name wins over this one.
    const char* video = SDL_GetCurrentVideoDriver();
    if (video && std::strcmp(video, "x11") == 0)
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    bool accelerated = true;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        accelerated = false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        log("engine: cannot make a renderer for the window: ", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) accelerated = false;
    log("engine: window renderer ", info.name ? info.name : "?", accelerated ? " (accelerated)" : " (software)");
    return std::make_unique<WindowBackend>(window, renderer, accelerated);
}

}  // namespace engine
