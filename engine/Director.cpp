/*
 * Runs the game frame by frame around state that is changed now and acted on later. Scene calls
 * edit a stack and set a pending flag, and input calls fill a queue; step() carries both out at
 * its start, before hooks, timers, actions and drawing. Drawing records the running scene and
 * compares it with the recording of what is on screen, so the backend is touched only when needed.
 * Frame size, design size and policy together give one viewport, worked out again whenever one of
 * them is set and used for both drawing and pointer positions.
 */
#include "engine/Director.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace engine {

Director& Director::instance() {
    static Director* director = new Director();  // never destroyed: nodes may outlive main
    return *director;
}

Director::Director() { updateViewport(); }

// The recording of the shown frame belongs to the old renderer, so it is marked invalid and the
// next frame draws whole. A null renderer keeps the last frame size, and drawFrame then does
// nothing.
void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = std::move(renderer);
    shownValid_ = false;
    if (renderer_) frame_ = Size(float(renderer_->pixelWidth()), float(renderer_->pixelHeight()));
    updateViewport();
}

void Director::setFrameSize(Size pixels) {
    frame_ = pixels;
    updateViewport();
}

void Director::resizeFrame(Size pixels) {
    // The viewport is brought up to date first, so listeners already see the new mapping.
    setFrameSize(pixels);
    auto listeners = resizeListeners_;  // a listener may change the list
    for (auto& [key, fn] : listeners) fn(pixels);
    requestRedraw();
}

void Director::setResizeListener(const std::string& key, std::function<void(Size)> fn) {
    // Removing first keeps keys unique; a listener set again moves to the end of the calling
    // order.
    removeResizeListener(key);
    resizeListeners_.emplace_back(key, std::move(fn));
}

void Director::removeResizeListener(const std::string& key) {
    std::erase_if(resizeListeners_, [&](const auto& l) { return l.first == key; });
}

void Director::setDesignResolutionSize(Size design, ResolutionPolicy policy) {
    design_ = design;
    policy_ = policy;
    updateViewport();
}

// Fits the design canvas to the frame and centres it. With a 768 x 1136 design in a 1536 x 1136
// frame the ratios are 2 and 1. NoBorder takes 2, giving offsetY (1136 - 2272) / 2 = -568, so top
// and bottom are cut off. ShowAll takes 1, giving offsetX 384, an empty band on each side. A
// design side of zero falls back to a scale of 1 instead of dividing by zero.
void Director::updateViewport() {
    float sx = design_.width > 0 ? frame_.width / design_.width : 1;
    float sy = design_.height > 0 ? frame_.height / design_.height : 1;
    Viewport v;
    switch (policy_) {
    case ResolutionPolicy::NoBorder: sx = sy = std::max(sx, sy); break;
    case ResolutionPolicy::ShowAll: sx = sy = std::min(sx, sy); break;
    case ResolutionPolicy::ExactFit: break;
    }
    v.scaleX = sx;
    v.scaleY = sy;
    v.offsetX = (frame_.width - design_.width * sx) / 2;
    v.offsetY = (frame_.height - design_.height * sy) / 2;
    v.pixelWidth = int(frame_.width);
    v.pixelHeight = int(frame_.height);
    viewport_ = v;
    if (renderer_) {
        // The backend's surface may differ from the simulated frame (a window's drawable
        // size); scale the mapping onto it.
        Viewport r = v;
        // Only the renderer's copy is stretched; viewport_ stays in frame units because pointer
        // positions arrive in those. A frame 768 wide on a surface 1536 wide gives kx = 2.
        float kx = frame_.width > 0 ? renderer_->pixelWidth() / frame_.width : 1;
        float ky = frame_.height > 0 ? renderer_->pixelHeight() / frame_.height : 1;
        r.scaleX *= kx;
        r.scaleY *= ky;
        r.offsetX *= kx;
        r.offsetY *= ky;
        r.pixelWidth = renderer_->pixelWidth();
        r.pixelHeight = renderer_->pixelHeight();
        renderer_->setViewport(r);
    }
}

Size Director::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NoBorder) return design_;
    // NoBorder fills one axis exactly and overflows the other. In a 1536 x 1136 frame at scale 2
    // the visible part is 768 x 568, and getVisibleOrigin puts its start at y = (1136 - 568) / 2 =
    // 284.
    return Size(std::min(design_.width, frame_.width / viewport_.scaleX),
                std::min(design_.height, frame_.height / viewport_.scaleY));
}

