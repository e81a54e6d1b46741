/*
 * Turns elapsed time into changes on a node (position, scale, rotation, opacity, colour, sprite
 * frame) and combines such actions in order, together, repeatedly or along an easing curve. An
 * interval action's step() adds up time and calls update() with progress from 0 to 1; sequences,
 * spawns, repeats and eases convert that progress and call update() on what they hold, while
 * RepeatForever drives its inner action through step(). Start values are read from the node in
 * startWithTarget(), so it has to come before update(). stop() clears the target, which is how a
 * composite notices that a child's work ended it. clone() copies parameters, not progress.
 */
#include "engine/Actions.h"

#include "engine/Node.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace engine {

namespace {

// Frame times arrive as floats and add up in a double; a run of steps that divides a
// duration exactly can still fall short of it by a rounding error. This much short
// counts as arrived, so the action ends on that step and not one frame later.
double arrivalSlack(double duration) { return 1e-6 * std::max(1.0, duration); }

float clamp01(double t) { return float(std::clamp(t, 0.0, 1.0)); }

// Rounds to the nearest whole number and clamps, so a colour pushed past its range sticks at the
// limit and does not wrap: 280 gives 255 and -20 gives 0.
uint8_t toByte(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

// From 200 to 100 at 0.25 this gives 175. The difference is taken as a double, so it can be
// negative when fading down.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    if (t >= 1) return to;
    return toByte(from + (double(to) - from) * t);
}

// Composites walk their lists without null tests, so nulls are dropped once, on construction.
std::vector<FiniteActionPtr> withoutNulls(std::vector<FiniteActionPtr> actions) {
    std::erase(actions, nullptr);
    return actions;
}

// Null for an action that is not an interval, which reversedEase() treats as not reversible.
IntervalPtr asInterval(const FiniteActionPtr& a) { return std::dynamic_pointer_cast<ActionInterval>(a); }

// The static cast relies on an interval's clone() being an interval too.
IntervalPtr cloneInterval(const IntervalPtr& a) {
    return a ? std::static_pointer_cast<ActionInterval>(a->clone()) : nullptr;
}

// Children are cloned as well, because a running child keeps its own start values and progress and
// cannot serve two composites at once.
std::vector<FiniteActionPtr> cloneAll(const std::vector<FiniteActionPtr>& actions) {
    std::vector<FiniteActionPtr> out;
    out.reserve(actions.size());
    for (auto& a : actions) out.push_back(a->cloneFinite());
    return out;
}

}  // namespace

// --- bases ---------------------------------------------------------------------------------

void ActionInstant::startWithTarget(Node* target) {
    // Clearing done_ lets the same object run again. Composites call update() directly, so the
    // flag matters only to an instant driven through step().
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    if (done_) return;
    // Marked first: the work may stop this very action (a call that removes the node).
    done_ = true;
    update(1);
}

// A negative duration becomes 0, and such an action finishes on its first step.
ActionInterval::ActionInterval(float duration) : duration_(std::max(0.0f, duration)) {}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

// The first step after a start counts no time, whatever dt is, so the action shows its beginning
// before it moves on. With a duration of 0.1 and steps of 0.05 the calls are update(0),
// update(0.5) and update(1).
void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        // A negative dt counts as 0, so progress does not run backwards.
        elapsed_ += std::max(0.0f, dt);
    }
    if (duration_ <= 0 || elapsed_ + arrivalSlack(duration_) >= duration_)
        update(1);
    else
        update(clamp01(elapsed_ / duration_));
}

// Not done until a first step has been taken, so even a zero-length action gets to apply its end
// state. The time test must stay the same as in step(), or the action could be dropped before
// update(1) has run.
bool ActionInterval::isDone() const {
    return !firstTick_ && (duration_ <= 0 || elapsed_ + arrivalSlack(duration_) >= duration_);
}

// --- motion ----------------------------------------------------------------------------

