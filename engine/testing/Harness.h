// Drives the engine headless for tests and the scripted runner: runs a scene, steps
// frames of a fixed dt, touches points or nodes, types into the focused text field,
// reads the texts a player would see and saves the frame as a PNG. It owns the
// Director's backend for its lifetime and resets the Director when it goes away.
#pragma once

#include "engine/Director.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace engine {

struct VisibleText {
    std::string text;
    Rect box;  // canvas rectangle of the node
    const Node* node = nullptr;
};

class Harness {
public:
    // Offscreen draws real pixels (for screenshots); Null draws nothing (fast); Window
    // opens a real window (for measuring on a display), and falls back to Null without one.
    explicit Harness(BackendKind backend = BackendKind::Null, Size frame = Size(768, 1136),
                     ResolutionPolicy policy = ResolutionPolicy::NoBorder);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    static constexpr float kFrame = 1.0f / 60.0f;

    void run(std::shared_ptr<Scene> scene);
    // The window takes another size, as a window dragged to another shape does: the
    // backend's surface is made anew at that size and the Director is told.
    void resize(Size frame);
    Scene* scene() const;
    void step(int frames = 1, float dt = kFrame);
    // Advances `seconds` of game time in frames of dt.
    void advance(float seconds, float dt = kFrame);

    // Touch began at a canvas point, one frame, ended, one frame.
    void tap(Vec2 canvas);
    // Taps the centre of the node's canvas rectangle; false when the node is not on screen.
    bool tap(const Node& node);
    void press(Vec2 canvas);
    void move(Vec2 canvas);
    void release(Vec2 canvas);
    // A touch moved from one point to another over `seconds`, then released.
    void drag(Vec2 from, Vec2 to, float seconds);
    void type(const std::string& utf8);
    void key(Director::Key key);

    // A node found from the running scene by a path of tags ("3/5/1001") or names.
    NodePtr findByTags(const std::vector<int>& tags) const;
    NodePtr findByName(const std::string& name) const;
    // Every readable text on screen: its node and every ancestor visible, its centre
    // inside every clipping ancestor. Sorted top to bottom, then left to right.
    std::vector<VisibleText> visibleTexts() const;
    std::optional<VisibleText> findText(const std::string& exact) const;
    bool hasTextContaining(const std::string& part) const;

    // Draws the running scene and reads its pixels back; false on the null backend or on failure.
    bool captureFrame(Image& out);
    // Draws the running scene and saves it; false on the null backend or on failure.
    bool saveFrame(const std::string& path);

};

// Collects the readable texts under `root` by the same rules (for runners without a Harness).
// Sorted top to bottom unless `inTreeOrder` (drawing order: the last is the topmost).
std::vector<VisibleText> collectVisibleTexts(const Node& root, bool inTreeOrder = false);

}  // namespace engine
