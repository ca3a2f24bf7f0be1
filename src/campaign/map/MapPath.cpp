/*
 * Turns the cubic curve between two map flags into evenly spaced dots. polyline samples the curve
 * through bezier, splitting each quarter of the parameter range in refine while a piece is long
 * and bends. dots then walks that polyline and places points at even spacing measured along its
 * length, carrying the leftover length across corners.
 */
#include "campaign/map/MapPath.h"

#include <cmath>

namespace mappath {
namespace {
float slope(const engine::Vec2& from, const engine::Vec2& to) {
    const float dy = to.y - from.y;
    // A horizontal piece (dy 0) counts as slope 0 instead of dividing by zero.
    return dy == 0 ? 0.f : (to.x - from.x) / dy;
}

float distance(const engine::Vec2& a, const engine::Vec2& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Depth-limited so a degenerate curve cannot recurse without end.
void refine(const engine::Vec2& p0, const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& p1, float t0,
            float t1, int depth, std::vector<engine::Vec2>& out) {
    const float tm = (t0 + t1) / 2;
    const engine::Vec2 start = bezier(p0, a, b, p1, t0), mid = bezier(p0, a, b, p1, tm), end = bezier(p0, a, b, p1, t1);
    // Depth 16 bounds each quarter to at most 65536 pieces.
    if (depth < 16 && distance(start, mid) >= kMinPiece && std::fabs(slope(start, mid) - slope(mid, end)) > kSlopeTolerance) {
        refine(p0, a, b, p1, t0, tm, depth + 1, out);
        refine(p0, a, b, p1, tm, t1, depth + 1, out);
        return;
    }
    // Only the end is pushed: the start is the previous piece's end, or p0 placed by polyline. The
    // left half recurses first, so the points stay in order.
    out.push_back(end);
}
}

engine::Vec2 bezier(const engine::Vec2& p0, const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& p1, float t) {
    const float u = 1 - t;
    // These are Bernstein weights and they sum to 1. t 0 gives p0, t 1 gives p1, and t 0.5 weighs
    // the four points 1/8, 3/8, 3/8, 1/8.
    const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return engine::Vec2(w0 * p0.x + w1 * a.x + w2 * b.x + w3 * p1.x, w0 * p0.y + w1 * a.y + w2 * b.y + w3 * p1.y);
}

std::vector<engine::Vec2> polyline(const engine::Vec2& p0, const engine::Vec2& a, const engine::Vec2& b,
                                   const engine::Vec2& p1) {
    std::vector<engine::Vec2> line{p0};
    for (int i = 0; i < 4; ++i) refine(p0, a, b, p1, i * 0.25f, (i + 1) * 0.25f, 0, line);
    return line;
}

std::vector<engine::Vec2> dots(const std::vector<engine::Vec2>& line, float spacing) {
    std::vector<engine::Vec2> result;
    if (line.empty() || spacing <= 0) return result;
    result.push_back(line.front());
    float carried = 0;  // length walked since the last dot
    for (size_t i = 1; i < line.size(); ++i) {
        const engine::Vec2 from = line[i - 1], to = line[i];
        const float length = distance(from, to);
        // carried always stays below spacing, so along is above zero and a zero-length segment
        // never divides by zero.
        float along = spacing - carried;
        while (along <= length) {
            const float f = along / length;
            result.emplace_back(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
            along += spacing;
        }
        // This is the length past the last dot. With spacing 15, a segment of 10 places nothing
        // and carries 10; a following segment of 20 then places dots at 5 and 20 and carries 0.
        carried = length - (along - spacing);
    }
    return result;
}

} // namespace mappath