Vec2 Director::getVisibleOrigin() const {
    if (policy_ != ResolutionPolicy::NoBorder) return Vec2(0, 0);
    Size vis = getVisibleSize();
    return Vec2((design_.width - vis.width) / 2, (design_.height - vis.height) / 2);
}

Vec2 Director::pixelToCanvas(Vec2 pixel) const {
    // Pixels have y down from the top; the canvas has y up from the bottom.
    float x = (pixel.x - viewport_.offsetX) / viewport_.scaleX;
    // The flip happens in pixels, before offset and scale are undone. With frame height 1136,
    // offsetY -568 and scale 2, the top pixel row 0 gives (1136 + 568) / 2 = 852, the top of the
    // visible part.
    float y = (frame_.height - pixel.y - viewport_.offsetY) / viewport_.scaleY;
    return Vec2(x, y);
}

Vec2 Director::canvasToPixel(Vec2 canvas) const {
    return Vec2(viewport_.offsetX + canvas.x * viewport_.scaleX,
                frame_.height - (viewport_.offsetY + canvas.y * viewport_.scaleY));
}

// --- scenes -------------------------------------------------------------------------------

void Director::runWithScene(ScenePtr scene) {
    if (!scene) return;
    if (stack_.empty()) stack_.push_back(std::move(scene));
    else replaceScene(std::move(scene));
    sceneChangePending_ = true;
}

void Director::replaceScene(ScenePtr scene) {
    if (!scene) return;
    if (stack_.empty()) {
        stack_.push_back(std::move(scene));
    } else {
        // The outgoing scene is held here until applySceneChange has exited and cleaned it up, so
        // a scene can ask for its own replacement from one of its callbacks.
        leaving_.push_back(stack_.back());
        stack_.back() = std::move(scene);
    }
    sceneChangePending_ = true;
}

void Director::pushScene(ScenePtr scene) {
    if (!scene) return;
    // The covered scene stays on the stack and is not listed as leaving, so it will exit but not
    // be cleaned up.
    stack_.push_back(std::move(scene));
    sceneChangePending_ = true;
}

void Director::popScene() {
    // The last scene cannot be popped, which would leave nothing to run.
    if (stack_.size() <= 1) {
        log("engine: popScene with no scene beneath ignored");
        return;
    }
    leaving_.push_back(stack_.back());
    stack_.pop_back();
    sceneChangePending_ = true;
}

void Director::resetToScene(ScenePtr scene) {
    if (!scene) return;
    // The new scene may itself be on the old stack; applySceneChange finds it on the new one and
    // spares it the cleanup.
    for (auto& s : stack_) leaving_.push_back(s);
    stack_.clear();
    stack_.push_back(std::move(scene));
    sceneChangePending_ = true;
}

Scene* Director::getRunningScene() const { return running_.get(); }

void Director::applySceneChange() {
    if (!sceneChangePending_) return;
    // The flag and the leaving list are taken before any callback runs, so a change asked for in
    // onExit or onEnter waits for the next step.
    sceneChangePending_ = false;
    ScenePtr next = stack_.empty() ? nullptr : stack_.back();
    auto leaving = std::move(leaving_);
    leaving_.clear();
    // Only the final top of the stack counts. A push and a pop within one frame leave next equal
    // to running_, so nothing exits or enters, and the pushed scene is merely cleaned up.
    if (next != running_) {
        ScenePtr old = running_;
        // A touch in progress is cancelled while the old scene is still running, so it cannot
        // carry on into the new one.
        if (touches_.touching()) touches_.cancelled();
        if (old && old->isRunning()) old->onExit();
        running_ = next;
        if (running_ && !running_->isRunning()) running_->onEnter();
    }
    // Scenes that left the stack for good are cleaned up (a covered scene is not:
    // it gets its enter again when the scene above it is popped).
    bool left = false;
    for (auto& s : leaving) {
        if (std::find(stack_.begin(), stack_.end(), s) != stack_.end()) continue;
        if (s->isRunning()) s->onExit();
        s->cleanup();
        left = true;
    }
    // What a scene left for good drew with (a battle's effect sheets) is let go now,
    // beyond what the texture cache keeps of textures nothing holds.
    if (left) {
        // This list still holds references to the departed scenes; they must go before the trim,
        // or textures those scenes hold would still count as in use.
        leaving.clear();
        Resources::instance().trimTextures();
    }
}

