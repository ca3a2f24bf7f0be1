/*
 * Registers atlas frames in the last of a stack of scopes, which starts with one scope, and serves
 * lookups from that same scope. loadAtlas reads the atlas into a private cache, copies its frames
 * under alias::name and holds each atlas's texture. sprite tries a registered frame first and then
 * a file path.
 */
#include "ml/resources/ImageManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/resources/SpriteFrameCache2.h"

ImageManager::ImageManager() : scopes_(1) {}

void ImageManager::loadAtlas(const std::string& atlasPath, const std::string& alias) {
    const std::string& key = alias.empty() ? atlasPath : alias;
    FrameScope& current = scope();
    if (current.atlasOfAlias.count(key)) return;

    SpriteFrameCache2 atlas;
    // A failed atlas registers nothing, not even its alias, so a later call with that alias tries
    // again.
    if (!atlas.addSpriteFramesWithFile(atlasPath)) return;
    current.atlasOfAlias[key] = atlasPath;
    for (const auto& [name, frame] : atlas.frames()) {
        current.frames.emplace(key + "::" + name, frame);
        // One texture per atlas path, taken from its first frame.
        if (!current.textures.count(atlasPath)) current.textures[atlasPath] = frame->getTexture();
    }
}

engine::SpriteFrame* ImageManager::spriteFrame(const std::string& name) const {
    const FrameScope& current = scope();
    auto it = current.frames.find(name);
    return it == current.frames.end() ? nullptr : it->second.get();
}

engine::Sprite* ImageManager::sprite(const std::string& name) const {
    engine::Sprite* result = nullptr;
    if (engine::SpriteFrame* frame = spriteFrame(name)) result = engine::Sprite::createWithSpriteFrame(frame);
    else if (engine::FileUtils::getInstance()->isFileExist(name)) result = engine::Sprite::create(name);
    if (!result) engine::log("Sprite with resource [" + name + "] not created.");
    return result;
}
