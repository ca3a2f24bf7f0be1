/*
 * Builds sprites from an image file, a texture rectangle or a cached sprite frame, and turns their
 * state into one textured quad per draw. Each factory allocates the sprite, runs initWithTexture
 * or setSpriteFrame, then hands the object to autorelease. Every change of texture, rectangle,
 * frame or flip ends in updateQuad. updateQuad recomputes the corner positions and u/v coordinates
 * stored on the sprite, so fillQuad only transforms those corners and adds the displayed colour
 * before draw passes the quad to the renderer. The batch node accepts a child only when it is a
 * sprite of the batch's own texture.
 */
#include "engine/Sprite.h"

#include <utility>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    // A sprite with no texture still initializes: the empty Rect gives it zero size, and draw
    // skips it until a texture or frame arrives.
    if (!sprite->initWithTexture(nullptr, Rect(), false)) { delete sprite; return nullptr; }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& imageFile) {
    // Goes through the shared texture cache, so sprites made from the same file share one texture.
    Texture* texture = Director::getInstance()->getTextureCache()->addImage(imageFile);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    // The whole texture: a 256x128 image gives the rectangle (0, 0, 256, 128).
    Size s = texture->getContentSize();
    return createWithTexture(texture, Rect(0, 0, s.width, s.height));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    auto* sprite = new Sprite();
    if (!sprite->initWithTexture(texture, rect, rotated)) { delete sprite; return nullptr; }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    // Starts from an empty sprite and lets setSpriteFrame copy the frame's texture, rectangle,
    // rotation, offset and original size.
    Sprite* sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("sprite frame not found [" + name + "]");
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    // Centre anchor, so the sprite is placed by its middle.
    setAnchorPoint({0.5f, 0.5f});
    texture_ = texture;
    // A premultiplied texture switches the blend mode, and fillQuad then premultiplies the vertex
    // colour to match.
    if (texture && texture->hasPremultipliedAlpha()) blend_ = BlendMode::Premultiplied;
    // Passing rect.size as the untrimmed size makes the content size equal to the rectangle.
    setTextureRect(rect, rotated, rect.size);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    // Setting the current texture again changes nothing, so the frame and rectangle survive.
    if (texture == texture_.get()) return;
    texture_ = texture;
    // The stored frame no longer describes what is shown; getSpriteFrame builds a new one on
    // demand.
    frame_ = nullptr;
    // A sprite with no rectangle yet, as from create(), takes the whole new texture; otherwise the
    // old rectangle is kept and only the texture coordinates are recomputed.
    if (texture && rect_.size.width == 0 && rect_.size.height == 0) {
        Size s = texture->getContentSize();
        setTextureRect(Rect(0, 0, s.width, s.height));
    } else {
        updateQuad();
    }
}

void Sprite::setTexture(const std::string& imageFile) {
    setTexture(Director::getInstance()->getTextureCache()->addImage(imageFile));
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    // A zero untrimmed size means untrimmed: the rectangle's own size is used, so a 40x30
    // rectangle gives a 40x30 content size.
    untrimmedSize_ = (untrimmedSize.width > 0 || untrimmedSize.height > 0) ? untrimmedSize : rect.size;
    // A plain rectangle has no trim offset; only sprite frames carry one.
    frameOffset_ = Vec2();
    setContentSize(untrimmedSize_);
    updateQuad();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Holds a reference to the frame for the whole call, so it stays alive while frame_ is
    // reassigned.
    IntrusivePtr<SpriteFrame> keep(frame);
    frame_ = frame;
    texture_ = frame->getTexture();
    rect_ = frame->getRect();
    rotated_ = frame->isRotated();
    untrimmedSize_ = frame->getOriginalSize();
    frameOffset_ = frame->getOffset();
    // The content size is the untrimmed size, so trimmed frames of one source size keep the
    // sprite's size and placement.
    setContentSize(untrimmedSize_);
    updateQuad();
}

void Sprite::setSpriteFrame(const std::string& name) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) setSpriteFrame(frame);
    else log("sprite frame not found [" + name + "]");
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (frame_) return frame_.get();
    // With neither a frame nor a texture there is nothing to describe.
    if (!texture_) return nullptr;
    // A sprite made from a texture rectangle answers with a frame of that rectangle.
    const_cast<Sprite*>(this)->frame_ = SpriteFrame::createWithTexture(texture_.get(), rect_, rotated_, frameOffset_, untrimmedSize_);
    return frame_.get();
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Compares texture and rectangle rather than frame identity, so a different frame object with
    // the same texture and rectangle also counts as displayed.
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_;
}

// Flips only swap texture coordinates in updateQuad; the corner positions stay put.
void Sprite::setFlippedX(bool flipped) { if (flippedX_ != flipped) { flippedX_ = flipped; updateQuad(); } }
void Sprite::setFlippedY(bool flipped) { if (flippedY_ != flipped) { flippedY_ = flipped; updateQuad(); } }

