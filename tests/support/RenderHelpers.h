// Helpers for the drawing tests: render a node tree on a fresh offscreen backend and
// read the pixels back, make small image and atlas fixtures in a temporary resource
// root, and capture the log lines a test expects. Pixel checks use the Image the
// backend returns (RGBA, top row first).
#pragma once

#include "engine/Geometry.h"
#include "engine/Renderer.h"
#include "support/LogCapture.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Harness;
class Node;
}

namespace testsupport {

// A 1:1 viewport for a surface `height` pixels high (canvas y up, pixels y down).
engine::Viewport identityViewport(int width, int height);

// Draws `root` (as the Director would draw a scene) on a new offscreen backend.
engine::Image renderToImage(engine::Node& root, int width, int height,
                            engine::Color4B clear = engine::Color4B(0, 0, 0, 255));
// The same on a backend the test keeps (its viewport is left as set).
engine::Image renderWith(engine::Renderer& renderer, engine::Node& root,
                         engine::Color4B clear = engine::Color4B(0, 0, 0, 255));

// The pixel at (x, y) counted from the top left, as a colour.
engine::Color4B pixelAt(const engine::Image& image, int x, int y);
// The pixel under a canvas point for a 1:1 viewport.
engine::Color4B canvasPixel(const engine::Image& image, float x, float y);
// True when every channel is within `tolerance` of the expected colour.
bool near(engine::Color4B actual, engine::Color4B expected, int tolerance = 2);
// Pixels (in a pixel rectangle) for which `test` holds.
int countPixels(const engine::Image& image, const std::function<bool(engine::Color4B)>& test, int x0 = 0,
                int y0 = 0, int x1 = -1, int y1 = -1);

// What `node` draws on the harness's current frame, found by drawing the frame with the
// node and again without it (no time passes in between): the pixels that differ inside a
// canvas rectangle (the node's own box when none is given) and outside it.
struct NodeFootprint {
    int inside = 0;
    int outside = 0;
    engine::Image with;     // the frame as shown
    engine::Image without;  // the same frame with the node hidden
};
NodeFootprint footprintOf(engine::Harness& harness, engine::Node& node, const engine::Rect* canvasBox = nullptr);

// An image file of `width` x `height` painted by `paint(x, y)` (y from the top).
bool writeImage(const std::filesystem::path& file, int width, int height,
                const std::function<engine::Color4B(int, int)>& paint);

// The engine tests reach the one log capture of the test support by this name.
using LogCapture = herogrid::test::LogCapture;

// A temporary folder with a res/ folder that Resources uses as its root while alive;
// every cache and the once-only log keys start empty.
class TempResourceRoot {
public:
    TempResourceRoot();
    ~TempResourceRoot();
    TempResourceRoot(const TempResourceRoot&) = delete;
    TempResourceRoot& operator=(const TempResourceRoot&) = delete;
    const std::filesystem::path& dir() const { return dir_; }
    // The absolute path of a resource name, its folders made.
    std::filesystem::path path(const std::string& name) const;
    void writeText(const std::string& name, const std::string& content) const;

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

}  // namespace testsupport
