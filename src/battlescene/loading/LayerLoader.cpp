/*
 * Loads textures in the background and registers atlases as their pictures come in. Each image
 * goes through startLoad, which appends it to images_ and asks the texture cache for it. onLoaded
 * counts each arrival and registers every queued ".plist" atlas whose picture it is. It then moves
 * the bar and calls done_ when loaded_ reaches the number queued.
 */
#include "battlescene/loading/LayerLoader.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "ml/resources/ImageManager.h"
#include "ml/xml/Values.h"

namespace {
const std::string kBarBackground = "images/progbar1.png";
const std::string kBarImage = "images/progbar2.png";
const std::string kBarPosition = "frame:0x-0.25";
const std::string kAtlasSuffix = ".plist";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
} // namespace

LayerLoader* LayerLoader::create(std::vector<std::string> images, std::function<void()> done) {
    auto* loader = new LayerLoader();
    if (loader->initWith(std::move(images), std::move(done))) {
        loader->autorelease();
        return loader;
    }
    delete loader;
    return nullptr;
}

bool LayerLoader::initWith(std::vector<std::string> images, std::function<void()> done) {
    if (!Layer::init()) return false;
    done_ = std::move(done);

    auto* bar = engine::Node::create();
    bar->setPosition(xmlvalues::toPoint(kBarPosition));
    addChild(bar);
    // A missing picture is logged by the image service and leaves that part empty.
    if (engine::Sprite* background = ImageManager::shared().sprite(kBarBackground)) bar->addChild(background);
    if (engine::Sprite* fill = ImageManager::shared().sprite(kBarImage)) {
        bar_ = engine::ProgressTimer::create(fill);
        bar_->setType(engine::ProgressTimer::Type::Bar);
        // A midpoint at the left middle with change only along x makes the bar fill from left to
        // right.
        bar_->setMidpoint(engine::Vec2(0, 0.5f));
        bar_->setBarChangeRate(engine::Vec2(1, 0));
        bar_->setPercentage(0);
        bar->addChild(bar_.get(), 1);
    }

    // startLoad appends to images_, so an image listed twice is queued once.
    for (std::string& image : images)
        if (std::find(images_.begin(), images_.end(), image) == images_.end()) startLoad(image);
    return true;
}

void LayerLoader::addAtlases(const std::vector<Atlas>& atlases) {
    for (const Atlas& atlas : atlases) {
        Atlas entry = atlas;
        if (entry.name.empty()) entry.name = entry.path;
        atlases_.push_back(entry);
        // An atlas that is not a ".plist" stays in the list but queues no picture and is never
        // registered. Example: "images/units.plist" queues "images/units.png".
        if (!endsWith(entry.path, kAtlasSuffix)) continue;
        const std::string image = entry.path.substr(0, entry.path.size() - kAtlasSuffix.size()) + ".png";
        // A picture already queued, by create or by another atlas, is not loaded twice.
        if (std::find(images_.begin(), images_.end(), image) == images_.end()) startLoad(image);
    }
}

// Example: 3 of 4 images in gives 75. With nothing queued it reads full.
float LayerLoader::getPercent() const {
    // Loaded over queued: the bar is full exactly when the last image has come in.
    return images_.empty() ? 100.f : 100.f * float(loaded_) / float(images_.size());
}

void LayerLoader::startLoad(const std::string& image) {
    images_.push_back(image);
    // A new image re-arms the callback, so done_ also waits for this image.
    reported_ = false;
    // The pending load holds the loader, so a loader taken off the screen still registers its atlases.
    engine::IntrusivePtr<LayerLoader> self(this);
    engine::Director::getInstance()->getTextureCache()->addImageAsync(
        image, [self, image](engine::Texture* texture) { self->onLoaded(image, texture); });
}

void LayerLoader::onLoaded(const std::string& image, engine::Texture* texture) {
    engine::debugLog(image);
    // A failed load still counts below, so it never holds up the bar or done_; only its atlases go
    // unregistered.
    if (!texture) engine::log("LayerLoader: cannot load the image [" + image + "]");
    // Several atlases may share one picture, and each of them is registered.
    for (const Atlas& atlas : atlases_) {
        if (!endsWith(atlas.path, kAtlasSuffix)) continue;
        if (atlas.path.substr(0, atlas.path.size() - kAtlasSuffix.size()) + ".png" != image) continue;
        if (texture) ImageManager::shared().loadAtlas(atlas.path, atlas.name);
    }
    ++loaded_;
    if (bar_) bar_->setPercentage(getPercent());
    // reported_ keeps done_ to one call per set of queued images.
    if (loaded_ >= images_.size() && !reported_) {
        reported_ = true;
        if (done_) done_();
    }
}
