/*
 * Preloads a list of textures and then atlases, one item per update, while a progress bar tracks
 * the share done, and calls done_ once at the end. An index below the texture count names a
 * texture; the rest index into the atlases. A missing or failing file is logged, skipped and still
 * counted, so a bad entry never stalls the loader.
 */
#include "campaign/TitleLoader.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "ml/resources/ImageManager.h"

TitleLoader* TitleLoader::create(std::vector<std::string> textures, std::vector<Atlas> atlases,
                                 std::function<void()> done) {
    auto* loader = new TitleLoader();
    loader->textures_ = std::move(textures);
    loader->atlases_ = std::move(atlases);
    loader->done_ = std::move(done);
    return finishCreate(loader);
}

void TitleLoader::onEnter() {
    Node::onEnter();
    // The bar_ check keeps a second onEnter from building another progress bar.
    if (!bar_) {
        auto* files = engine::FileUtils::getInstance();
        if (files->isFileExist("images/progbar1.png")) addChild(engine::Sprite::create("images/progbar1.png"));
        if (files->isFileExist("images/progbar2.png")) {
            bar_ = engine::ProgressTimer::create(engine::Sprite::create("images/progbar2.png"));
            bar_->setType(engine::ProgressTimer::Type::Bar);
            bar_->setMidpoint(engine::Vec2(0, 0.5f));
            bar_->setBarChangeRate(engine::Vec2(1, 0));
            bar_->setPercentage(getPercent());
            addChild(bar_.get(), 1);
        }
    }
    scheduleUpdate();
}

// Example: 3 of 4 items loaded gives 75; empty lists give 100.
float TitleLoader::getPercent() const { return total() == 0 ? 100.f : 100.f * float(next_) / float(total()); }

void TitleLoader::loadOne(size_t index) {
    if (index < textures_.size()) {
        const std::string& path = textures_[index];
        if (!engine::Director::getInstance()->getTextureCache()->addImage(path))
            engine::log("title: cannot preload [" + path + "]");
        return;
    }
    const Atlas& atlas = atlases_[index - textures_.size()];
    if (!engine::FileUtils::getInstance()->isFileExist(atlas.path)) {
        engine::log("title: atlas not found [" + atlas.path + "]");
        return;
    }
    ImageManager::shared().loadAtlas(atlas.path, atlas.name);
}

void TitleLoader::update(float) {
    if (next_ < total()) loadOne(next_++);
    if (bar_) bar_->setPercentage(getPercent());
    // reported_ keeps done_ to a single call; empty lists report on the first update.
    if (isDone() && !reported_) {
        reported_ = true;
        unscheduleUpdate();
        if (done_) done_();
    }
}