// --- frame -----------------------------------------------------------------------------------

void Director::addFrameHook(const std::string& key, std::function<void()> fn) {
    // One hook per key: adding a key again replaces the old hook and moves it to the end.
    removeFrameHook(key);
    hooks_.push_back({key, std::move(fn)});
}

void Director::removeFrameHook(const std::string& key) {
    std::erase_if(hooks_, [&](const Hook& h) { return h.key == key; });
}

void Director::queueTouch(TouchPhase phase, Vec2 canvas) {
    InputEvent e{InputEvent::Kind::Touch};
    e.phase = phase;
    e.point = canvas;
    input_.push_back(std::move(e));
}

void Director::queueText(const std::string& utf8) {
    InputEvent e{InputEvent::Kind::Text};
    e.text = utf8;
    input_.push_back(std::move(e));
}

void Director::queueKey(Key key) {
    InputEvent e{InputEvent::Kind::Key};
    e.key = key;
    input_.push_back(std::move(e));
}

void Director::setTextInputTarget(TextInputTarget* target) {
    if (textTarget_ == target) return;
    TextInputTarget* old = textTarget_;
    // The new target is in place before the old one is told, so focusLost already sees its
    // successor. Null just drops the focus.
    textTarget_ = target;
    if (old) old->focusLost();
    if (renderer_ && renderer_->kind() == BackendKind::Window) {
        if (target) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
}

void Director::handleInput() {
    // The queue is emptied first, so input queued by a handler waits for the next frame.
    auto events = std::move(input_);
    input_.clear();
    for (auto& e : events) {
        switch (e.kind) {
        case InputEvent::Kind::Touch:
            switch (e.phase) {
            case TouchPhase::Began: touches_.began(e.point); break;
            case TouchPhase::Moved: touches_.moved(e.point); break;
            case TouchPhase::Ended: touches_.ended(e.point); break;
            case TouchPhase::Cancelled: touches_.cancelled(); break;
            }
            break;
        case InputEvent::Kind::Text:
            // The target is looked up for each event, since an earlier one may have moved the
            // focus. Text and keys with no target are dropped.
            if (textTarget_) textTarget_->insertText(e.text);
            break;
        case InputEvent::Kind::Key:
            if (!textTarget_) break;
            if (e.key == Key::Backspace) textTarget_->deleteBackward();
            else textTarget_->enterPressed();
            break;
        }
    }
}

void Director::drawScene() { drawFrame(true); }

void Director::setRedrawPolicy(RedrawPolicy policy) {
    redrawPolicy_ = policy;
    shownValid_ = false;
}

void Director::drawFrame(bool force) {
    if (!renderer_) return;
    const Color4B clear(0, 0, 0, 255);
    // Every frame is recorded, drawn every time or not: what an opaque cover of the
    // whole surface hides (the home under a screen opened over it) is left out of both.
    if (redrawPolicy_ == RedrawPolicy::Always) force = true;
    // Recording comes before the decision to draw, because the comparison needs the whole new
    // frame. With no running scene it holds only the black clear.
    next_.startFor(*renderer_);
    next_.beginFrame(clear);
    if (running_) running_->visit(next_, Affine::identity(), DrawState{});
    next_.endFrame();
    bool inPart = false;
    // Skipping or partial drawing is allowed only while shown_ really describes the screen. A
    // skipped frame leaves shown_ in place and is not counted as drawn.
    if (!force && !redrawRequested_ && shownValid_) {
        if (next_.sameAs(shown_)) return;
        // A small change redraws its own part of the screen only.
        if (auto area = next_.changedArea(shown_)) inPart = next_.replayWithin(*renderer_, *area);
    }
    // Without a usable changed area, or when replayWithin declines, the whole frame is replayed.
    if (inPart) ++framesDrawnInPart_;
    else next_.replay(*renderer_);
    // What was just drawn becomes the reference for the next comparison.
    std::swap(shown_, next_);
    shownValid_ = true;
    redrawRequested_ = false;
    ++framesDrawn_;
}

void Director::step(float dt) {
    if (dt < 0) dt = 0;
    lastDt_ = dt;
    totalTime_ += dt;
    ++frames_;
    // The scene change comes first, so this frame's input, hooks and timers meet the scene that
    // will be drawn.
    applySceneChange();
    handleInput();
    // A copy lets a hook add or remove hooks; the change takes effect from the next frame.
    auto hooks = hooks_;
    for (auto& h : hooks) h.fn();
    scheduler_.update(dt);
    actions_.update(dt);
    if (drawEnabled_) drawFrame(false);
}

void Director::pumpWindowEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button == SDL_BUTTON_LEFT) {
                // The left button stands in for a single touch. Motion and release count only
                // after a press seen here, so hovering queues nothing.
                mouseDown_ = true;
                queueTouch(TouchPhase::Began, pixelToCanvas(Vec2(float(ev.button.x), float(ev.button.y))));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_) queueTouch(TouchPhase::Moved, pixelToCanvas(Vec2(float(ev.motion.x), float(ev.motion.y))));
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                queueTouch(TouchPhase::Ended, pixelToCanvas(Vec2(float(ev.button.x), float(ev.button.y))));
            }
            break;
        case SDL_TEXTINPUT: queueText(ev.text.text); break;
        case SDL_TEXTEDITING:
            // Text still being composed goes straight to the target; only committed text is
            // queued.
            if (textTarget_) textTarget_->setComposition(ev.edit.text);
            break;
        case SDL_KEYDOWN:
            if (ev.key.keysym.sym == SDLK_BACKSPACE) queueKey(Key::Backspace);
            else if (ev.key.keysym.sym == SDLK_RETURN || ev.key.keysym.sym == SDLK_KP_ENTER) queueKey(Key::Enter);
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && renderer_) {
                // Mouse coordinates stay in window points; the backend maps onto its drawable.
                resizeFrame(Size(float(ev.window.data1), float(ev.window.data2)));
            }
            // The window system may have lost what the window showed.
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_SIZE_CHANGED: requestRedraw(); break;
            default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: requestRedraw(); break;
        default: break;
        }
    }
}

