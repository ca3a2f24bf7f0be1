#pragma once
// Frame animation: a list of sprite frames, each shown for a number of time
// units, and Animate, the action that shows them on a FrameTarget (a sprite).
#include <vector>

#include "engine/Action.h"
#include "engine/IntrusivePtr.h"

namespace engine {

class FrameTarget;
class SpriteFrame;

class AnimationFrame {
public:
    AnimationFrame(SpriteFrame* frame, float delayUnits = 1);
    AnimationFrame(const AnimationFrame& other);
    AnimationFrame& operator=(const AnimationFrame& other);
    ~AnimationFrame();

    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    float getDelayUnits() const { return delayUnits_; }

private:
    IntrusivePtr<SpriteFrame> frame_;
    float delayUnits_ = 1;
};

class Animation : public Ref {
public:
    // Each frame lasts one unit of `delayPerUnit` seconds; null frames are skipped.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    static Animation* create(const std::vector<AnimationFrame>& frames, float delayPerUnit, unsigned loops = 1);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1);
    const std::vector<AnimationFrame>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    float getTotalDelayUnits() const { return totalDelayUnits_; }
    unsigned getLoops() const { return loops_; }
    // Put the frame the sprite had before back when the animation ends or is stopped.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    // Seconds for all loops: total delay units * delay per unit * loops. Without
    // frames the caller's delay is the length of one loop (it shows nothing).
    float getDuration() const;

    Animation* clone() const;

protected:
    Animation() = default;

    std::vector<AnimationFrame> frames_;
    float delayPerUnit_ = 0;
    float totalDelayUnits_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Shows the frames of an animation on a target that is a FrameTarget; other
// nodes are left alone.
class Animate : public ActionInterval {
public:
    // nullptr when `animation` is nullptr.
    static Animate* create(Animation* animation);
    ~Animate() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animate* clone() const override;
    Animation* getAnimation() const { return animation_.get(); }

protected:
    Animate() = default;

    IntrusivePtr<Animation> animation_;
    std::vector<float> frameStarts_;  // in [0, 1) of one loop
    FrameTarget* frameTarget_ = nullptr;
    IntrusivePtr<SpriteFrame> originalFrame_;
    long shownLoop_ = -1;
    long shownFrame_ = -1;
};

} // namespace engine