std::shared_ptr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return std::make_shared<MoveTo>(duration, position);
}
ActionPtr MoveTo::clone() const { return create(getDuration(), end_); }
// The start is read when the action begins, not when it is created, so a MoveTo later in a
// sequence sets out from wherever the earlier actions left the node.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (!target_) return;
    // At the end the stored position is used as it is, free of interpolation rounding.
    target_->setPosition(t >= 1 ? end_ : start_ + (end_ - start_) * t);
}

std::shared_ptr<MoveBy> MoveBy::create(float duration, Vec2 delta) { return std::make_shared<MoveBy>(duration, delta); }
ActionPtr MoveBy::clone() const { return create(getDuration(), delta_); }
FiniteActionPtr MoveBy::reverse() const { return create(getDuration(), Vec2(-delta_.x, -delta_.y)); }
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // previous_ holds the position this action last wrote; update() compares the node with it to
    // detect movement by others.
    if (target) start_ = previous_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever else moved the node since our last step moves our path along with it.
    start_ += target_->getPosition() - previous_;
    // With a delta of 100 from x = 0 the node is at 50 halfway. If something else then shifts it
    // to 60, start_ becomes 10 and the move ends at 110. Two MoveBy actions on one node add up the
    // same way.
    Vec2 p = start_ + delta_ * (t >= 1 ? 1.0f : t);
    target_->setPosition(p);
    previous_ = p;
}

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return std::make_shared<ScaleTo>(duration, scale, scale);
}
std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return std::make_shared<ScaleTo>(duration, sx, sy);
}
ActionPtr ScaleTo::clone() const { return create(getDuration(), endX_, endY_); }
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1)
        target_->setScale(endX_, endY_);
    else
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float factor) {
    return std::make_shared<ScaleBy>(duration, factor, factor);
}
std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float fx, float fy) {
    return std::make_shared<ScaleBy>(duration, fx, fy);
}
ActionPtr ScaleBy::clone() const { return create(getDuration(), byX_, byY_); }
FiniteActionPtr ScaleBy::reverse() const {
    // A factor of 0 has no reciprocal, so there is no way back and the result is null; a sequence
    // or spawn holding this action then has no reverse either.
    if (byX_ == 0 || byY_ == 0) return nullptr;
    return create(getDuration(), 1 / byX_, 1 / byY_);
}
// The base runs first because it reads the start scale that the end is derived from. The end is
// worked out anew at each start, so repeating a factor of 2 from scale 1.5 gives 3, then 6.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

std::shared_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    return std::make_shared<RotateTo>(duration, degrees);
}
ActionPtr RotateTo::clone() const { return create(getDuration(), end_); }
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getRotation();
}
// Interpolates the plain numbers and does not look for the shorter way round: from 350 to 10 the
// node turns back through 340 degrees.
void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotation(t >= 1 ? end_ : start_ + (end_ - start_) * t);
}

std::shared_ptr<RotateBy> RotateBy::create(float duration, float degrees) {
    return std::make_shared<RotateBy>(duration, degrees);
}
ActionPtr RotateBy::clone() const { return create(getDuration(), delta_); }
FiniteActionPtr RotateBy::reverse() const { return create(getDuration(), -delta_); }
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = previous_ = target->getRotation();
}
// Rotation applied by others since the last step is kept as an offset, as in MoveBy.
void RotateBy::update(float t) {
    if (!target_) return;
    start_ += target_->getRotation() - previous_;
    float r = start_ + delta_ * (t >= 1 ? 1.0f : t);
    target_->setRotation(r);
    previous_ = r;
}

// --- opacity and colour -------------------------------------------------------------------

std::shared_ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return std::make_shared<FadeTo>(duration, opacity);
}
ActionPtr FadeTo::clone() const { return create(getDuration(), end_); }
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

std::shared_ptr<FadeIn> FadeIn::create(float duration) { return std::make_shared<FadeIn>(duration); }
ActionPtr FadeIn::clone() const { return create(getDuration()); }
FiniteActionPtr FadeIn::reverse() const { return FadeOut::create(getDuration()); }

