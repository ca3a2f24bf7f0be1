#pragma once
// Reads atlases into a frame cache of its own, so what it holds is exactly the
// frames of the atlases given to it, under their own names, apart from the
// engine's shared cache.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/IntrusivePtr.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

class SpriteFrameCache2 {
public:
    SpriteFrameCache2() : cache_(engine::SpriteFrameCache::createPrivate()) {}

    // The atlas description through the search paths, its texture through the texture cache.
    bool addSpriteFramesWithFile(const std::string& atlasPath) { return cache_->addSpriteFramesWithFile(atlasPath); }
    const std::unordered_map<std::string, engine::IntrusivePtr<engine::SpriteFrame>>& frames() const {
        return cache_->getSpriteFrames();
    }

private:
    std::unique_ptr<engine::SpriteFrameCache> cache_;
};
