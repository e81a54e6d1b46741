// The null backend: draws nothing and reads nothing back, but counts draw calls, so
// headless runs and benchmarks of the scene graph pay for no pixels.
#include "engine/Renderer.h"
#include "engine/backend/Backends.h"

namespace engine {
namespace {

class NullBackend final : public Renderer {
public:
    NullBackend(int w, int h) : width_(w), height_(h) {
        viewport_.pixelWidth = w;
        viewport_.pixelHeight = h;
    }
    BackendKind kind() const override { return BackendKind::Null; }
    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    void beginFrame(Color4B) override { drawCalls_ = 0; }
    void drawTriangles(const Texture*, const Vertex*, int, const int*, int) override { ++drawCalls_; }
    void pushClip(const Rect&, bool) override {}
    void popClip() override {}
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }

private:
    int width_, height_;
};

}  // namespace

std::unique_ptr<Renderer> makeNullBackend(int width, int height) {
    return std::make_unique<NullBackend>(width > 0 ? width : 1, height > 0 ? height : 1);
}

}  // namespace engine
