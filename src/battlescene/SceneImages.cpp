/*
 * Builds the "images::gamescene/" alias for a scene image and loads its sprite through the image
 * manager, trying the plain "images/gamescene/" path when the alias gives nothing.
 */
#include "battlescene/SceneImages.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "ml/resources/ImageManager.h"

namespace battlescene {

std::string sceneImageName(const std::string& name) { return "images::gamescene/" + name; }

engine::Sprite* createSceneSprite(const std::string& name) {
    const std::string alias = sceneImageName(name);
    engine::Sprite* sprite = ImageManager::shared().sprite(alias);
    if (!sprite) sprite = ImageManager::shared().sprite("images/gamescene/" + name);
    // Only the alias is logged, though both lookups failed; the caller then gets nullptr.
    if (!sprite) engine::log("Sprite with resource [" + alias + "] not created.");
    return sprite;
}

} // namespace battlescene
