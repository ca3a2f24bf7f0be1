#pragma once
// Textures by file name, loaded once. Asynchronous loads decode on a worker
// thread and finish (cache entry and callback) on the main thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/IntrusivePtr.h"
#include "engine/Texture.h"

namespace engine {

class Scheduler;

class TextureCache {
public:
    explicit TextureCache(Scheduler* scheduler);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of an image file found through the search paths; nullptr when it cannot be loaded.
    Texture* addImage(const std::string& name);
    // Adds a texture made elsewhere under a key.
    void addTexture(const std::string& key, Texture* texture);
    // Loads on the worker thread; `done` runs on the main thread with the texture (nullptr on failure).
    void addImageAsync(const std::string& name, std::function<void(Texture*)> done);
    Texture* getTextureForKey(const std::string& name) const;
    void removeTexture(Texture* texture);
    void removeTextureForKey(const std::string& name);
    // Drops every texture nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }
    // Blocks until every asynchronous load has been decoded (their callbacks still wait for the main thread).
    void waitForAsyncLoads();

private:
    struct Job {
        std::string key, fullPath;
        std::function<void(Texture*)> done;
    };
    void workerLoop();
    std::string keyFor(const std::string& name) const;

    Scheduler* scheduler_;
    std::unordered_map<std::string, IntrusivePtr<Texture>> textures_;

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    int busy_ = 0;
    bool quit_ = false;
    std::thread worker_;
};

} // namespace engine
