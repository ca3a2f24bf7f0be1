#pragma once
// How big the window is and what design area descriptions are measured against.
#include "engine/Geometry.h"

namespace shell {

// 1366x768 when the screen holds it, else 1024x768, else 800x600.
engine::Size chooseWindowSize(const engine::Size& screen);

// Height 768; width from the frame's aspect ratio, at most 1366.
engine::Size designResolutionFor(const engine::Size& frame);

} // namespace shell