void Sprite::updateQuad() {
    const float w = rect_.size.width, h = rect_.size.height;
    // The trimmed rectangle is centred in the untrimmed size and then moved by the frame offset: a
    // 20x10 rectangle in a 40x30 source with offset (2, -1) starts at (12, 9).
    const float x0 = (untrimmedSize_.width - w) / 2 + frameOffset_.x;
    const float y0 = (untrimmedSize_.height - h) / 2 + frameOffset_.y;
    corners_[0] = {x0, y0};
    corners_[1] = {x0 + w, y0};
    corners_[2] = {x0, y0 + h};
    corners_[3] = {x0 + w, y0 + h};

    // Without a texture, or with one of zero pixels, the corners are updated but the texture
    // coordinates keep their previous values.
    if (!texture_) return;
    const float tw = static_cast<float>(texture_->getPixelsWide()), th = static_cast<float>(texture_->getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    if (!rotated_) {
        // Texture coordinates are the rectangle divided by the texture's pixel size; the bottom
        // corners take the larger v because rectangle y grows downward.
        float left = rect_.origin.x / tw, right = (rect_.origin.x + w) / tw;
        float top = rect_.origin.y / th, bottom = (rect_.origin.y + h) / th;
        float u[4] = {left, right, left, right}, v[4] = {bottom, bottom, top, top};
        std::copy(u, u + 4, u_);
        std::copy(v, v + 4, v_);
    } else {
        // Stored a quarter turn clockwise: the region is h wide and w high.
        float left = rect_.origin.x / tw, right = (rect_.origin.x + h) / tw;
        float top = rect_.origin.y / th, bottom = (rect_.origin.y + w) / th;
        // The quarter turn gives each corner a different texel than in the unrotated case, so the
        // u and v arrays are ordered differently.
        float u[4] = {left, left, right, right}, v[4] = {top, bottom, top, bottom};
        std::copy(u, u + 4, u_);
        std::copy(v, v + 4, v_);
    }
    // A horizontal flip swaps the left and right corners' coordinates and a vertical flip swaps
    // bottom and top; both together amount to a half turn.
    if (flippedX_) {
        std::swap(u_[0], u_[1]); std::swap(v_[0], v_[1]);
        std::swap(u_[2], u_[3]); std::swap(v_[2], v_[3]);
    }
    if (flippedY_) {
        std::swap(u_[0], u_[2]); std::swap(v_[0], v_[2]);
        std::swap(u_[1], u_[3]); std::swap(v_[1], v_[3]);
    }
}

void Sprite::fillQuad(const AffineTransform& t, Vertex (&quad)[4]) const {
    // One colour for all four corners, made from the displayed colour and opacity.
    Color4B color(getDisplayedColor(), getDisplayedOpacity());
    if (blend_ == BlendMode::Premultiplied) {
        // Example: red 200 at alpha 128 becomes 200*128/255 = 100 after integer division.
        color.r = static_cast<uint8_t>(color.r * color.a / 255);
        color.g = static_cast<uint8_t>(color.g * color.a / 255);
        color.b = static_cast<uint8_t>(color.b * color.a / 255);
    }
    for (int i = 0; i < 4; ++i) {
        const Vec2& c = corners_[i];
        // Applies the affine transform to each corner: x' = a x + c y + tx, y' = b x + d y + ty.
        quad[i] = Vertex{t.a * c.x + t.c * c.y + t.tx, t.b * c.x + t.d * c.y + t.ty, color, u_[i], v_[i]};
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    // Nothing is drawn without a texture or with an empty rectangle, as with a sprite from
    // create().
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    Vertex quad[4];
    fillQuad(transform, quad);
    // The global z order is passed with the quad for the renderer's ordering.
    renderer.drawQuad(texture_.get(), blend_, quad, getGlobalZOrder());
}

// --- batch node -----------------------------------------------------------

SpriteBatchNode* SpriteBatchNode::create(const std::string& imageFile) {
    return createWithTexture(Director::getInstance()->getTextureCache()->addImage(imageFile));
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    auto* batch = new SpriteBatchNode();
    batch->texture_ = texture;
    batch->autorelease();
    return batch;
}

bool SpriteBatchNode::accepts(Node* child) const {
    // Refuses, with a log line, any child that is not a Sprite or whose texture differs from the
    // batch's; both addChild overloads check here and do not add a refused child.
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) {
        log("a sprite batch node takes only sprites");
        return false;
    }
    if (sprite->getTexture() != texture_.get()) {
        log("a sprite of another texture cannot join this sprite batch node");
        return false;
    }
    return true;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
    if (accepts(child)) Node::addChild(child, localZOrder, tag);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
    if (accepts(child)) Node::addChild(child, localZOrder, name);
}

} // namespace engine
