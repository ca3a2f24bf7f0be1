#pragma once
#include <string>

#include "engine/SpriteFrame.h"

namespace xmlLoader {

// The image service's sprite frame of a name ("alias::frame"), else the
// engine's frame of that name; nullptr when neither knows it.
engine::SpriteFrame* imageFrame(const std::string& name);

} // namespace xmlLoader
