#pragma once
// A textured quad: a whole image, a rectangle of a texture, or a named frame of an atlas.
#include <string>

#include "engine/FrameTarget.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace engine {

class Sprite : public Node, public FrameTarget {
public:
    static Sprite* create();
    // nullptr (and a log line from the texture cache) when the image cannot be loaded.
    static Sprite* create(const std::string& imageFile);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    void setTexture(Texture* texture);
    void setTexture(const std::string& imageFile);
    Texture* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rect, bool rotated = false, const Size& untrimmedSize = Size());
    const Rect& getTextureRect() const { return rect_; }

    void setSpriteFrame(SpriteFrame* frame) override;
    void setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const override;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

    // The quad as last drawn (device pixels); for tests and custom drawing.
    void fillQuad(const AffineTransform& transform, Vertex (&quad)[4]) const;

protected:
    Sprite() = default;
    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
    void updateQuad();

    IntrusivePtr<Texture> texture_;
    IntrusivePtr<SpriteFrame> frame_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 frameOffset_;
    Size untrimmedSize_;
    bool flippedX_ = false, flippedY_ = false;
    BlendMode blend_ = BlendMode::Normal;
    // Corner positions in the sprite's space and texture coordinates, bottom-left, bottom-right, top-left, top-right.
    Vec2 corners_[4];
    float u_[4] = {0, 1, 0, 1}, v_[4] = {1, 1, 0, 0};
};

// Holds sprites of one texture. The renderer already batches neighbouring quads
// of one texture; this node keeps the sprites together in drawing order.
class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create(const std::string& imageFile);
    static SpriteBatchNode* createWithTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    using Node::addChild;

protected:
    SpriteBatchNode() = default;
    bool accepts(Node* child) const;
    IntrusivePtr<Texture> texture_;
};

} // namespace engine
