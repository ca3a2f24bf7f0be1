/*
 * Turns the percentage into a shape in fractions of the sprite's quad (a fan for radial timers, a
 * rectangle for bars) and maps it onto that quad. getVertexPositions and draw both start from
 * shapeFractions and the sprite's untransformed quad, so they agree on every point. draw also
 * interpolates texture coordinates from the quad's corners, tints by both nodes' colours and sends
 * one indexed triangle list.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Sprite.h"

namespace engine {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Angle of v clockwise from straight up, in [0, 2π).
float clockwiseFromUp(Vec2 v) {
    // Passing x before y puts zero straight up and makes angles grow clockwise: (1, 0) gives π/2
    // and (0, -1) gives π.
    float a = std::atan2(v.x, v.y);
    return a < 0 ? a + kTwoPi : a;
}

// Where the ray from `from` (inside the unit square) along `dir` leaves the square.
Vec2 rimPoint(Vec2 from, Vec2 dir) {
    constexpr float eps = 1e-6f;
    float t = 2;  // longer than any path inside the square
    // t becomes the distance to the nearest wall the ray heads for, skipping near-zero components;
    // from (0.5, 0.5) along (1, 0), t is 0.5 and the point is (1, 0.5).
    if (dir.x > eps) t = std::min(t, (1 - from.x) / dir.x);
    if (dir.x < -eps) t = std::min(t, -from.x / dir.x);
    if (dir.y > eps) t = std::min(t, (1 - from.y) / dir.y);
    if (dir.y < -eps) t = std::min(t, -from.y / dir.y);
    Vec2 p = from + dir * t;
    return {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
}

Vec2 clamp01(Vec2 v) { return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)}; }

// The operands are promoted to int before multiplying, so 255 × 255 does not wrap; 128 and 255
// give 128.
uint8_t mul(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 255); }

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) { delete timer; return nullptr; }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) { percentage_ = std::clamp(percentage, 0.0f, 100.0f); }
void ProgressTimer::setMidpoint(const Vec2& midpoint) { midpoint_ = clamp01(midpoint); }
void ProgressTimer::setBarChangeRate(const Vec2& rate) { barChangeRate_ = clamp01(rate); }

std::vector<Vec2> ProgressTimer::shapeFractions() const {
    return type_ == Type::Radial ? radialFractions() : barFractions();
}

std::vector<Vec2> ProgressTimer::radialFractions() const {
    const float alpha = percentage_ / 100;
    if (alpha <= 0) return {};
    // Counter-clockwise is the clockwise sweep of the mirrored picture.
    auto mirror = [this](Vec2 p) { return reverse_ ? Vec2(1 - p.x, p.y) : p; };
    // Angles are measured in the mirrored picture and points mirrored back when stored;
    // mirror(centre) equals midpoint_, the fan's first point.
    const Vec2 centre = mirror(midpoint_);
    const float sweep = kTwoPi * alpha;

    std::vector<Vec2> fan{midpoint_, mirror(Vec2(centre.x, 1))};
    const Vec2 corners[] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};  // clockwise from the top
    // Corners join the fan while they lie before the sweep's end: with the centre at (0.5, 0.5)
    // and 50%, the sweep is π, so (1, 1) at π/4 and (1, 0) at 3π/4 are added, (0, 0) at 5π/4 stops
    // the loop, and the end is (0.5, 0).
    for (Vec2 corner : corners) {
        // A corner right on the sweep's end is the end point itself.
        if (clockwiseFromUp(corner - centre) >= sweep - 1e-5f) break;
        fan.push_back(mirror(corner));
    }
    // At 100% the fan closes exactly on its starting point rather than on sin and cos of 2π.
    Vec2 end = alpha >= 1 ? Vec2(centre.x, 1) : rimPoint(centre, {std::sin(sweep), std::cos(sweep)});
    fan.push_back(mirror(end));
    return fan;
}

std::vector<Vec2> ProgressTimer::barFractions() const {
    const float alpha = percentage_ / 100;
    // Per axis, a rate of 1 scales with alpha and 0 keeps the full side: rate (1, 0) at 40% gives
    // size (0.4, 1).
    const Vec2 size(1 - barChangeRate_.x + barChangeRate_.x * alpha, 1 - barChangeRate_.y + barChangeRate_.y * alpha);
    Vec2 lo = midpoint_ - size * 0.5f, hi = midpoint_ + size * 0.5f;
    // Slide the bar back inside the sprite, so a midpoint on an edge grows away from it.
    auto fit = [](float& a, float& b) {
        // A midpoint x of 0 with width 0.4 gives -0.2 to 0.2, shifted to 0 to 0.4, so the bar
        // grows rightward from the left edge.
        if (a < 0) { b -= a; a = 0; }
        if (b > 1) { a -= b - 1; b = 1; }
        a = std::max(a, 0.0f);
    };
    fit(lo.x, hi.x);
    fit(lo.y, hi.y);
    if (hi.x - lo.x <= 0 || hi.y - lo.y <= 0) return {};
    return {{lo.x, lo.y}, {hi.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}};
}

std::vector<Vec2> ProgressTimer::getVertexPositions() const {
    std::vector<Vec2> result;
    if (!sprite_) return result;
    Vertex quad[4];
    // The quad's [0] serves as the bottom-left origin, [1] gives the width and [2] the height.
    sprite_->fillQuad(AffineTransform::identity(), quad);
    const Vec2 origin(quad[0].x, quad[0].y);
    const float w = quad[1].x - quad[0].x, h = quad[2].y - quad[0].y;
    for (Vec2 f : shapeFractions()) result.emplace_back(origin.x + f.x * w, origin.y + f.y * h);
    return result;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!sprite_ || !sprite_->getTexture()) return;
    std::vector<Vec2> shape = shapeFractions();
    if (shape.size() < 3) return;

    Vertex quad[4];
    sprite_->fillQuad(AffineTransform::identity(), quad);
    const Vec2 origin(quad[0].x, quad[0].y);
    const float w = quad[1].x - quad[0].x, h = quad[2].y - quad[0].y;

    Color4B color(sprite_->getDisplayedColor(), sprite_->getDisplayedOpacity());
    const Color3B& own = getDisplayedColor();
    color = Color4B(mul(color.r, own.r), mul(color.g, own.g), mul(color.b, own.b), mul(color.a, getDisplayedOpacity()));
    const BlendMode blend = sprite_->getBlendMode();
    // Premultiplied blending gets a premultiplied colour too: red 200 at alpha 128 becomes 100.
    if (blend == BlendMode::Premultiplied) color = Color4B(mul(color.r, color.a), mul(color.g, color.a), mul(color.b, color.a), color.a);

    std::vector<Vertex> vertices;
    vertices.reserve(shape.size());
    for (Vec2 f : shape) {
        // Texture coordinates between the quad's corners, which also covers rotated and flipped frames.
        const float wBL = (1 - f.x) * (1 - f.y), wBR = f.x * (1 - f.y), wTL = (1 - f.x) * f.y, wTR = f.x * f.y;
        Vec2 p = transform.apply({origin.x + f.x * w, origin.y + f.y * h});
        vertices.push_back(Vertex{p.x, p.y, color,
                                  wBL * quad[0].u + wBR * quad[1].u + wTL * quad[2].u + wTR * quad[3].u,
                                  wBL * quad[0].v + wBR * quad[1].v + wTL * quad[2].v + wTR * quad[3].v});
    }

    std::vector<int> indices;
    if (type_ == Type::Bar) {
        indices = {0, 1, 2, 2, 1, 3};
    } else {
        // Radial fans triangulate around vertex 0, so n points give n − 2 triangles.
        for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    }
    renderer.drawTriangles(sprite_->getTexture(), blend, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()), getGlobalZOrder());
}

} // namespace engine
