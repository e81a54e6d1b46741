// The Director runs scenes and the frame loop. Each frame, in order: the queued scene
// change (a replace, push or pop asked for during the last frame takes effect now: the
// old scene exits, and is cleaned up if it left the stack, then the new one enters),
// then input, timers, actions, and last the drawing. In a window the loop runs in real
// time; tests and the scripted runner call step(dt) themselves. A frame that would
// draw exactly what is on screen already is not drawn (see FrameRecorder): a still
// screen costs the frame's input, timers and a walk of the scene, and the loop sleeps
// out the rest of the frame; a frame that changed in a small part redraws that part.
#pragma once

#include "engine/Action.h"
#include "engine/FrameRecorder.h"
#include "engine/Geometry.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
using ScenePtr = std::shared_ptr<Scene>;

enum class ResolutionPolicy { NoBorder, ShowAll, ExactFit };

// Receives keyboard text while it has the focus (text fields).
class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;
    virtual void insertText(const std::string& utf8) = 0;
    virtual void setComposition(const std::string& /*utf8*/) {}
    virtual void deleteBackward() = 0;
    virtual void enterPressed() {}
    virtual void focusLost() {}
};

class Director {
public:
    static Director& instance();

    // --- backend and canvas -----------------------------------------------------------
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* renderer() const { return renderer_.get(); }
    // The screen's pixel size (a window's drawable, or the simulated screen headless).
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frame_; }
    // The screen changed its size (a window dragged to another shape): the frame size
    // follows, then every resize listener runs (the game fits its canvas again) and the
    // next frame draws.
    void resizeFrame(Size pixels);
    void setResizeListener(const std::string& key, std::function<void(Size pixels)> fn);
    void removeResizeListener(const std::string& key);
    void setDesignResolutionSize(Size design, ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The design canvas size (768 x 1136 for this game).
    Size getWinSize() const { return design_; }
    // The part of the canvas that is on screen, and where it starts.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Vec2 pixelToCanvas(Vec2 pixel) const;
    Vec2 canvasToPixel(Vec2 canvas) const;
    const Viewport& viewport() const { return viewport_; }

    // --- scenes ---------------------------------------------------------------------------
    void runWithScene(ScenePtr scene);
    void replaceScene(ScenePtr scene);
    void pushScene(ScenePtr scene);
    void popScene();
    // Empties the stack (every pushed scene popped, nothing left beneath) and runs `scene`.
    void resetToScene(ScenePtr scene);
    Scene* getRunningScene() const;
    ScenePtr getRunningScenePtr() const { return running_; }
    size_t sceneStackSize() const { return stack_.size(); }

    // --- frame loop -------------------------------------------------------------------------
    // One frame of dt seconds.
    void step(float dt);
    // Real-time loop in the window until the window closes or end() is called.
    void mainLoop(int framesPerSecond = 60);
    void end() { quit_ = true; }
    void setDrawEnabled(bool on) { drawEnabled_ = on; }
    bool isDrawEnabled() const { return drawEnabled_; }
    // Draws the running scene now, changed or not (the harness uses it for screenshots).
    void drawScene();
    // WhenChanged draws a frame only when it differs from the one on screen; Always
    // draws every frame in full (kept to compare against; neither draws what an opaque
    // picture of the whole surface hides). The window loop starts in
    // Always when HEROGRID_ALWAYS_DRAW is set to anything but 0.
    enum class RedrawPolicy { WhenChanged, Always };
    void setRedrawPolicy(RedrawPolicy policy);
    RedrawPolicy redrawPolicy() const { return redrawPolicy_; }
    // The next frame draws even if nothing changed (a window uncovered or resized).
    void requestRedraw() { redrawRequested_ = true; }
    // Frames that reached the backend (stepped frames that changed, and drawScene calls).
    uint64_t framesDrawn() const { return framesDrawn_; }
    // Of those, the frames that redrew only the part of the screen that changed.
    uint64_t framesDrawnInPart() const { return framesDrawnInPart_; }
    uint64_t frameCount() const { return frames_; }
    float lastDelta() const { return lastDt_; }
    double totalTime() const { return totalTime_; }
    // Runs every frame after input, before timers (the native module's polling).
    void addFrameHook(const std::string& key, std::function<void()> fn);
    void removeFrameHook(const std::string& key);

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    TouchDispatcher& getTouchDispatcher() { return touches_; }

    // --- input -----------------------------------------------------------------------------
    // Queued and handled in the next frame's input phase, in canvas points.
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    void queueTouch(TouchPhase phase, Vec2 canvas);
    void queueText(const std::string& utf8);
    enum class Key { Backspace, Enter };
    void queueKey(Key key);
    void setTextInputTarget(TextInputTarget* target);
    TextInputTarget* textInputTarget() const { return textTarget_; }

    // Drops every scene and timer, for tests that start over.
    void reset();

private:
    Director();
    void applySceneChange();
    void handleInput();
    void updateViewport();
    void pumpWindowEvents();
    void drawFrame(bool force);

    std::unique_ptr<Renderer> renderer_;
    Size frame_{768, 1136};
    Size design_{768, 1136};
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    Viewport viewport_;
    std::vector<ScenePtr> stack_;
    ScenePtr running_;
    std::vector<ScenePtr> leaving_;
    bool sceneChangePending_ = false;
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    bool drawEnabled_ = true;
    RedrawPolicy redrawPolicy_ = RedrawPolicy::WhenChanged;
    bool redrawRequested_ = false;
    // The frame on screen (valid once one was drawn on this renderer) and the one being made.
    FrameRecorder shown_, next_;
    bool shownValid_ = false;
    uint64_t framesDrawn_ = 0;
    uint64_t framesDrawnInPart_ = 0;
    bool quit_ = false;
    uint64_t frames_ = 0;
    float lastDt_ = 0;
    double totalTime_ = 0;
    struct Hook {
        std::string key;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    std::vector<std::pair<std::string, std::function<void(Size)>>> resizeListeners_;
    struct InputEvent {
        enum class Kind { Touch, Text, Key } kind;
        TouchPhase phase = TouchPhase::Began;
        Vec2 point;
        std::string text;
        Key key = Key::Enter;
    };
    std::vector<InputEvent> input_;
    TextInputTarget* textTarget_ = nullptr;
    bool mouseDown_ = false;
};

}  // namespace engine
