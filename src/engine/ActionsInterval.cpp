/*
 * Implements the interval actions that move, jump, scale, rotate, skew, fade, tint, blink and fill
 * progress targets, and the composites that run other actions in order, together, repeated or
 * endlessly. Most leaf actions keep their given values from creation and read the node's state in
 * startWithTarget; update(t) then writes a blend of the two, so a started action needs a non-null
 * target. Composites map their own t onto each child's local time and start, advance and stop the
 * children themselves. Every create goes through finish, which returns the action autoreleased, or
 * nullptr when init reports failure.
 */
#include "engine/ActionsInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/ProgressTarget.h"

namespace engine {

namespace {

template <class T>
T* finish(T* action, bool ok) {
    if (!ok) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

// Written so that t = 1 gives exactly b and t = 0 exactly a.
float lerp(float a, float b, float t) { return a * (1 - t) + b * t; }
Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return a * (1 - t) + b * t; }

// Rounds to the nearest value, then clamps to 0..255: 127.5 becomes 128, 300 becomes 255 and −3
// becomes 0.
uint8_t toByte(float value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// Drops nullptr entries, such as a failed create passed straight into a list, so composites hold
// only real actions.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> kept;
    for (FiniteTimeAction* a : actions) if (a) kept.push_back(a);
    return kept;
}

} // namespace

// --- MoveBy / MoveTo -------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy();
    return finish(action, action->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta) {
    delta_ = delta;
    return ActionInterval::initWithDuration(duration);
}

// Dereferences target. previousPosition_ remembers where this action last put the node.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = previousPosition_ = target->getPosition();
    endPosition_ = startPosition_ + delta_;
}

void MoveBy::update(float t) {
    if (!target_) return;
    // shift is how far something else moved the node since this action's last write. Adding it to
    // both ends keeps the move relative, so moves stack. With start (0,0) and end (10,0), t = 0.5
    // puts the node at (5,0). If another action lifts it to (5,3), the next update shifts both
    // ends by (0,3), and t = 1 lands on (10,3).
    Vec2 shift = target_->getPosition() - previousPosition_;
    if (shift != Vec2::zero()) {
        startPosition_ += shift;
        endPosition_ += shift;
    }
    target_->setPosition(lerp(startPosition_, endPosition_, t));
    previousPosition_ = target_->getPosition();
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

// Created with a zero delta; the real delta and end come from the node's position at start.
MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo();
    action->destination_ = position;
    return finish(action, action->initWithDuration(duration, Vec2()));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The end is the destination at start, but outside moves still shift it in update, as for
    // MoveBy.
    endPosition_ = destination_;
    delta_ = destination_ - startPosition_;
}

MoveTo* MoveTo::clone() const { return create(duration_, destination_); }
// No reverse, because the start position is only known once the action has started.
MoveTo* MoveTo::reverse() const { return nullptr; }

// --- JumpBy / JumpTo ---------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    auto* action = new JumpBy();
    return finish(action, action->initWithDuration(duration, delta, height, jumps));
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // Negative counts become 0, which gives a straight move with no lift.
    jumps_ = std::max(jumps, 0);
    return ActionInterval::initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = previousPosition_ = target->getPosition();
    endPosition_ = startPosition_ + delta_;
}

void JumpBy::update(float t) {
    if (!target_) return;
    Vec2 shift = target_->getPosition() - previousPosition_;
    if (shift != Vec2::zero()) {
        startPosition_ += shift;
        endPosition_ += shift;
    }
    // Each hop is a parabola of the given height over its share of the time; 0 at every landing.
    float hop = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // hop is the place within the current hop, and 4·hop·(1 − hop) peaks at 1 when hop is 0.5.
    // With 2 jumps and height 10, t = 0.25 gives hop 0.5 and lift 10, and t = 0.5 gives hop 0 and
    // lift 0. t = 1 gives fmod(2, 1) = 0, so the node ends on the end position.
    float lift = height_ * 4 * hop * (1 - hop);
    target_->setPosition(lerp(startPosition_, endPosition_, t) + Vec2(0, lift));
    previousPosition_ = target_->getPosition();
}

JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
JumpBy* JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo();
    action->destination_ = position;
    return finish(action, action->initWithDuration(duration, Vec2(), height, jumps));
}

// As for MoveTo, the delta comes from the start position, so clone passes only the destination.
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    endPosition_ = destination_;
    delta_ = destination_ - startPosition_;
}

