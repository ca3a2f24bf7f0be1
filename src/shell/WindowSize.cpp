/*
 * Picks the window size from the screen, and the design resolution from the frame's aspect ratio.
 */
#include "shell/WindowSize.h"

#include <algorithm>

namespace shell {

engine::Size chooseWindowSize(const engine::Size& screen) {
    if (screen.width >= 1366 && screen.height >= 768) return {1366, 768};
    if (screen.width >= 1024 && screen.height >= 768) return {1024, 768};
    return {800, 600};
}

engine::Size designResolutionFor(const engine::Size& frame) {
    constexpr float kDesignHeight = 768, kMaxDesignWidth = 1366;
    // A zero or negative height would divide by zero, so the widest design is used.
    if (frame.height <= 0) return {kMaxDesignWidth, kDesignHeight};
    // For example, 1920x1080 gives 1365.33 wide, while 2560x1080 gives 1820.44, clamped to 1366.
    float width = frame.width / frame.height * kDesignHeight;
    return {std::min(width, kMaxDesignWidth), kDesignHeight};
}

} // namespace shell