std::shared_ptr<FadeOut> FadeOut::create(float duration) { return std::make_shared<FadeOut>(duration); }
ActionPtr FadeOut::clone() const { return create(getDuration()); }
FiniteActionPtr FadeOut::reverse() const { return FadeIn::create(getDuration()); }

std::shared_ptr<TintTo> TintTo::create(float duration, Color3B color) {
    return std::make_shared<TintTo>(duration, color);
}
ActionPtr TintTo::clone() const { return create(getDuration(), end_); }
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(
        Color3B{lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t), lerpByte(start_.b, end_.b, t)});
}

std::shared_ptr<TintBy> TintBy::create(float duration, int dr, int dg, int db) {
    return std::make_shared<TintBy>(duration, dr, dg, db);
}
ActionPtr TintBy::clone() const { return create(getDuration(), dr_, dg_, db_); }
FiniteActionPtr TintBy::reverse() const { return create(getDuration(), -dr_, -dg_, -db_); }
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getColor();
}
// Measured from the colour at the start, so unlike MoveBy it overwrites colour changes made by
// others. A channel starting at 200 with a change of 100 reaches 250 halfway and then stays at 255
// once the sum passes the limit.
void TintBy::update(float t) {
    if (!target_) return;
    double k = t >= 1 ? 1.0 : t;
    target_->setColor(Color3B{toByte(start_.r + dr_ * k), toByte(start_.g + dg_ * k), toByte(start_.b + db_ * k)});
}

std::shared_ptr<DelayTime> DelayTime::create(float duration) { return std::make_shared<DelayTime>(duration); }
ActionPtr DelayTime::clone() const { return create(getDuration()); }
// A wait is the same in both directions, which keeps sequences containing one reversible.
FiniteActionPtr DelayTime::reverse() const { return create(getDuration()); }

// --- instants --------------------------------------------------------------------------------

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> fn) { return std::make_shared<CallFunc>(std::move(fn)); }
ActionPtr CallFunc::clone() const { return create(fn_); }
// The reverse makes the same call again; nothing here undoes what the function did.
FiniteActionPtr CallFunc::reverse() const { return create(fn_); }
void CallFunc::update(float) {
    if (fn_) fn_();
}

std::shared_ptr<RemoveSelf> RemoveSelf::create() { return std::make_shared<RemoveSelf>(); }
ActionPtr RemoveSelf::clone() const { return create(); }
FiniteActionPtr RemoveSelf::reverse() const { return create(); }
// Cleanup drops the node's actions, so a composite running this one may already be stopped when
// the call returns. Their loops test target_ after each child for this reason.
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(true);
}

std::shared_ptr<Show> Show::create() { return std::make_shared<Show>(); }
ActionPtr Show::clone() const { return create(); }
FiniteActionPtr Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

std::shared_ptr<Hide> Hide::create() { return std::make_shared<Hide>(); }
ActionPtr Hide::clone() const { return create(); }
FiniteActionPtr Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

std::shared_ptr<Place> Place::create(Vec2 position) { return std::make_shared<Place>(position); }
ActionPtr Place::clone() const { return create(position_); }
// The position before the jump is not recorded, so the reverse goes to the same place.
FiniteActionPtr Place::reverse() const { return create(position_); }
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

// --- sequence ---------------------------------------------------------------------------------

float Sequence::total(const std::vector<FiniteActionPtr>& actions) {
    float sum = 0;
    for (auto& a : actions)
        if (a) sum += a->getDuration();
    return sum;
}

std::shared_ptr<Sequence> Sequence::create(std::initializer_list<FiniteActionPtr> actions) {
    return std::make_shared<Sequence>(std::vector<FiniteActionPtr>(actions));
}
std::shared_ptr<Sequence> Sequence::create(std::vector<FiniteActionPtr> actions) {
    return std::make_shared<Sequence>(std::move(actions));
}

