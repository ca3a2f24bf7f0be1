#include "ml/widgets/SmartScene.h"

#include <algorithm>

#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "ml/resources/ImageManager.h"

using engine::IntrusivePtr;
using engine::Layer;

namespace {
const char* const kShadowImage = "images/square.png";
}

SmartScene* SmartScene::create(Layer* mainLayer) {
    auto* scene = new SmartScene();
    if (!scene->initWithMainLayer(mainLayer)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

SmartScene::~SmartScene() {
    // Layers that outlive the scene must not call back into it.
    for (auto& level : levels_)
        for (auto& layer : level) layer->setOnExitCallback(nullptr);
}

bool SmartScene::initWithMainLayer(Layer* mainLayer) {
    if (!Scene::init()) return false;
    setShadowResource(kShadowImage);
    setMainLayer(mainLayer);
    return true;
}

void SmartScene::onLayerPushed(Layer*) {}
void SmartScene::onLevelPopped(Layer*) {}

void SmartScene::setMainLayer(Layer* layer) {
    if (layer == mainLayer_.get()) return;
    IntrusivePtr<Layer> keep(layer);
    while (levels_.size() > 1) removeTopLevel();
    // The shadows belonged to the levels just removed; they go at once, without a fade.
    for (auto& shadow : shadows_) removeChild(shadow.get(), true);
    shadows_.clear();
    // Level 0 goes whole: a layer pushed over the old main layer without a
    // level of its own would otherwise stay on screen, known to nobody.
    if (!levels_.empty()) removeTopLevel();
    if (mainLayer_ && mainLayer_->getParent() == this) removeChild(mainLayer_.get(), true);

    mainLayer_ = layer;
    if (!layer) return;
    addChild(layer, 0);
    levels_.push_back(Level{LayerPointer(layer)});
}

void SmartScene::pushLayer(Layer* layer, bool exclusive) {
    if (!layer || layer->getParent()) return;
    IntrusivePtr<Layer> keep(layer);
    int z = 2;
    if (!levels_.empty() && !levels_.back().empty()) z = levels_.back().back()->getLocalZOrder() + 2;

    layer->setOnExitCallback(engine::whileAlive(life_.watch(), [this, layer] {
        // Only while it is still ours: a layer taken elsewhere must not reach this scene.
        if (layer->getParent() == this) onLayerLeft(layer);
    }));
    addChild(layer, z);

    if (exclusive || levels_.empty()) {
        bool hasLevelBelow = !levels_.empty();
        levels_.push_back(Level{LayerPointer(layer)});
        if (hasLevelBelow) {
            Level below = levels_[levels_.size() - 2];
            for (auto& other : below)
                if (other->isRunning()) other->onExit();
        }
        if (exclusive && shadowsEnabled_) showShadow();
    } else {
        levels_.back().push_back(LayerPointer(layer));
    }
    onLayerPushed(layer);
}

void SmartScene::showShadow() {
    int z = 1;
    if (!levels_.empty() && !levels_.back().empty()) z = levels_.back().back()->getLocalZOrder() - 1;

    IntrusivePtr<engine::Sprite> shadow(ImageManager::shared().sprite(shadowResource_));  // logs when missing
    // An empty stand-in keeps each shadow paired with its level.
    if (!shadow) shadow = engine::Sprite::create();
    const engine::Size design = engine::Director::getInstance()->getWinSize();
    shadow->setName("shadow");
    shadow->setScale(design.width, design.height);
    shadow->setColor(shadowColor_);
    shadow->setOpacity(0);
    shadow->setPosition(design.width / 2, design.height / 2);
    shadows_.push_back(shadow);
    auto target = static_cast<uint8_t>(std::clamp(shadowOpacity_, 0.0f, 255.0f));
    shadow->runAction(engine::FadeTo::create(shadowFadeDuration_, target));
    addChild(shadow.get(), z);
}

void SmartScene::hideShadow() {
    if (shadows_.empty()) return;
    IntrusivePtr<engine::Sprite> shadow = shadows_.back();
    shadows_.pop_back();
    shadow->runAction(engine::Sequence::create(engine::FadeOut::create(shadowFadeDuration_), engine::RemoveSelf::create()));
}

bool SmartScene::isRecorded(const Layer* layer) const {
    for (auto& level : levels_)
        for (auto& recorded : level)
            if (recorded.get() == layer) return true;
    return false;
}

void SmartScene::onLayerLeft(Layer* layer) {
    if (!isRecorded(layer)) {
        // Dropped with a popped level while still in the scene: nothing more to watch.
        layer->setOnExitCallback(nullptr);
        return;
    }
    if (!entered_) return;
    if (levels_.size() < 2 || levels_.back().back().get() != layer) return;
    IntrusivePtr<Layer> keep(layer);
    levels_.pop_back();
    if (!isRecorded(layer)) layer->setOnExitCallback(nullptr);
    for (auto& other : Level(levels_.back())) {
        // A layer removed while it was covered stays out.
        if (other->getParent() == this && !other->isRunning()) other->onEnter();
    }
    hideShadow();
    onLevelPopped(layer);
}

void SmartScene::removeTopLevel() {
    Level level = std::move(levels_.back());
    levels_.pop_back();
    for (auto& layer : level) {
        if (layer->getParent() == this) removeChild(layer.get(), true);
        if (layer != mainLayer_) layer->setOnExitCallback(nullptr);
    }
}

void SmartScene::onEnter() {
    Scene::onEnter();
    for (size_t i = 0; i + 1 < levels_.size(); ++i) {
        for (auto& layer : Level(levels_[i]))
            if (layer->isRunning()) layer->onExit();
    }
    if (!levels_.empty()) {
        for (auto& layer : Level(levels_.back()))
            if (layer->getParent() == this && !layer->isRunning()) layer->onEnter();
    }
    entered_ = true;
}

void SmartScene::onExit() {
    entered_ = false;
    if (!levels_.empty()) {
        for (auto& layer : Level(levels_.back()))
            if (layer->isRunning()) layer->onExit();
    }
    Scene::onExit();
}
