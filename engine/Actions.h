// The concrete actions screens and battle effects run on nodes: timed moves, scales,
// turns, fades and tints, instants (call, place, show, hide, remove), the composites
// that chain them (sequence, spawn, repeat, repeat forever), easing, and sprite-frame
// animation. Every action is made by a `create` factory, is cloned rather than shared
// between nodes, and leaves its target exactly at its end value after its last step.
//
// Timing: an interval action's first step only starts it (progress 0) and counts no
// time, because the frame's dt was mostly spent before the action existed; after
// that each step adds its dt. The "by" actions of motion (move by, rotate by) add
// their own change onto whatever else moves the node, so two of them running at once
// on one node both take effect and the node ends at the sum of their changes.
#pragma once

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Resources.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class FiniteTimeAction;
class ActionInterval;
using FiniteActionPtr = std::shared_ptr<FiniteTimeAction>;
using IntervalPtr = std::shared_ptr<ActionInterval>;

// An action with a known duration; the only kind composites accept.
class FiniteTimeAction : public Action {
public:
    // The action that undoes this one from where it ends, or null where there is no
    // natural one (the "to" actions, which forget where they started).
    virtual FiniteActionPtr reverse() const { return nullptr; }
    // A fresh copy of the same kind (clone() typed for the composites).
    FiniteActionPtr cloneFinite() const { return std::static_pointer_cast<FiniteTimeAction>(clone()); }
};

// Does its whole work in one step (its update(1)).
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

private:
    bool done_ = false;
};

// Runs over a duration, handing update() its progress 0..1.
class ActionInterval : public FiniteTimeAction {
public:
    float getDuration() const override { return duration_; }
    // Seconds counted since it started (may pass the duration on the last step).
    double getElapsed() const { return elapsed_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

protected:
    explicit ActionInterval(float duration);

private:
    float duration_ = 0;
    double elapsed_ = 0;
    bool firstTick_ = true;
};

// --- motion ----------------------------------------------------------------------------

class MoveTo : public ActionInterval {
public:
    static std::shared_ptr<MoveTo> create(float duration, Vec2 position);
    MoveTo(float duration, Vec2 position) : ActionInterval(duration), end_(position) {}
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
public:
    static std::shared_ptr<MoveBy> create(float duration, Vec2 delta);
    MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}
    ActionPtr clone() const override;
    FiniteActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 delta_, start_, previous_;
};

