#include "ml/xml/ImageLookup.h"

#include "engine/SpriteFrameCache.h"

namespace xmlLoader {

engine::SpriteFrame* imageFrame(const std::string& name) {
    return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

} // namespace xmlLoader
