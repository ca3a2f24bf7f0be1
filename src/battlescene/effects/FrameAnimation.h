#pragma once
// Frame animations of the effects, built from sprite frame names.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Animation.h"

namespace battlescene {

// Each frame that exists shows for duration / (frames that exist); missing
// frames are skipped. When none exists: nullptr and the log line
// "cannot create animation. Path [first name]", once per name.
engine::Animation* createFrameAnimation(const std::vector<std::string>& frameNames, float duration);

// prefix + first..last zero-padded to `width` + suffix, without the numbers in `skip`:
// ("splash::splash1_", 1, 11, 4, ".png") gives "splash::splash1_0001.png" and on.
std::vector<std::string> numberedFrames(const std::string& prefix, int first, int last, int width,
                                        const std::string& suffix, std::initializer_list<int> skip = {});

// Forgets which names were reported (tests).
void resetFrameAnimationLog();

} // namespace battlescene
