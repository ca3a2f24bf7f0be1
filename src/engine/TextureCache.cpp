/*
 * Keeps textures keyed by full path, loading each one on first request, and decodes asynchronous
 * requests on one worker thread. addImageAsync queues a job under the mutex and starts the worker
 * on first use. The worker decodes outside the lock and posts the rest to the main thread through
 * the scheduler, where the texture is created, cached and passed to the callback. busy_ and the
 * job queue let waitForAsyncLoads tell when decoding has finished. The destructor sets quit_,
 * drops queued jobs and joins the worker.
 */
#include "engine/TextureCache.h"

#include <memory>

#include <SDL.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {
struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfaceOwner = std::unique_ptr<SDL_Surface, SurfaceFree>;
}

TextureCache::TextureCache(Scheduler* scheduler) : scheduler_(scheduler) {}

TextureCache::~TextureCache() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        // Queued jobs are dropped, so their callbacks never run.
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::string TextureCache::keyFor(const std::string& name) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(name);
    // A name the search paths cannot resolve is used as its own key.
    return full.empty() ? name : full;
}

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty()) return nullptr;
    std::string key = keyFor(name);
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    // An unresolved relative name means the file was not found; an absolute path is still tried.
    if (key == name && !FileUtils::isAbsolutePath(name)) {
        log("image file not found [" + name + "]");
        return nullptr;
    }
    Texture* texture = Texture::createWithImageFile(key);
    if (!texture) return nullptr;
    textures_[key] = texture;
    return texture;
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
    if (texture) textures_[key] = texture;
}

void TextureCache::addImageAsync(const std::string& name, std::function<void(Texture*)> done) {
    std::string key = keyFor(name);
    // An already cached texture is still delivered through the scheduler, like a fresh load.
    if (auto it = textures_.find(key); it != textures_.end()) {
        IntrusivePtr<Texture> texture = it->second;
        scheduler_->performFunctionInMainThread([texture, done] { if (done) done(texture.get()); });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({key, key, std::move(done)});
        // The worker thread starts on the first queued asynchronous request.
        if (!worker_.joinable()) worker_ = std::thread(&TextureCache::workerLoop, this);
    }
    wake_.notify_one();
}

void TextureCache::workerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Quitting takes precedence over any jobs that remain.
            wake_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
            if (quit_) {
                // SDL keeps this thread's last error message until told to let go.
                SDL_TLSCleanup();
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // busy_ counts the job taken off the queue, so waitForAsyncLoads does not treat an
            // empty queue as finished while this job is still decoding.
            ++busy_;
        }
        // The picture belongs to its delivery: a delivery dropped at shutdown frees it.
        auto decoded = std::make_shared<SurfaceOwner>(Texture::decodeImageFile(job.fullPath));
        scheduler_->performFunctionInMainThread([this, decoded, job] {
            Texture* texture = nullptr;
            // The same key may have been loaded by addImage or by an earlier job while this one
            // was decoding.
            if (auto it = textures_.find(job.key); it != textures_.end()) {
                texture = it->second.get();  // loaded meanwhile; the duplicate goes with `decoded`
            } else if (*decoded) {
                texture = Texture::createWithSurface(decoded->release(), job.fullPath);  // takes the picture over
                if (texture) textures_[job.key] = texture;
            }
            // The callback receives nullptr when decoding failed.
            if (job.done) job.done(texture);
        });
        {
            std::lock_guard<std::mutex> lock(mutex_);
            --busy_;
        }
        idle_.notify_all();
    }
}

void TextureCache::waitForAsyncLoads() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    // Tries the name as given first, then as resolved through the search paths.
    if (it == textures_.end()) it = textures_.find(keyFor(name));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture* texture) {
    // Removes every key that points at this texture, since addTexture can store one texture under
    // several keys.
    std::erase_if(textures_, [&](auto& entry) { return entry.second.get() == texture; });
}

void TextureCache::removeTextureForKey(const std::string& name) {
    textures_.erase(name);
    textures_.erase(keyFor(name));
}

void TextureCache::removeUnusedTextures() {
    // A reference count of one means only the cache holds the texture.
    std::erase_if(textures_, [](auto& entry) { return entry.second->getReferenceCount() == 1; });
}

void TextureCache::removeAllTextures() { textures_.clear(); }

} // namespace engine
