/*
 * Animation holds sprite frames, each weighted by delay units, plus a per-unit delay and a loop
 * count; its duration is total units × delay per unit × loops. Animate turns that animation into
 * an interval action. create precomputes where each frame starts as a fraction of one loop. update
 * maps the clamped progress to a loop and a frame by binary search over those starts, and it calls
 * setSpriteFrame only when that pair changes. startWithTarget must run before update: it caches
 * the FrameTarget and, if restoring is enabled, the frame that stop puts back.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/FrameTarget.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"

namespace engine {

// --- AnimationFrame ----------------------------------------------------------------

AnimationFrame::AnimationFrame(SpriteFrame* frame, float delayUnits) : frame_(frame), delayUnits_(delayUnits) {}
AnimationFrame::AnimationFrame(const AnimationFrame& other) = default;
AnimationFrame& AnimationFrame::operator=(const AnimationFrame& other) = default;
AnimationFrame::~AnimationFrame() = default;

// --- Animation ---------------------------------------------------------------------------

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    auto* animation = new Animation();
    animation->delayPerUnit_ = std::max(delayPerUnit, 0.0f);
    animation->loops_ = loops;
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const std::vector<AnimationFrame>& frames, float delayPerUnit, unsigned loops) {
    auto* animation = new Animation();
    animation->delayPerUnit_ = std::max(delayPerUnit, 0.0f);
    animation->loops_ = loops;
    for (const AnimationFrame& frame : frames) animation->addSpriteFrame(frame.getSpriteFrame(), frame.getDelayUnits());
    animation->autorelease();
    return animation;
}

Animation::~Animation() = default;

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) return;
    // Null frames are skipped, and negative delay units count as zero, so the total never shrinks.
    delayUnits = std::max(delayUnits, 0.0f);
    frames_.emplace_back(frame, delayUnits);
    totalDelayUnits_ += delayUnits;
}

float Animation::getDuration() const {
    // An empty animation counts as one unit; for example, delay 0.1 with 3 loops lasts 0.3.
    float units = frames_.empty() ? 1.0f : totalDelayUnits_;
    return units * delayPerUnit_ * static_cast<float>(loops_);
}

Animation* Animation::clone() const {
    Animation* copy = create(frames_, delayPerUnit_, loops_);
    // create does not take the restore flag, so it is copied separately.
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

// --- Animate -------------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* animate = new Animate();
    animate->animation_ = animation;
    float units = animation->getTotalDelayUnits();
    float start = 0;
    for (const AnimationFrame& frame : animation->getFrames()) {
        // For example, delays 1, 1 and 2 give a total of 4 and starts 0, 0.25 and 0.5. A zero
        // total makes every start 0, so update always shows the last frame.
        animate->frameStarts_.push_back(units > 0 ? start / units : 0.0f);
        start += frame.getDelayUnits();
    }
    animate->initWithDuration(animation->getDuration());
    animate->autorelease();
    return animate;
}

Animate::~Animate() = default;

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    frameTarget_ = dynamic_cast<FrameTarget*>(target);
    originalFrame_ = (frameTarget_ && animation_->getRestoreOriginalFrame()) ? frameTarget_->getSpriteFrame() : nullptr;
    // The -1 values force the first update to set a frame.
    shownLoop_ = shownFrame_ = -1;
}

void Animate::stop() {
    if (target_ && frameTarget_ && originalFrame_) frameTarget_->setSpriteFrame(originalFrame_.get());
    originalFrame_ = nullptr;
    frameTarget_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!target_ || !frameTarget_ || frames.empty() || animation_->getLoops() == 0) return;
    // Which loop and where in it; t = 1 is the end of the last loop (its last frame).
    long loops = static_cast<long>(animation_->getLoops());
    float position = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(loops);
    // The min keeps t = 1 in the last loop; for 3 loops, position 3 gives loop 2 with within 1,
    // which is the last frame.
    long loop = std::min(static_cast<long>(position), loops - 1);
    float within = position - static_cast<float>(loop);
    auto next = std::upper_bound(frameStarts_.begin(), frameStarts_.end(), within);
    // upper_bound finds the first start beyond within, and one back is the frame containing it;
    // for example, 0.3 with starts 0, 0.25 and 0.5 gives frame 1.
    long index = std::max(static_cast<long>(next - frameStarts_.begin()) - 1, 0L);
    if (loop == shownLoop_ && index == shownFrame_) return;
    shownLoop_ = loop;
    shownFrame_ = index;
    frameTarget_->setSpriteFrame(frames[static_cast<size_t>(index)].getSpriteFrame());
}

Animate* Animate::clone() const { return create(animation_->clone()); }

} // namespace engine
