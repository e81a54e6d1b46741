/*
 * Renders node trees to images, inspects their pixels, and prepares image files and resource
 * folders for tests. renderToImage sets up an offscreen renderer and passes it to renderWith; the
 * colour helpers then read the result through pixelAt. TempResourceRoot redirects the shared
 * Resources root while it lives, so two of them must end in reverse order of creation.
 */
#include "support/RenderHelpers.h"
#include "support/TempDir.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/testing/Harness.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using namespace engine;

namespace testsupport {

Viewport identityViewport(int width, int height) {
    Viewport v;
    v.pixelWidth = width;
    v.pixelHeight = height;
    return v;
}

Image renderWith(Renderer& renderer, Node& root, Color4B clear) {
    renderer.beginFrame(clear);
    root.visit(renderer, Affine::identity(), DrawState{});
    renderer.endFrame();
    Image image;
    renderer.readPixels(image);
    return image;
}

Image renderToImage(Node& root, int width, int height, Color4B clear) {
    auto renderer = Renderer::createOffscreen(width, height);
    // Without an offscreen renderer the caller gets a default Image, so check for that before
    // reading pixels.
    if (!renderer) return Image{};
    renderer->setViewport(identityViewport(width, height));
    return renderWith(*renderer, root, clear);
}

Color4B pixelAt(const Image& image, int x, int y) {
    // Red sits in the top byte and alpha in the lowest: 0xFF8000FF becomes (255, 128, 0, 255).
    uint32_t p = image.pixel(x, y);
    return Color4B(uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
}

Color4B canvasPixel(const Image& image, float x, float y) {
    // Flips the upward canvas y into a row counted from the top: at height 100, y 0.5 reads row 99
    // and y 99 reads row 0.
    return pixelAt(image, int(x), image.height - 1 - int(y));
}

bool near(Color4B a, Color4B e, int tolerance) {
    // The tolerance is inclusive and applies to each channel alone: with 2, 100 matches 102 but
    // not 103.
    return std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance && std::abs(a.b - e.b) <= tolerance &&
           std::abs(a.a - e.a) <= tolerance;
}

int countPixels(const Image& image, const std::function<bool(Color4B)>& test, int x0, int y0, int x1, int y1) {
    // A negative end means the image edge. Ends are exclusive and clamped, so x from -3 to 20 on a
    // width of 10 covers columns 0 to 9.
    if (x1 < 0) x1 = image.width;
    if (y1 < 0) y1 = image.height;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, image.width); ++x)
            if (test(pixelAt(image, x, y))) ++n;
    return n;
}

// Captures one frame with the node shown and one with it hidden, then sorts the differing pixels
// by whether they lie in the box. The node's own visibility flag is put back before any return.
NodeFootprint footprintOf(Harness& harness, Node& node, const Rect* canvasBox) {
    NodeFootprint f;
    const Rect box = canvasBox ? *canvasBox : node.getWorldBoundingBox();
    const bool wasVisible = node.isVisible();
    node.setVisible(true);
    bool drawn = harness.captureFrame(f.with);
    node.setVisible(false);
    // The capture stands before `&&` so that it runs even when the first one failed.
    drawn = harness.captureFrame(f.without) && drawn;
    node.setVisible(wasVisible);
    if (!drawn || f.with.width != f.without.width || f.with.height != f.without.height) return f;
    // Canvas and frame are 1:1 here; the canvas y runs up, the pixel rows down.
    for (int y = 0; y < f.with.height; ++y)
        for (int x = 0; x < f.with.width; ++x) {
            // A pixel the node paints in exactly the colour behind it does not count as drawn.
            if (f.with.pixel(x, y) == f.without.pixel(x, y)) continue;
            // Tests the pixel's centre: at height 100, pixel (0, 99) maps to canvas (0.5, 0.5).
            Vec2 canvas(float(x) + 0.5f, float(f.with.height - 1 - y) + 0.5f);
            (box.containsPoint(canvas) ? f.inside : f.outside)++;
        }
    return f;
}

bool writeImage(const fs::path& file, int width, int height, const std::function<Color4B(int, int)>& paint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < height; ++y) {
        // Rows are found by pitch, which may exceed width * 4 through padding.
        auto* row = static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < width; ++x) {
            Color4B c = paint(x, y);
            row[x * 4] = c.r;
            row[x * 4 + 1] = c.g;
            row[x * 4 + 2] = c.b;
            row[x * 4 + 3] = c.a;
        }
    }
    std::error_code ec;
    // The error is not checked here; if the folder is missing, the save below fails and returns
    // false.
    fs::create_directories(file.parent_path(), ec);
    std::string ext = file.extension().string();
    // JPEG is lossy and drops alpha, so compare such colours with a tolerance.
    bool ok = (ext == ".jpg" || ext == ".jpeg") ? IMG_SaveJPG(s, file.c_str(), 95) == 0 : IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

TempResourceRoot::TempResourceRoot() {
    previous_ = Resources::instance().root();
    dir_ = herogrid::test::freshTempDir("resources");
    std::error_code ec;
    fs::create_directories(dir_ / "res", ec);
    Resources::instance().setRoot(dir_);
    resetLogOnce();
}

TempResourceRoot::~TempResourceRoot() {
    // The old root returns before the folder is deleted, so Resources is not left pointing at a
    // removed directory.
    Resources::instance().setRoot(previous_);
    resetLogOnce();
    std::error_code ec;
    // The error-code form reports a failed removal through `ec` rather than throwing from the
    // destructor.
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

fs::path TempResourceRoot::path(const std::string& name) const {
    fs::path p = dir_ / name;
    std::error_code ec;
    // Lets a nested name such as "res/a/b.png" be written straight away.
    fs::create_directories(p.parent_path(), ec);
    return p;
}

void TempResourceRoot::writeText(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
}

}  // namespace testsupport
