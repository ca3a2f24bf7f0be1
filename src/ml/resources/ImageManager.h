#pragma once
// Images by name. Atlas frames are registered as alias + "::" + frame name;
// a name that is no frame is tried as an image file.
#include <map>
#include <string>
#include <vector>

#include "engine/IntrusivePtr.h"
#include "engine/Singlton.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

// destroyInstance() drops what it registered.
class ImageManager : public engine::Singlton<ImageManager> {
public:
    // Registers the frames of an atlas under `alias` (the atlas path when empty).
    // An alias already registered keeps its first atlas; so does a frame name.
    void loadAtlas(const std::string& atlasPath, const std::string& alias);
    // nullptr when no frame has that name.
    engine::SpriteFrame* spriteFrame(const std::string& name) const;
    // A new sprite from the frame of that name, else from the image file; nullptr when neither exists.
    engine::Sprite* sprite(const std::string& name) const;

private:
    friend class engine::Singlton<ImageManager>;
    struct FrameScope {
        std::map<std::string, engine::IntrusivePtr<engine::SpriteFrame>> frames;
        std::map<std::string, std::string> atlasOfAlias;
        // Keeps each atlas's texture loaded while its frames are registered.
        std::map<std::string, engine::IntrusivePtr<engine::Texture>> textures;
    };

    ImageManager();
    FrameScope& scope() { return scopes_.back(); }
    const FrameScope& scope() const { return scopes_.back(); }

    std::vector<FrameScope> scopes_;
};