Sequence::Sequence(std::vector<FiniteActionPtr> actions)
    : ActionInterval(total(actions)), actions_(withoutNulls(std::move(actions))) {
    // Summed in the same order as the duration, so the last end equals it exactly.
    float at = 0;
    // One entry more than there are actions: starts_[i] is where item i begins and starts_[i + 1]
    // where it ends. Durations 1, 0 and 2 give 0, 1, 1, 3.
    starts_.reserve(actions_.size() + 1);
    for (auto& a : actions_) {
        starts_.push_back(at);
        at += a->getDuration();
    }
    starts_.push_back(at);
}

ActionPtr Sequence::clone() const { return create(cloneAll(actions_)); }

// Walks from the back and reverses each child; a single child without a reverse makes the whole
// result null.
FiniteActionPtr Sequence::reverse() const {
    std::vector<FiniteActionPtr> out;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        auto r = (*it)->reverse();
        if (!r) return nullptr;
        out.push_back(std::move(r));
    }
    return create(std::move(out));
}

// No child is started here. Each starts when its turn comes in update(), so it reads the node as
// its predecessors left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    next_ = 0;
    nextStarted_ = false;
}

// Only the current child can be running: earlier ones were stopped as they finished and later ones
// have not begun. The flag is cleared before the child's stop() so that a nested call does not
// stop it again.
void Sequence::stop() {
    if (nextStarted_ && next_ < actions_.size()) {
        nextStarted_ = false;
        actions_[next_]->stop();
    }
    ActionInterval::stop();
}

// Catches up through as many children as the time covers. With durations 1, 0 and 2, a jump to t =
// 0.5 means now = 1.5: the first child gets update(1), the instant runs, and the third starts and
// gets 0.25, all in one call. At t = 1 the time tests are bypassed, so the remaining children run
// to their ends in order.
void Sequence::update(float t) {
    if (!target_) return;
    const bool end = t >= 1;
    const double now = double(t) * getDuration();
    const double slack = arrivalSlack(getDuration());
    while (next_ < actions_.size()) {
        auto item = actions_[next_];  // held: the item may stop this sequence
        const double start = starts_[next_], finish = starts_[next_ + 1];
        if (!end && now + slack < start) return;
        if (!nextStarted_) {
            item->startWithTarget(target_);
            nextStarted_ = true;
        }
        const double d = item->getDuration();
        // A zero-length child fails this test and goes straight to update(1).
        if (!end && d > 0 && now + slack < finish) {
            // The slack can let a child start a hair early, which would make this fraction
            // slightly negative without the clamp.
            item->update(clamp01((now - start) / d));
            return;
        }
        item->update(1);
        // The item removed the node or stopped this sequence: nothing more to run.
        if (!target_ || !nextStarted_) return;
        // The sequence moves on before stop() is called, so the finished child no longer counts as
        // the current one if that call leads back here.
        nextStarted_ = false;
        ++next_;
        item->stop();
    }
}

// --- spawn ---------------------------------------------------------------------------------------

namespace {
float longest(const std::vector<FiniteActionPtr>& actions) {
    float d = 0;
    for (auto& a : actions)
        if (a) d = std::max(d, a->getDuration());
    return d;
}
}  // namespace

std::shared_ptr<Spawn> Spawn::create(std::initializer_list<FiniteActionPtr> actions) {
    return std::make_shared<Spawn>(std::vector<FiniteActionPtr>(actions));
}
std::shared_ptr<Spawn> Spawn::create(std::vector<FiniteActionPtr> actions) {
    return std::make_shared<Spawn>(std::move(actions));
}

Spawn::Spawn(std::vector<FiniteActionPtr> actions)
    : ActionInterval(longest(actions)), actions_(withoutNulls(std::move(actions))), finished_(actions_.size()) {}

ActionPtr Spawn::clone() const { return create(cloneAll(actions_)); }

// The children have to end up mirrored in time, so one that finished early now starts late. In a
// spawn of 3 seconds, a child of 1 second waits 2 and then runs reversed.
FiniteActionPtr Spawn::reverse() const {
    std::vector<FiniteActionPtr> out;
    for (auto& a : actions_) {
        auto r = a->reverse();
        if (!r) return nullptr;
        float wait = getDuration() - a->getDuration();
        out.push_back(wait > 0 ? Sequence::create({DelayTime::create(wait), r}) : r);
    }
    return create(std::move(out));
}

