#pragma once
// A picture inside a texture: its rectangle (pixels, y down), whether the
// packer stored it turned a quarter clockwise, and how it sits in its
// untrimmed source size.
#include <string>

#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"
#include "engine/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The whole texture.
    static SpriteFrame* createWithTexture(Texture* texture);
    // `rect` is the picture's size as shown; a rotated one covers (h, w) pixels of the texture.
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false,
                                          const Vec2& offset = Vec2(), const Size& originalSize = Size());
    static SpriteFrame* create(const std::string& imageFile);

    Texture* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    IntrusivePtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

} // namespace engine
