#pragma once
// The one range circle the tower menus share: drawn on the map under the
// units, flattened like the tower places' touch area.
#include "engine/Geometry.h"

namespace battlescene {

// Shows the circle at a map position with a radius in map units, on the running battle's objects.
void showRangeCircle(const engine::Vec2& position, float radius);
void hideRangeCircle();
// Whether the circle is on the map now.
bool isRangeCircleShown();

} // namespace battlescene