// All children start together, so each reads the node's state before any of them has changed it,
// unlike in a sequence.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), false);
    for (auto& a : actions_) a->startWithTarget(target);
}

// Stops just the children still running; marking them first keeps a nested stop() from reaching
// them twice.
void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_) return;
    const double now = double(t) * getDuration();
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        // Holds the child in case its update() releases the spawn that owns it.
        auto item = actions_[i];
        const double d = item->getDuration();
        // Each child runs on its own duration and may finish well before the spawn. In a spawn of
        // 4 seconds, a child of 1 second is at 0.5 when t is 0.125 and is stopped when t reaches
        // 0.25.
        const bool done = t >= 1 || d <= 0 || now + arrivalSlack(d) >= d;
        item->update(done ? 1.0f : clamp01(now / d));
        // The child's work stopped the spawn, and stop() has dealt with the other children.
        if (!target_) return;
        if (done && !finished_[i]) {
            finished_[i] = true;
            item->stop();
        }
    }
}

// --- repeat ----------------------------------------------------------------------------------------

std::shared_ptr<Repeat> Repeat::create(FiniteActionPtr action, unsigned times) {
    return std::make_shared<Repeat>(std::move(action), times);
}

// The base is initialised first, so the duration is read before the pointer is moved into inner_.
// Without an inner action the count becomes 0, and the loop in update(), which uses inner_
// untested, does not run.
Repeat::Repeat(FiniteActionPtr action, unsigned times)
    : ActionInterval(action ? float(double(action->getDuration()) * times) : 0.0f),
      inner_(std::move(action)),
      times_(inner_ ? times : 0) {}

ActionPtr Repeat::clone() const { return create(inner_ ? inner_->cloneFinite() : nullptr, times_); }

