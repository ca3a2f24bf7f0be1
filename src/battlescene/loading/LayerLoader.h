#pragma once
// Loads textures in the background behind a bar of its own and registers
// atlases with the image service as their pictures arrive. It calls back once,
// when every image it queued has arrived, and stays alive while a load it
// started is pending, even when taken off the screen.
#include <functional>
#include <string>
#include <vector>

#include "engine/IntrusivePtr.h"
#include "engine/Layer.h"
#include "engine/ProgressTimer.h"

namespace engine {
class Texture;
}

class LayerLoader : public engine::Layer {
public:
    struct Atlas {
        std::string path;  // the atlas description, "….plist"
        std::string name;  // the alias its frames are registered under; the path when empty
    };

    // Starts loading every image at once; `done` runs on the main thread when all have arrived.
    static LayerLoader* create(std::vector<std::string> images, std::function<void()> done);

    // Queues the picture of each ".plist" atlas ("….png" beside it) and registers the atlas when it arrives.
    void addAtlases(const std::vector<Atlas>& atlases);

    size_t queuedCount() const { return images_.size(); }
    size_t loadedCount() const { return loaded_; }
    bool isDone() const { return loaded_ >= images_.size(); }
    // 0 to 100, as the bar shows it.
    float getPercent() const;
    engine::ProgressTimer* getBar() const { return bar_.get(); }

protected:
    LayerLoader() = default;
    bool initWith(std::vector<std::string> images, std::function<void()> done);

private:
    void startLoad(const std::string& image);
    void onLoaded(const std::string& image, engine::Texture* texture);

    std::vector<std::string> images_;
    std::vector<Atlas> atlases_;
    size_t loaded_ = 0;
    bool reported_ = false;
    std::function<void()> done_;
    engine::IntrusivePtr<engine::ProgressTimer> bar_;
};
