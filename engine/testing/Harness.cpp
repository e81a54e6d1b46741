/*
 * Plays the part of a player on the shared Director: input calls queue an event and then step one
 * frame, so a press and its release fall into different frames. Lookups and text queries start
 * from the running scene and come back empty when there is none. Pixels are drawn on request, when
 * a capture asks the Director to draw and then reads the renderer back.
 */
#include "engine/testing/Harness.h"

#include "engine/Renderer.h"
#include "engine/Scene.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

// Starts from a reset Director, then sets the renderer, the frame size and the design size. The
// design size is fixed at 768 x 1136, so another `frame` changes how the canvas is mapped and not
// the canvas units that a test is written in. A backend that cannot be made is replaced by the
// null one, so a caller that needs pixels must check the result of its captures.
Harness::Harness(BackendKind backend, Size frame, ResolutionPolicy policy) {
    auto& d = Director::instance();
    d.reset();
    std::unique_ptr<Renderer> r;
    int w = int(frame.width), h = int(frame.height);
    if (backend == BackendKind::Offscreen) r = Renderer::createOffscreen(w, h);
    if (backend == BackendKind::Window) r = Renderer::createWindow("herogrid", w, h);
    if (!r) r = Renderer::createNull(w, h);
    d.setRenderer(std::move(r));
    d.setFrameSize(frame);
    d.setDesignResolutionSize(Size(768, 1136), policy);
    d.setDrawEnabled(false);
}

// The Director outlives the harness, so its sizes, policy and drawing switch are put back here for
// whoever uses it next.
Harness::~Harness() {
    auto& d = Director::instance();
    d.reset();
    d.setRenderer(nullptr);
    d.setFrameSize(Size(768, 1136));
    d.setDesignResolutionSize(Size(768, 1136), ResolutionPolicy::NoBorder);
    d.setDrawEnabled(true);
}

void Harness::resize(Size frame) {
    auto& d = Director::instance();
    int w = int(frame.width), h = int(frame.height);
    bool offscreen = d.renderer() && d.renderer()->kind() == BackendKind::Offscreen;
    std::unique_ptr<Renderer> r = offscreen ? Renderer::createOffscreen(w, h) : nullptr;
    if (!r) r = Renderer::createNull(w, h);
    d.setRenderer(std::move(r));
    d.resizeFrame(frame);
}

void Harness::run(std::shared_ptr<Scene> s) {
    Director::instance().runWithScene(std::move(s));
    step();
}

Scene* Harness::scene() const { return Director::instance().getRunningScene(); }

void Harness::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Director::instance().step(dt);
}

void Harness::advance(float seconds, float dt) {
    // Rounds to the nearest frame, because 1/60 is not exact in a float and cutting off could lose
    // one: 0.5 s gives 30 frames. Less than half a frame gives none, and a negative time is raised
    // to 0.
    int frames = int(std::lround(seconds / dt));
    step(std::max(frames, 0), dt);
}

void Harness::press(Vec2 p) {
    Director::instance().queueTouch(Director::TouchPhase::Began, p);
    step();
}
void Harness::move(Vec2 p) {
    Director::instance().queueTouch(Director::TouchPhase::Moved, p);
    step();
}
void Harness::release(Vec2 p) {
    Director::instance().queueTouch(Director::TouchPhase::Ended, p);
    step();
}

void Harness::tap(Vec2 p) {
    press(p);
    release(p);
}

bool Harness::tap(const Node& node) {
    // True means that the touch was sent, not that this node was the one to take it.
    if (!node.isRunning() || !node.isVisibleOnScreen()) return false;
    Rect r = node.getWorldBoundingBox();
    tap(Vec2(r.midX(), r.midY()));
    return true;
}

void Harness::drag(Vec2 from, Vec2 to, float seconds) {
    press(from);
    // At least one move is made, so the touch reaches `to` before the release even for 0 seconds.
    // For 0.1 s there are 6 moves, the first a sixth of the way since the press already stood at
    // `from`; with press and release the drag takes 8 frames.
    int frames = std::max(1, int(std::lround(seconds / kFrame)));
    for (int i = 1; i <= frames; ++i) {
        float t = float(i) / float(frames);
        move(from + (to - from) * t);
    }
    release(to);
}

void Harness::type(const std::string& utf8) {
    Director::instance().queueText(utf8);
    step();
}

void Harness::key(Director::Key k) {
    Director::instance().queueKey(k);
    step();
}

NodePtr Harness::findByTags(const std::vector<int>& tags) const {
    Scene* s = scene();
    if (!s) return nullptr;
    // An empty path returns the scene itself. Each tag is looked up among the children of the node
    // found before it.
    NodePtr n = s->shared_from_this();
    for (int tag : tags) {
        n = n->getChildByTag(tag);
        if (!n) return nullptr;
    }
    return n;
}

NodePtr Harness::findByName(const std::string& name) const {
    Scene* s = scene();
    if (!s) return nullptr;
    // Depth first, a node before its children, so the first match in that order wins when names
    // repeat. It is a std::function because the lambda has to call itself.
    std::function<NodePtr(const NodePtr&)> walk = [&](const NodePtr& n) -> NodePtr {
        if (n->getName() == name) return n;
        for (const auto& c : n->getChildren())
            if (auto f = walk(c)) return f;
        return nullptr;
    };
    return walk(s->shared_from_this());
}

std::vector<VisibleText> collectVisibleTexts(const Node& root, bool inTreeOrder) {
    std::vector<VisibleText> out;
    std::function<void(const Node&)> walk = [&](const Node& n) {
        // Leaving here skips the whole subtree, so a visible child of a hidden node is not
        // collected.
        if (!n.isVisible()) return;
        if (auto text = n.readableText(); text && !text->empty()) {
            Rect box = n.getWorldBoundingBox();
            // The result keeps a plain pointer to the node and is good only as long as the scene
            // keeps that node.
            if (n.isInsideClippingAncestors(Vec2(box.midX(), box.midY()))) out.push_back({*text, box, &n});
        }
        for (const auto& c : n.getChildren()) walk(*c);
    };
    walk(root);
    if (inTreeOrder) return out;
    std::stable_sort(out.begin(), out.end(), [](const VisibleText& a, const VisibleText& b) {
        if (std::fabs(a.box.midY() - b.box.midY()) > 0.5f) return a.box.midY() > b.box.midY();
        return a.box.midX() < b.box.midX();
    });
    return out;
}

std::vector<VisibleText> Harness::visibleTexts() const {
    Scene* s = scene();
    if (!s) return {};
    return collectVisibleTexts(*s);
}

std::optional<VisibleText> Harness::findText(const std::string& exact) const {
    Scene* s = scene();
    if (!s) return std::nullopt;
    auto texts = collectVisibleTexts(*s, true);
    // The topmost in drawing order wins: the last one collected in tree order.
    std::optional<VisibleText> found;
    for (auto& t : texts)
        if (t.text == exact) found = t;
    return found;
}

bool Harness::hasTextContaining(const std::string& part) const {
    for (auto& t : visibleTexts())
        if (t.text.find(part) != std::string::npos) return true;
    return false;
}

bool Harness::captureFrame(Image& out) {
    auto& d = Director::instance();
    Renderer* r = d.renderer();
    if (!r || r->kind() == BackendKind::Null) return false;
    // Draws without a step, so captures taken in a row can be compared without game time having
    // been advanced between them.
    d.drawScene();
    return r->readPixels(out);
}

bool Harness::saveFrame(const std::string& path) {
    Image img;
    return captureFrame(img) && img.savePng(path);
}

}  // namespace engine