JumpTo* JumpTo::clone() const { return create(duration_, destination_, height_, jumps_); }
JumpTo* JumpTo::reverse() const { return nullptr; }

// --- ScaleTo / ScaleBy ---------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo();
    return finish(action, action->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return ActionInterval::initWithDuration(duration);
}

// toX_ and toY_ are what update blends to. ScaleTo uses the given values, and ScaleBy replaces
// them after calling this.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    toX_ = endX_;
    toY_ = endY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, toX_, t));
    target_->setScaleY(lerp(startY_, toY_, t));
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleBy();
    return finish(action, action->initWithDuration(duration, scaleX, scaleY));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // ScaleBy multiplies: a start scale of 2 with factor 1.5 ends at 3. Its reverse uses 1 /
    // factor ≈ 0.667, which brings 3 back to 2.
    toX_ = startX_ * endX_;
    toY_ = startY_ * endY_;
}

ScaleBy* ScaleBy::clone() const { return create(duration_, endX_, endY_); }
ScaleBy* ScaleBy::reverse() const { return create(duration_, 1 / endX_, 1 / endY_); }

// --- RotateTo / RotateBy ---------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo();
    action->destination_ = degrees;
    return finish(action, action->initWithDuration(duration));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // fmod keeps the sign of its first argument, so the difference lies in (−360, 360) before
    // being folded into [−180, 180], the shorter way round. From 350 to 10, fmod(−340, 360) =
    // −340, plus 360 is 20, so the node turns 20 degrees up through 370 and is set to exactly 10
    // at t = 1. From 10 to 350, the difference 340 folds to −20.
    difference_ = std::fmod(destination_ - start_, 360.0f);
    if (difference_ > 180) difference_ -= 360;
    else if (difference_ < -180) difference_ += 360;
}

void RotateTo::update(float t) {
    if (!target_) return;
    // start + difference equals the destination only modulo 360; land on the angle asked for.
    target_->setRotation(t == 1.0f ? destination_ : start_ + difference_ * t);
}

RotateTo* RotateTo::clone() const { return create(duration_, destination_); }

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy();
    action->angle_ = degrees;
    return finish(action, action->initWithDuration(duration));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

// No folding here: 720 degrees turns twice, and the end angle is the start plus the full amount.
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + angle_ * t);
}

RotateBy* RotateBy::clone() const { return create(duration_, angle_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -angle_); }

// --- SkewTo / SkewBy ---------------------------------------------------------------------

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    auto* action = new SkewTo();
    return finish(action, action->initWithDuration(duration, skewX, skewY));
}

// givenX_ and givenY_ stay as passed, for clone and reverse; the ends are worked out at each
// start.
bool SkewTo::initWithDuration(float duration, float skewX, float skewY) {
    givenX_ = skewX;
    givenY_ = skewY;
    return ActionInterval::initWithDuration(duration);
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getSkewX();
    startY_ = target->getSkewY();
    endX_ = givenX_;
    endY_ = givenY_;
}

void SkewTo::update(float t) {
    if (!target_) return;
    target_->setSkewX(lerp(startX_, endX_, t));
    target_->setSkewY(lerp(startY_, endY_, t));
}

SkewTo* SkewTo::clone() const { return create(duration_, givenX_, givenY_); }

SkewBy* SkewBy::create(float duration, float deltaX, float deltaY) {
    auto* action = new SkewBy();
    return finish(action, action->initWithDuration(duration, deltaX, deltaY));
}

void SkewBy::startWithTarget(Node* target) {
    SkewTo::startWithTarget(target);
    // SkewBy adds the given amounts to the skew the node has at start.
    endX_ = startX_ + givenX_;
    endY_ = startY_ + givenY_;
}

SkewBy* SkewBy::clone() const { return create(duration_, givenX_, givenY_); }
SkewBy* SkewBy::reverse() const { return create(duration_, -givenX_, -givenY_); }

// --- FadeTo / FadeIn / FadeOut -------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo();
    return finish(action, action->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    to_ = opacity;
    return ActionInterval::initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Starts from the node's opacity at start, so a FadeIn on a half-faded node fades only the
    // rest of the way.
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // From 0 to 255, t = 0.5 blends to 127.5, which is written as 128.
    if (target_) target_->setOpacity(toByte(lerp(from_, to_, t)));
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn();
    return finish(action, action->initWithDuration(duration, 255));
}