class ScaleTo : public ActionInterval {
public:
    static std::shared_ptr<ScaleTo> create(float duration, float scale);
    static std::shared_ptr<ScaleTo> create(float duration, float sx, float sy);
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

// Multiplies the scale the node has when it starts.
class ScaleBy : public ScaleTo {
public:
    static std::shared_ptr<ScaleBy> create(float duration, float factor);
    static std::shared_ptr<ScaleBy> create(float duration, float fx, float fy);
    ScaleBy(float duration, float fx, float fy) : ScaleTo(duration, fx, fy), byX_(fx), byY_(fy) {}
    ActionPtr clone() const override;
    // Undefined for a factor of 0 (there is no way back from nothing): null then.
    FiniteActionPtr reverse() const override;
    void startWithTarget(Node* target) override;

private:
    float byX_, byY_;
};

// Degrees, clockwise. Turns straight from the start angle to this one (no shortest way).
class RotateTo : public ActionInterval {
public:
    static std::shared_ptr<RotateTo> create(float duration, float degrees);
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0, end_;
};

class RotateBy : public ActionInterval {
public:
    static std::shared_ptr<RotateBy> create(float duration, float degrees);
    RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
    ActionPtr clone() const override;
    FiniteActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float delta_, start_ = 0, previous_ = 0;
};

// --- opacity and colour -------------------------------------------------------------------

class FadeTo : public ActionInterval {
public:
    static std::shared_ptr<FadeTo> create(float duration, uint8_t opacity);
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t start_ = 255, end_;
};

class FadeIn : public FadeTo {
public:
    static std::shared_ptr<FadeIn> create(float duration);
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
    ActionPtr clone() const override;
    FiniteActionPtr reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static std::shared_ptr<FadeOut> create(float duration);
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    ActionPtr clone() const override;
    FiniteActionPtr reverse() const override;
};

class TintTo : public ActionInterval {
public:
    static std::shared_ptr<TintTo> create(float duration, Color3B color);
    TintTo(float duration, Color3B color) : ActionInterval(duration), end_(color) {}
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B start_, end_;
};

// Adds signed differences to each channel; channels stop at 0 and 255 rather than wrap.
class TintBy : public ActionInterval {
public:
    static std::shared_ptr<TintBy> create(float duration, int dr, int dg, int db);
    TintBy(float duration, int dr, int dg, int db) : ActionInterval(duration), dr_(dr), dg_(dg), db_(db) {}
    ActionPtr clone() const override;
    FiniteActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int dr_, dg_, db_;
    Color3B start_;
};

class DelayTime : public ActionInterval {
public:
    static std::shared_ptr<DelayTime> create(float duration);
    explicit DelayTime(float duration) : ActionInterval(duration) {}
    ActionPtr clone() const override;
    FiniteActionPtr reverse() const override;
};

// --- instants --------------------------------------------------------------------------------

class CallFunc : public ActionInstant {
public:
    static std::shared_ptr<CallFunc> create(std::function<void()> fn);
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    ActionPtr clone() const override;
    FiniteActionPtr reverse() const override;
    void update(float t) override;

private:
    std::function<void()> fn_;
};

// Removes the target from its parent and cleans it up (its actions stop with it).
class RemoveSelf : public ActionInstant {
public:
    static std::shared_ptr<RemoveSelf> create();
    ActionPtr clone() const override;
    FiniteActionPtr reverse() const override;
    void update(float t) override;
};

class Show : public ActionInstant {
public:
    static std::shared_ptr<Show> create();
    ActionPtr clone() const override;
    FiniteActionPtr reverse() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static std::shared_ptr<Hide> create();
    ActionPtr clone() const override;
    FiniteActionPtr reverse() const override;
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static std::shared_ptr<Place> create(Vec2 position);
    explicit Place(Vec2 position) : position_(position) {}
    ActionPtr clone() const override;
    FiniteActionPtr reverse() const override;
    void update(float t) override;

private:
    Vec2 position_;
};

// --- composites ---------------------------------------------------------------------------------

// Its actions one after another; instants and zero-length actions take no time, so
// those at the end run in the same step as the last timed one ends. Each action
// starts (and so reads where the node is) only when its turn comes. Null items are
// skipped.
class Sequence : public ActionInterval {
public:
    static std::shared_ptr<Sequence> create(std::initializer_list<FiniteActionPtr> actions);
    static std::shared_ptr<Sequence> create(std::vector<FiniteActionPtr> actions);
    explicit Sequence(std::vector<FiniteActionPtr> actions);
    ActionPtr clone() const override;
    // The reversed items in reverse order; null when one of them has no reverse.
    FiniteActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    static float total(const std::vector<FiniteActionPtr>& actions);
    std::vector<FiniteActionPtr> actions_;
    std::vector<float> starts_;
    size_t next_ = 0;      // first item not yet finished
    bool nextStarted_ = false;
};

// Its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static std::shared_ptr<Spawn> create(std::initializer_list<FiniteActionPtr> actions);
    static std::shared_ptr<Spawn> create(std::vector<FiniteActionPtr> actions);
    explicit Spawn(std::vector<FiniteActionPtr> actions);
    ActionPtr clone() const override;
    // Every item reversed, the shorter ones delayed so that all end together.
    FiniteActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<FiniteActionPtr> actions_;
    std::vector<bool> finished_;
};

// Its action `times` times over, each round starting from where the last one ended.
class Repeat : public ActionInterval {
public:
    static std::shared_ptr<Repeat> create(FiniteActionPtr action, unsigned times);
    Repeat(FiniteActionPtr action, unsigned times);
    ActionPtr clone() const override;
    FiniteActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    FiniteActionPtr inner_;
    unsigned times_;
    unsigned rounds_ = 0;  // rounds finished
    bool innerStarted_ = false;
};

// Its interval action round after round until stopped; never done. Time left over at
// the end of a round carries into the next, so a long frame does not slow it down.
class RepeatForever : public Action {
public:
    static std::shared_ptr<RepeatForever> create(IntervalPtr action);
    explicit RepeatForever(IntervalPtr action) : inner_(std::move(action)) {}
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

private:
    IntervalPtr inner_;
};

