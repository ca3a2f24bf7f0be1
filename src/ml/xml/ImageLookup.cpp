/*
 * Looks a frame up in the image service first, then falls back to the engine's frame cache.
 */
#include "ml/xml/ImageLookup.h"

#include "engine/SpriteFrameCache.h"
#include "ml/resources/ImageManager.h"

namespace xmlLoader {

engine::SpriteFrame* imageFrame(const std::string& name) {
    if (engine::SpriteFrame* frame = ImageManager::shared().spriteFrame(name)) return frame;
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

} // namespace xmlLoader