FadeIn* FadeIn::clone() const { return create(duration_); }
// FadeIn and FadeOut reverse into each other with the same duration, not into a fade back to the
// starting opacity.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut();
    return finish(action, action->initWithDuration(duration, 0));
}

FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// --- TintTo / TintBy ----------------------------------------------------------------------

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* action = new TintTo();
    action->to_ = color;
    return finish(action, action->initWithDuration(duration));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    // Each channel is blended from the node's color at start and rounded on its own.
    target_->setColor(Color3B(toByte(lerp(from_.r, to_.r, t)), toByte(lerp(from_.g, to_.g, t)),
                              toByte(lerp(from_.b, to_.b, t))));
}

TintTo* TintTo::clone() const { return create(duration_, to_); }

// Deltas are signed and may go past a channel's range.
TintBy* TintBy::create(float duration, int16_t deltaR, int16_t deltaG, int16_t deltaB) {
    auto* action = new TintBy();
    action->deltaR_ = deltaR;
    action->deltaG_ = deltaG;
    action->deltaB_ = deltaB;
    return finish(action, action->initWithDuration(duration));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    // The sum is clamped per channel: red 200 with delta +100 reaches 300 at t = 1 and is written
    // as 255.
    target_->setColor(Color3B(toByte(from_.r + deltaR_ * t), toByte(from_.g + deltaG_ * t),
                              toByte(from_.b + deltaB_ * t)));
}

TintBy* TintBy::clone() const { return create(duration_, deltaR_, deltaG_, deltaB_); }

TintBy* TintBy::reverse() const {
    return create(duration_, static_cast<int16_t>(-deltaR_), static_cast<int16_t>(-deltaG_),
                  static_cast<int16_t>(-deltaB_));
}

// --- Blink ------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int times) {
    auto* action = new Blink();
    // Negative counts become 0, and then update only keeps the starting visibility.
    action->times_ = std::max(times, 0);
    return finish(action, action->initWithDuration(duration));
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

// Whether stopped early or at the end, the node gets back the visibility it had at start.
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_) return;
    if (times_ == 0 || t >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each of the `times` slices: toggled for its first half, back for the second.
    float slice = 1.0f / static_cast<float>(times_);
    // fmod of a negative t would be negative, so eased t below 0 is taken as 0. With 2 blinks the
    // slice is 0.5: t = 0.1 falls in the first half and shows the opposite of the starting
    // visibility, and t = 0.3 falls in the second and shows the starting one.
    float within = std::fmod(std::max(t, 0.0f), slice);
    target_->setVisible(within > slice / 2 ? originalVisible_ : !originalVisible_);
}

Blink* Blink::clone() const { return create(duration_, times_); }
// Blinking looks the same backwards, so the reverse is a copy.
Blink* Blink::reverse() const { return clone(); }

// --- ProgressTo / ProgressFromTo ------------------------------------------------------------------

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* action = new ProgressTo();
    action->to_ = percentage;
    return finish(action, action->initWithDuration(duration));
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A target that is not a ProgressTarget leaves progress_ null, and the action then runs its
    // time without writing anything.
    progress_ = dynamic_cast<ProgressTarget*>(target);
    from_ = progress_ ? progress_->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (target_ && progress_) progress_->setPercentage(lerp(from_, to_, t));
}

ProgressTo* ProgressTo::clone() const { return create(duration_, to_); }

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo();
    action->from_ = fromPercentage;
    action->to_ = toPercentage;
    return finish(action, action->initWithDuration(duration));
}

void ProgressFromTo::startWithTarget(Node* target) {
    // Unlike ProgressTo, the start value was given at creation, so nothing is read from the node.
    ActionInterval::startWithTarget(target);
    progress_ = dynamic_cast<ProgressTarget*>(target);
}

void ProgressFromTo::update(float t) {
    if (target_ && progress_) progress_->setPercentage(lerp(from_, to_, t));
}

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, from_, to_); }

// --- DelayTime ----------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime();
    return finish(action, action->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const { return create(duration_); }
// DelayTime writes nothing; only its duration matters, so the same delay is its reverse.
DelayTime* DelayTime::reverse() const { return create(duration_); }

// --- Sequence ---------------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* action = new Sequence();
    return finish(action, action->initWithActions(actions));
}

