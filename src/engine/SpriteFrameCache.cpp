/*
 * Loads atlas property lists into named sprite frames and keeps them until they are removed.
 * addSpriteFramesWithFile reads the file, and addFromText parses it, finds or accepts the texture,
 * and builds one frame per usable entry. Three structures change together: frames_ maps names to
 * frames, framesOfFile_ records the names each file brought, and loadedFiles_ marks files already
 * read. Removal by file goes through framesOfFile_ to erase the names that file added, and it also
 * clears the file's loaded mark.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/TextureCache.h"

namespace engine {

std::unique_ptr<SpriteFrameCache> SpriteFrameCache::createPrivate() {
    return std::unique_ptr<SpriteFrameCache>(new SpriteFrameCache());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { return addSpriteFramesWithFile(plist, nullptr); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture* texture) {
    // A file that is already loaded counts as success and is not read again.
    if (loadedFiles_.count(plist)) return true;
    auto text = FileUtils::getInstance()->getStringFromFile(plist);
    if (!text) {
        log("atlas file not found [" + plist + "]");
        return false;
    }
    return addFromText(plist, *text, texture);
}

bool SpriteFrameCache::addFromText(const std::string& plist, const std::string& text, Texture* texture) {
    std::string error;
    auto root = parsePropertyList(text, &error);
    // The root must be a dictionary; the parser's error text is logged when there is one.
    if (!root || root->type() != PlistValue::Type::Dict) {
        log("atlas file is malformed [" + plist + "]: " + (error.empty() ? "no dictionary" : error));
        return false;
    }
    if (!texture) {
        // The image named in the metadata is taken relative to the atlas's folder.
        std::string image = (*root)["metadata"]["textureFileName"].asString();
        std::string folder;
        if (auto slash = plist.rfind('/'); slash != std::string::npos) folder = plist.substr(0, slash + 1);
        // With no image named in the metadata, the image is the atlas path with its extension
        // replaced: ui/icons.plist gives ui/icons.png.
        if (image.empty()) {
            image = plist;
            if (auto dot = image.rfind('.'); dot != std::string::npos) image.erase(dot);
            image += ".png";
        } else {
            image = folder + image;
        }
        texture = Director::getInstance()->getTextureCache()->addImage(image);
        if (!texture) {
            log("atlas texture not found [" + image + "] for [" + plist + "]");
            return false;
        }
    }
    // Created even if no frame turns out usable, so the file's entry exists afterwards.
    auto& names = framesOfFile_[plist];
    for (const auto& [name, desc] : (*root)["frames"].asDict()) {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size source;
        // Three layouts of a frame entry are recognised and tried in this order: a "frame" key,
        // then a "textureRect" key, then separate numbers.
        if (!desc["frame"].isNone()) {
            rect = parsePlistRect(desc["frame"].asString());
            rotated = desc["rotated"].asBool();
            offset = parsePlistPoint(desc["offset"].asString());
            source = parsePlistSize(desc["sourceSize"].asString());
        } else if (!desc["textureRect"].isNone()) {
            rect = parsePlistRect(desc["textureRect"].asString());
            rotated = desc["textureRotated"].asBool();
            offset = parsePlistPoint(desc["spriteOffset"].asString());
            source = parsePlistSize(desc["spriteSourceSize"].asString());
        } else {
            // The oldest form: plain numbers.
            rect = Rect(float(desc["x"].asNumber()), float(desc["y"].asNumber()),
                        float(desc["width"].asNumber()), float(desc["height"].asNumber()));
            offset = Vec2(float(desc["offsetX"].asNumber()), float(desc["offsetY"].asNumber()));
            source = Size(float(desc["originalWidth"].asNumber()), float(desc["originalHeight"].asNumber()));
        }
        // A frame with a zero or negative side is skipped, and the rest of the file still loads.
        if (rect.size.width <= 0 || rect.size.height <= 0) {
            log("atlas frame [" + name + "] in [" + plist + "] has no size; skipped");
            continue;
        }
        // A name that is already present, from this or another file, is replaced.
        frames_[name] = SpriteFrame::createWithTexture(texture, rect, rotated, offset, source);
        names.push_back(name);
    }
    loadedFiles_.insert(plist);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesOfFile_.find(plist);
    if (it == framesOfFile_.end()) return;
    for (auto& name : it->second) frames_.erase(name);
    framesOfFile_.erase(it);
    // Forgetting the file lets a later addSpriteFramesWithFile load it again.
    loadedFiles_.erase(plist);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    framesOfFile_.clear();
    loadedFiles_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    // A reference count of one means only the cache holds the frame.
    std::erase_if(frames_, [](auto& entry) { return entry.second->getReferenceCount() == 1; });
}

} // namespace engine
