#pragma once
// Shows part of a sprite by a percentage: a radial sweep clockwise from twelve
// o'clock around the midpoint, or a bar growing from the midpoint along the
// axes its change rate names. The sprite is not a child: the timer draws the
// visible part of its texture itself, in the sprite's own space, tinted by
// the sprite's colour and opacity and its own.
#include <vector>

#include "engine/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/ProgressTarget.h"
#include "engine/Renderer.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node, public ProgressTarget {
public:
    enum class Type { Radial, Bar };

    // Without a sprite nothing is drawn until setSprite.
    static ProgressTimer* create(Sprite* sprite = nullptr);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }

    // 0..100; values outside are clamped.
    void setPercentage(float percentage) override;
    float getPercentage() const override { return percentage_; }

    // Fractions of the sprite (0..1, y up). Radial: the sweep's centre.
    // Bar: the point the bar grows from.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // Bar: per axis, 1 grows with the percentage, 0 stays full. (1, 0) is a
    // horizontal bar, (0, 1) a vertical one.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    // Radial: sweep counter-clockwise instead.
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    // The shape as drawn for the current percentage, in the sprite's space:
    // radial: the fan's centre, then the rim points in sweep order;
    // bar: the corners bottom-left, bottom-right, top-left, top-right.
    // Empty when nothing is visible.
    std::vector<Vec2> getVertexPositions() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    ProgressTimer() = default;
    bool initWithSprite(Sprite* sprite);

private:
    // The shape in fractions of the sprite's quad (0..1, y up).
    std::vector<Vec2> shapeFractions() const;
    std::vector<Vec2> radialFractions() const;
    std::vector<Vec2> barFractions() const;

    IntrusivePtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
};

} // namespace engine