// starts_[i] is when child i begins in the sequence's time, and negative durations count as 0.
// Durations 1, 0 and 2 give starts 0, 1, 1 and a total of 3. An empty list gives total 0, which
// the base init raises to epsilon, and update then does nothing.
bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    total_ = 0;
    for (FiniteTimeAction* a : withoutNulls(actions)) {
        actions_.emplace_back(a);
        starts_.push_back(total_);
        total_ += std::max(a->getDuration(), 0.0f);
    }
    return ActionInterval::initWithDuration(total_);
}

void Sequence::stopCurrent() {
    // Only a child that was started and not yet stopped is stopped, so none is stopped twice.
    if (!currentRunning_ || current_ >= actions_.size()) return;
    currentRunning_ = false;
    actions_[current_]->stop();
}

void Sequence::startWithTarget(Node* target) {
    // A child left running by an earlier run is stopped before the restart.
    stopCurrent();
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentRunning_ = false;
}

void Sequence::stop() {
    stopCurrent();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!target_) return;
    IntrusivePtr<Sequence> keep(this);  // a sub-action may remove this sequence from its node
    float time = t * total_;
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_].get();
        float start = starts_[current_];
        float duration = action->getDuration();
        bool instant = duration <= 0;
        // A child starts only when its slot is reached. The first non-instant child starts even
        // before time 0, since eased time can dip below it. Once the sequence has moved past a
        // child, it does not go back to it.
        if (!currentRunning_) {
            // Not reached yet, or time went back before this slot: wait.
            if (time < start && (current_ > 0 || instant)) return;
            action->startWithTarget(target_);
            currentRunning_ = true;
        }
        bool last = current_ + 1 == actions_.size();
        // Instant children and passed children other than the last are finished with update(1) and
        // stopped, and the loop goes on, so one update may run several children. A last child with
        // a duration is never finished here; stop() stops it. With durations 1 and 2 at t = 0.5,
        // time 1.5 finishes child 0, then child 1 gets (1.5 − 1) / 2 = 0.25.
        if (instant || (!last && time >= start + duration)) {
            action->update(1);
            if (!target_) return;  // this sequence was stopped meanwhile
            currentRunning_ = false;
            action->stop();
            ++current_;
            continue;
        }
        // The first slot may see eased time below 0 and the last one above 1. The end of
        // the sequence is exactly the end of its last action, whatever the rounding of the slots.
        float local = time == total_ ? 1.0f : (time - start) / duration;
        if (current_ > 0) local = std::max(local, 0.0f);
        action->update(local);
        return;
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    // Each child is cloned, so the copy shares no running state with this sequence.
    for (auto& a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // If any child has no reverse, the whole sequence has none.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// --- Spawn ----------------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* action = new Spawn();
    return finish(action, action->initWithActions(actions));
}

// The spawn lasts as long as its longest child; finished_ marks the children already stopped in
// the current run.
bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    total_ = 0;
    for (FiniteTimeAction* a : withoutNulls(actions)) {
        actions_.emplace_back(a);
        total_ = std::max(total_, a->getDuration());
    }
    finished_.assign(actions_.size(), 0);
    return ActionInterval::initWithDuration(total_);
}

// Stops each child not yet finished, once, and only while a run is in progress.
void Spawn::stopRunning() {
    if (!started_) return;
    started_ = false;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        finished_[i] = 1;
        actions_[i]->stop();
    }
}

void Spawn::startWithTarget(Node* target) {
    stopRunning();
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), 0);
    started_ = true;
    // All children start together with the spawn.
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    stopRunning();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_ || !started_) return;
    IntrusivePtr<Spawn> keep(this);
    float time = t * total_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i].get();
        float duration = action->getDuration();
        bool instant = duration <= 0;
        // Instant children wait while eased time is below 0, then finish at once.
        if (instant && time < 0) continue;
        // Children shorter than the spawn are finished once time passes their duration. A child as
        // long as the spawn keeps getting time / duration, which may pass 1 under easing, and is
        // stopped by stop(). With total 2 and children of 1 and 2 at t = 0.75, time 1.5 finishes
        // the first with update(1) and gives the second 0.75.
        if (instant || (duration < total_ && time >= duration)) {
            action->update(1);
            if (!target_) return;
            finished_[i] = 1;
            action->stop();
            continue;
        }
        action->update(time / duration);
        // A child's update may stop this spawn, which clears target_; the loop then ends without
        // touching children already stopped.
        if (!target_) return;
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (auto& a : actions_) copies.push_back(a->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto& a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        // Played backwards, a shorter action happens at the end.
        float duration = std::max(a->getDuration(), 0.0f);
        // Reversed, a shorter child must end with the spawn, so it is delayed by the difference:
        // total 3 and a child of 1 become a delay of 2 followed by the child's reverse.
        if (duration < total_) r = Sequence::create(DelayTime::create(total_ - duration), r);
        reversed.push_back(r);
    }
    return create(reversed);
}