// --- easing -----------------------------------------------------------------------------------------

// Runs its action over the same duration with its progress bent by a curve that is 0
// at 0 and 1 at 1.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The curve alone (exactly 0 at 0 and 1 at 1), for callers that ease by hand.
    float ease(float t) const;

protected:
    explicit ActionEase(IntervalPtr inner);
    virtual float curve(float t) const = 0;
    IntervalPtr inner_;
};

// The six curves; only the first three take a rate.
//   In: t^rate.  Out: t^(1/rate).  InOut: in over the first half, out over the second.
//   SineIn: 1 - cos(t * pi / 2), starts slowly.  SineOut: sin(t * pi / 2), ends slowly.
//   SineInOut: (1 - cos(t * pi)) / 2, slow at both ends.
enum class EaseKind { In, Out, InOut, SineIn, SineOut, SineInOut };

// One ease per curve; the classes differ in nothing else. Each kind stays its own type so
// a reversed ease can be told apart (EaseIn reverses to EaseOut, the in-outs to themselves).
template <EaseKind Kind>
class Ease : public ActionEase {
public:
    static constexpr bool kTakesRate = Kind == EaseKind::In || Kind == EaseKind::Out || Kind == EaseKind::InOut;

    static std::shared_ptr<Ease> create(IntervalPtr action, float rate)
        requires kTakesRate;
    static std::shared_ptr<Ease> create(IntervalPtr action)
        requires(!kTakesRate);
    Ease(IntervalPtr action, float rate)
        requires kTakesRate
        : ActionEase(std::move(action)), rate_(rate) {}
    explicit Ease(IntervalPtr action)
        requires(!kTakesRate)
        : ActionEase(std::move(action)) {}
    ActionPtr clone() const override;
    FiniteActionPtr reverse() const override;

protected:
    float curve(float t) const override;

private:
    float rate_ = 1;
};

extern template class Ease<EaseKind::In>;
extern template class Ease<EaseKind::Out>;
extern template class Ease<EaseKind::InOut>;
extern template class Ease<EaseKind::SineIn>;
extern template class Ease<EaseKind::SineOut>;
extern template class Ease<EaseKind::SineInOut>;

using EaseIn = Ease<EaseKind::In>;
using EaseOut = Ease<EaseKind::Out>;
using EaseInOut = Ease<EaseKind::InOut>;
using EaseSineIn = Ease<EaseKind::SineIn>;
using EaseSineOut = Ease<EaseKind::SineOut>;
using EaseSineInOut = Ease<EaseKind::SineInOut>;

// --- sprite-frame animation -----------------------------------------------------------------------------

// Frames shown one after another, each for `delayPerUnit` seconds, the whole run
// `loops` times (at least once). Shared, never changed, by every Animate made from it.
class Animation {
public:
    static std::shared_ptr<const Animation> create(std::vector<SpriteFrame> frames, float delayPerUnit,
                                                   unsigned loops = 1);
    // Frames by name from the sprite-frame cache; a name it lacks shows its placeholder.
    static std::shared_ptr<const Animation> createWithFrameNames(const std::vector<std::string>& names,
                                                                 float delayPerUnit, unsigned loops = 1);
    Animation(std::vector<SpriteFrame> frames, float delayPerUnit, unsigned loops);

    const std::vector<SpriteFrame>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    unsigned getLoops() const { return loops_; }
    float getDuration() const { return float(double(delay_) * double(frames_.size()) * loops_); }

private:
    std::vector<SpriteFrame> frames_;
    float delay_;
    unsigned loops_;
};

// Shows an animation's frames on a Sprite target (on any other node it does nothing
// but take its time). It ends showing the last frame.
class Animate : public ActionInterval {
public:
    static std::shared_ptr<Animate> create(std::shared_ptr<const Animation> animation);
    explicit Animate(std::shared_ptr<const Animation> animation);
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const std::shared_ptr<const Animation>& getAnimation() const { return animation_; }
    // The frame shown last (SIZE_MAX before the first).
    size_t currentFrameIndex() const { return shown_; }

private:
    std::shared_ptr<const Animation> animation_;
    size_t shown_ = SIZE_MAX;
};

}  // namespace engine
