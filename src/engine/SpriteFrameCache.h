#pragma once
// Named sprite frames, filled from texture atlases in the property-list format:
// "frames" maps a name to its rectangle ("frame" or "textureRect"), offset,
// rotation flag and source size; the texture is the .png of the same name
// unless the metadata names another.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/IntrusivePtr.h"
#include "engine/Singlton.h"
#include "engine/SpriteFrame.h"

namespace engine {

class SpriteFrameCache : public Singlton<SpriteFrameCache> {
public:
    // The engine's name for shared(), as a pointer.
    static SpriteFrameCache* getInstance() { return &shared(); }
    // A cache apart from the shared one: it holds only what is loaded into it.
    static std::unique_ptr<SpriteFrameCache> createPrivate();

    // Loads an atlas description found through the search paths; false (and a log line) on failure.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the texture given (for example loaded asynchronously).
    bool addSpriteFramesWithFile(const std::string& plist, Texture* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const { return loadedFiles_.count(plist) != 0; }

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();
    // Drops frames nothing else holds.
    void removeUnusedSpriteFrames();
    size_t size() const { return frames_.size(); }
    const std::unordered_map<std::string, IntrusivePtr<SpriteFrame>>& getSpriteFrames() const { return frames_; }

private:
    friend class Singlton<SpriteFrameCache>;
    SpriteFrameCache() = default;
    bool addFromText(const std::string& plist, const std::string& text, Texture* texture);

    std::unordered_map<std::string, IntrusivePtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, std::vector<std::string>> framesOfFile_;
    std::unordered_set<std::string> loadedFiles_;
};

} // namespace engine