// --- Repeat ---------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    // Checked before allocation, so a null action gives nullptr with nothing made. The duration is
    // the child's, at least 0, times the count; with 0 times the child is never started.
    if (!action) return nullptr;
    auto* repeat = new Repeat();
    repeat->inner_ = action;
    repeat->times_ = times;
    return finish(repeat, repeat->initWithDuration(std::max(action->getDuration(), 0.0f) * static_cast<float>(times)));
}

void Repeat::stopInner() {
    if (!innerRunning_) return;
    innerRunning_ = false;
    inner_->stop();
}

void Repeat::startWithTarget(Node* target) {
    stopInner();
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    if (times_ > 0) {
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
}

void Repeat::stop() {
    stopInner();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_ || !innerRunning_) return;
    IntrusivePtr<Repeat> keep(this);
    // For an instant child repeated 3 times, one update runs update(1), stop and restart three
    // times and leaves the child stopped.
    if (inner_->getDuration() <= 0) {
        // An instant action takes no time: every repetition happens now.
        while (innerRunning_) {
            inner_->update(1);
            if (!target_) return;
            ++completed_;
            stopInner();
            if (completed_ < times_) {
                inner_->startWithTarget(target_);
                innerRunning_ = true;
            }
        }
        return;
    }
    float time = t * static_cast<float>(times_);
    // Whole repetitions behind the current time are finished and the child restarted, except the
    // last, which keeps getting local time and is stopped by stop(). With 3 times at t = 0.5, time
    // 1.5 finishes the first run, then the second gets local 0.5.
    while (completed_ + 1 < times_ && time >= static_cast<float>(completed_ + 1)) {
        inner_->update(1);
        if (!target_) return;
        stopInner();
        ++completed_;
        inner_->startWithTarget(target_);
        innerRunning_ = true;
    }
    float local = time - static_cast<float>(completed_);
    // Only the first run may see eased time below 0; later ones start at 0.
    if (completed_ > 0) local = std::max(local, 0.0f);
    inner_->update(local);
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    // The reversed child, repeated as often; nullptr if the child has no reverse.
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

// --- RepeatForever ----------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* repeat = new RepeatForever();
    repeat->inner_ = action;
    return finish(repeat, repeat->initWithDuration(action->getDuration()));
}

void RepeatForever::stopInner() {
    if (!innerRunning_) return;
    innerRunning_ = false;
    inner_->stop();
}

void RepeatForever::startWithTarget(Node* target) {
    stopInner();
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
    innerRunning_ = true;
}

void RepeatForever::stop() {
    stopInner();
    ActionInterval::stop();
}

// Driven by step with real dt rather than by update; the base step is not called, so this action's
// own elapsed time is not advanced. The child keeps its own elapsed time, and each run hands its
// leftover time to the next.
void RepeatForever::step(float dt) {
    if (!target_ || !innerRunning_) return;
    IntrusivePtr<RepeatForever> keep(this);
    inner_->step(dt);
    while (target_ && inner_->isDone()) {
        float duration = inner_->getDuration();
        float overshoot = inner_->getElapsed() - duration;
        // An overshoot above duration × kMaxCatchUpRounds is cut to its remainder modulo the
        // duration, so a long frame gives a bounded number of restarts. With duration 1 and
        // elapsed 3.5, within that bound, the overshoot 2.5 restarts the child and steps it to
        // 2.5, which is done again. It then goes on with 1.5 and 0.5, which is below the duration
        // and ends the loop.
        if (overshoot > duration * kMaxCatchUpRounds) overshoot = std::fmod(overshoot, duration);
        stopInner();
        inner_->startWithTarget(target_);
        innerRunning_ = true;
        inner_->step(0);  // the first step of a started action only sets its start state
        // Stepping the restarted child may stop this action through its target; then no more time
        // is given.
        if (!target_) return;
        inner_->step(overshoot);
    }
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

} // namespace engine
