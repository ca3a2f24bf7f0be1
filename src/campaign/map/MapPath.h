#pragma once
// The dotted path between two flags of the campaign map: a cubic curve,
// refined where it bends, walked with a dot every few units.
#include <vector>

#include "engine/Geometry.h"

namespace mappath {

constexpr float kDotSpacing = 15;
constexpr float kMinPiece = 5;
constexpr float kSlopeTolerance = 0.2f;

engine::Vec2 bezier(const engine::Vec2& p0, const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& p1, float t);

// The curve as a polyline: the quarters, with midpoints added while a piece is
// long enough and bends (the slopes dx/dy of its two halves differ).
std::vector<engine::Vec2> polyline(const engine::Vec2& p0, const engine::Vec2& a, const engine::Vec2& b,
                                   const engine::Vec2& p1);

// Points every `spacing` units of length along the polyline, from its first point.
std::vector<engine::Vec2> dots(const std::vector<engine::Vec2>& line, float spacing = kDotSpacing);

} // namespace mappath
