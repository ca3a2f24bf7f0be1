#pragma once

namespace engine {

class SpriteFrame;

// What a frame animation can show its frames on.
class FrameTarget {
public:
    virtual ~FrameTarget() = default;
    virtual void setSpriteFrame(SpriteFrame* frame) = 0;
    virtual SpriteFrame* getSpriteFrame() const = 0;
};

} // namespace engine
