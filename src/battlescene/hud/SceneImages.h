#pragma once
// Images of the battle interface are named without a folder; they live under
// "images::gamescene/" (an atlas frame when one is cached, else the file).
#include <string>

namespace engine {
class Sprite;
}

namespace battlescene {

std::string sceneImageName(const std::string& name);
// A new sprite of that image, or nullptr (logged) when there is none.
engine::Sprite* createSceneSprite(const std::string& name);

} // namespace battlescene
