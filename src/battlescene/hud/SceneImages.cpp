#include "battlescene/hud/SceneImages.h"

#include "engine/Sprite.h"
#include "ml/resources/ImageManager.h"

namespace battlescene {

std::string sceneImageName(const std::string& name) { return "images::gamescene/" + name; }

engine::Sprite* createSceneSprite(const std::string& name) {
    // The image service logs a name it cannot make.
    return ImageManager::shared().sprite(sceneImageName(name));
}

} // namespace battlescene
