/*
 * Factories for sprite frames: each checks the texture, fills the fields of a new frame and hands
 * it to autorelease, and clone makes a separate frame with the same fields.
 */
#include "engine/SpriteFrame.h"

#include "engine/Director.h"
#include "engine/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    Size s = texture->getContentSize();
    return createWithTexture(texture, Rect(0, 0, s.width, s.height));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    if (!texture) return nullptr;
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    // The original size is kept only when both sides are positive; otherwise the frame counts as
    // untrimmed and uses the rectangle's size.
    frame->originalSize_ = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& imageFile) {
    return createWithTexture(Director::getInstance()->getTextureCache()->addImage(imageFile));
}

SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(texture_.get(), rect_, rotated_, offset_, originalSize_);
}

} // namespace engine