void Director::mainLoop(int framesPerSecond) {
    using clock = std::chrono::steady_clock;
    // At least one frame a second, which avoids dividing by zero; 60 gives 16666 microseconds.
    const auto frameTime = std::chrono::microseconds(1000000 / std::max(1, framesPerSecond));
    if (const char* always = std::getenv("HEROGRID_ALWAYS_DRAW"); always && *always && std::string(always) != "0")
        setRedrawPolicy(RedrawPolicy::Always);
    auto last = clock::now();
    auto deadline = last;
    // Cleared here so the loop can be run again after an earlier end().
    quit_ = false;
    while (!quit_) {
        auto start = clock::now();
        pumpWindowEvents();
        // Measured from start to start, so it includes both the last frame's work and its sleep.
        float dt = std::chrono::duration<float>(start - last).count();
        last = start;
        // A stall (a debugger, a dragged window) must not turn into one giant step.
        step(std::min(dt, 0.25f));
        // Frames start on a fixed beat; after a stall the beat starts again from now
        // rather than running frames back to back to catch up.
        deadline += frameTime;
        auto now = clock::now();
        // At 60 frames a second, a frame of 20 ms is about 3 ms late, so the beat is kept and the
        // next frame starts at once. One of 50 ms is more than a further beat late, so the beat
        // restarts.
        if (deadline + frameTime < now) deadline = now;
        else std::this_thread::sleep_until(deadline);
    }
}

// Touches are cancelled and the running scene exits before any cleanup. The renderer, frame size,
// design size and policies are kept.
void Director::reset() {
    auto stack = std::move(stack_);
    stack_.clear();
    if (touches_.touching()) touches_.cancelled();
    if (running_ && running_->isRunning()) running_->onExit();
    for (auto& s : stack) s->cleanup();
    // The running scene is usually on the stack too, so its cleanup() must bear being called
    // twice.
    if (running_) running_->cleanup();
    for (auto& s : leaving_) s->cleanup();
    leaving_.clear();
    running_.reset();
    sceneChangePending_ = false;
    input_.clear();
    // The target is dropped without a focusLost call.
    textTarget_ = nullptr;
    hooks_.clear();
    resizeListeners_.clear();
    scheduler_ = Scheduler();
    actions_ = ActionManager();
    touches_ = TouchDispatcher();
    totalTime_ = 0;
    frames_ = 0;
    // Forces the first frame after a reset to be drawn whole.
    shownValid_ = false;
    redrawRequested_ = false;
    framesDrawn_ = 0;
    framesDrawnInPart_ = 0;
}

}  // namespace engine
