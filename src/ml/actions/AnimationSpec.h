#pragma once
// The frame list of an Animate action: "[folder:units/hero/,frames:run1.png,run2.png]"
// or "indexes:walk.png,1:3" (numbers zero-padded to the longest one written).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace xmlLoader {

// More frames than this in one spec is a typo (or hostile), not an animation.
constexpr size_t kMaxAnimationFrames = 4096;

// The frame names, each with the folder in front. Empty when the list has
// neither "frames:" nor "indexes:"; nothing when the indexes ask for more than
// kMaxAnimationFrames frames.
std::optional<std::vector<std::string>> animationFrameNames(const std::string& spec);

} // namespace xmlLoader