FiniteActionPtr Repeat::reverse() const {
    auto r = inner_ ? inner_->reverse() : nullptr;
    return r ? create(std::move(r), times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    rounds_ = 0;
    innerStarted_ = false;
}

// Between rounds the inner action is already stopped, and innerStarted_ is what tells the two
// cases apart.
void Repeat::stop() {
    if (innerStarted_) {
        innerStarted_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

// Finishes every round the time has passed, then leaves the current one partway. An inner action
// of 2 seconds repeated 3 times has now = 3 at t = 0.5: round 0 is completed and round 1 gets 0.5.
// Each round restarts the inner action, so relative moves add up from round to round.
void Repeat::update(float t) {
    if (!target_) return;
    const bool end = t >= 1;
    const double round = inner_ ? inner_->getDuration() : 0;
    const double now = double(t) * getDuration();
    const double slack = arrivalSlack(getDuration());
    while (rounds_ < times_) {
        if (!innerStarted_) {
            inner_->startWithTarget(target_);
            innerStarted_ = true;
        }
        // Multiplied out for each round, not added up, so rounding errors do not build up over
        // many rounds.
        const double roundStart = round * rounds_;
        // With a zero-length inner action this test fails each time, and all the rounds run within
        // a single update.
        if (!end && round > 0 && now + slack < roundStart + round) {
            inner_->update(clamp01((now - roundStart) / round));
            return;
        }
        inner_->update(1);
        // The inner action's work ended this repeat, and the inner action was stopped along with
        // it.
        if (!target_ || !innerStarted_) return;
        innerStarted_ = false;
        ++rounds_;
        inner_->stop();
    }
}

// --- repeat forever ----------------------------------------------------------------------------------

std::shared_ptr<RepeatForever> RepeatForever::create(IntervalPtr action) {
    return std::make_shared<RepeatForever>(std::move(action));
}

ActionPtr RepeatForever::clone() const { return create(cloneInterval(inner_)); }

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

// The target test avoids a second stop() on an inner action that is already stopped.
void RepeatForever::stop() {
    if (inner_ && inner_->getTarget()) inner_->stop();
    Action::stop();
}

// Steps the inner action on its own clock and carries the overshoot into the next round, so a loop
// keeps its pace whatever the frame length. With a round of 1 second, 0.9 elapsed and a dt of 0.5,
// the round ends 0.4 over and the next one begins at 0.4.
void RepeatForever::step(float dt) {
    if (!target_ || !inner_) return;
    auto keep = inner_;
    keep->step(dt);
    // A frame longer than a round runs several rounds, but not without bound.
    for (int rounds = 0; target_ && keep->isDone() && rounds < 1000; ++rounds) {
        const double over = keep->getElapsed() - keep->getDuration();
        keep->stop();
        keep->startWithTarget(target_);
        keep->step(0);  // starts the round
        // The step of 0 above used up the first step, which counts no time; without it the
        // leftover passed below would be lost. A zero-length round returns here, so it runs once
        // more per frame and does not spin through the loop's whole limit.
        if (!target_ || keep->getDuration() <= 0 || over <= 0) return;
        keep->step(float(over));
    }
}

// --- easing -----------------------------------------------------------------------------------------

ActionEase::ActionEase(IntervalPtr inner) : ActionInterval(inner ? inner->getDuration() : 0), inner_(std::move(inner)) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

// The inner action was started with this one and has to be released with it, unless it has already
// lost its target.
void ActionEase::stop() {
    if (inner_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (target_ && inner_) inner_->update(ease(t));
}

// Both ends are pinned, so an eased action starts at 0 and lands exactly on 1 whatever the rate or
// the rounding in the maths. curve() therefore sees only values strictly between them.
float ActionEase::ease(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return curve(t);
}

namespace {
// An ease can wrap nothing but an interval, so an inner action whose reverse is null or of another
// sort yields null. Otherwise make wraps the reversed inner action in the matching ease.
FiniteActionPtr reversedEase(const IntervalPtr& inner, auto make) {
    auto r = inner ? asInterval(inner->reverse()) : nullptr;
    return r ? FiniteActionPtr(make(std::move(r))) : nullptr;
}
constexpr double kHalfPi = std::numbers::pi / 2;
}  // namespace

namespace {
// The kind a reversed ease runs: in and out swap, the symmetric curves keep their kind.
constexpr EaseKind reversedKind(EaseKind kind) {
    switch (kind) {
        case EaseKind::In: return EaseKind::Out;
        case EaseKind::Out: return EaseKind::In;
        case EaseKind::SineIn: return EaseKind::SineOut;
        case EaseKind::SineOut: return EaseKind::SineIn;
        case EaseKind::InOut:
        case EaseKind::SineInOut: return kind;
    }
    return kind;
}
}  // namespace

template <EaseKind Kind>
std::shared_ptr<Ease<Kind>> Ease<Kind>::create(IntervalPtr action, float rate)
    requires kTakesRate
{
    return std::make_shared<Ease>(std::move(action), rate);
}

template <EaseKind Kind>
std::shared_ptr<Ease<Kind>> Ease<Kind>::create(IntervalPtr action)
    requires(!kTakesRate)
{
    return std::make_shared<Ease>(std::move(action));
}

template <EaseKind Kind>
ActionPtr Ease<Kind>::clone() const {
    // Chosen at compile time because just one form of create() exists for a given kind, and a call
    // to the other would not compile.
    if constexpr (kTakesRate)
        return create(cloneInterval(inner_), rate_);
    else
        return create(cloneInterval(inner_));
}

template <EaseKind Kind>
FiniteActionPtr Ease<Kind>::reverse() const {
    using Reversed = Ease<reversedKind(Kind)>;
    // The rate carries over unchanged: In with rate 2, which is t squared, reverses to Out with
    // rate 2, which is the square root of t.
    return reversedEase(inner_, [&](IntervalPtr r) {
        if constexpr (Reversed::kTakesRate)
            return Reversed::create(std::move(r), rate_);
        else
            return Reversed::create(std::move(r));
    });
}

// With rate 2 and t = 0.5, In gives 0.25 and Out about 0.71.
template <EaseKind Kind>
float Ease<Kind>::curve(float t) const {
    if constexpr (Kind == EaseKind::In) {
        return float(std::pow(double(t), double(rate_)));
    } else if constexpr (Kind == EaseKind::Out) {
        // A rate of 0 has no reciprocal, so the curve jumps straight to its end.
        return rate_ == 0 ? 1.0f : float(std::pow(double(t), 1.0 / rate_));
    } else if constexpr (Kind == EaseKind::InOut) {
        // Each half runs the power curve over its own 0 to 1, the second one mirrored. With rate
        // 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        double u = double(t) * 2;
        if (u < 1) return float(0.5 * std::pow(u, double(rate_)));
        return float(1.0 - 0.5 * std::pow(2.0 - u, double(rate_)));
    } else if constexpr (Kind == EaseKind::SineIn) {
        return float(1.0 - std::cos(double(t) * kHalfPi));
    } else if constexpr (Kind == EaseKind::SineOut) {
        return float(std::sin(double(t) * kHalfPi));
    } else {
        // The last branch takes whatever kind is left, at present SineInOut; a new kind needs its
        // own branch above.
        return float(0.5 * (1.0 - std::cos(double(t) * std::numbers::pi)));
    }
}

// The member bodies live in this source file, so other files can link only to the kinds
// instantiated here. A new kind needs a line in this list.
template class Ease<EaseKind::In>;
template class Ease<EaseKind::Out>;
template class Ease<EaseKind::InOut>;
template class Ease<EaseKind::SineIn>;
template class Ease<EaseKind::SineOut>;
template class Ease<EaseKind::SineInOut>;

// --- sprite-frame animation -----------------------------------------------------------------------------

std::shared_ptr<const Animation> Animation::create(std::vector<SpriteFrame> frames, float delayPerUnit, unsigned loops) {
    return std::make_shared<const Animation>(std::move(frames), delayPerUnit, loops);
}

std::shared_ptr<const Animation> Animation::createWithFrameNames(const std::vector<std::string>& names,
                                                                 float delayPerUnit, unsigned loops) {
    std::vector<SpriteFrame> frames;
    frames.reserve(names.size());
    // Names are resolved once, while the animation is built; playback works from the stored
    // frames.
    for (auto& n : names) frames.push_back(Resources::instance().spriteFrame(n));
    return create(std::move(frames), delayPerUnit, loops);
}

// At least one loop, because Animate::update() multiplies by the count and 0 would leave it no
// frame to choose.
Animation::Animation(std::vector<SpriteFrame> frames, float delayPerUnit, unsigned loops)
    : frames_(std::move(frames)), delay_(std::max(0.0f, delayPerUnit)), loops_(std::max(1u, loops)) {}

std::shared_ptr<Animate> Animate::create(std::shared_ptr<const Animation> animation) {
    return std::make_shared<Animate>(std::move(animation));
}

Animate::Animate(std::shared_ptr<const Animation> animation)
    : ActionInterval(animation ? animation->getDuration() : 0), animation_(std::move(animation)) {}

// Clones share the one constant Animation; the playback state belongs to each Animate.
ActionPtr Animate::clone() const { return create(animation_); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame has this index, so the first update sets a frame even when it is frame 0.
    shown_ = SIZE_MAX;
}

// Splits progress into equal units, one per frame per loop. Four frames over 2 loops make 8 units:
// t = 0.6 falls in unit 4, which is frame 0 of the second loop, and t = 1 is held at unit 7, so
// the last frame stays on show and does not wrap to the first.
void Animate::update(float t) {
    if (!target_ || !animation_ || animation_->getFrames().empty()) return;
    const auto& frames = animation_->getFrames();
    const double units = double(frames.size()) * animation_->getLoops();
    const double unit = t >= 1 ? units - 1 : std::min(units - 1, std::floor(double(t) * units));
    const size_t index = size_t(std::fmod(unit, double(frames.size())));
    if (index == shown_) return;
    shown_ = index;
    // On a target that is not a Sprite the time still runs, but nothing is drawn differently.
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(frames[index]);
}

}  // namespace engine
