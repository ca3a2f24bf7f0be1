/*
 * Runs the title screen. init loads the description, where loadXmlEntity collects the textures and
 * atlases it lists, and always adds the interface atlas. onEnter schedules startLoading after the
 * "appearance" action. startLoading shows a LayerLoader for those pictures, and loadingDone plays
 * "disappearance", removes the loader and then pushes the map. loadingStarted_ keeps the loading
 * from starting twice, and mapShown_ sends later onEnter calls down the return path: build the
 * menu once, then run "returned".
 */
#include "campaign/title/TitleLayer.h"

#include <algorithm>

#include "campaign/dialogs/DialogConfirm.h"
#include "campaign/map/MapScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/resources/AudioEngine.h"
#include "ml/resources/ImageManager.h"
#include "ml/resources/Language.h"
#include "ml/store/UserData.h"
#include "ml/widgets/SmartScene.h"
#include "ml/xml/Loader.h"
#include "ml/xml/ResourcePath.h"
#include "ml/xml/Values.h"

namespace {
const std::string kTitleFolder = "ini/titlescene/";
const std::string kTitleFile = "layer_short.xml";
const std::string kUserProfile = "userprofile:";
}

TitleLayer* TitleLayer::create() { return finishCreate(new TitleLayer()); }

// Code "de" gives "ini/titlescene/de/layer_short.xml" when that file exists. An empty code or a
// missing file falls back to "ini/titlescene/layer_short.xml".
std::string TitleLayer::descriptionPath(const std::string& languageCode) {
    if (!languageCode.empty()) {
        std::string own = kTitleFolder + languageCode + "/" + kTitleFile;
        if (descriptionExists(own)) return own;
    }
    return kTitleFolder + kTitleFile;
}

LayerLoader::Atlas TitleLayer::interfaceAtlas() { return {"images/images.plist", "images"}; }

void TitleLayer::preloadInterfaceAtlas() {
    const LayerLoader::Atlas atlas = interfaceAtlas();
    // The atlas is read only when its plist exists; otherwise nothing is loaded and nothing is
    // logged.
    if (engine::FileUtils::getInstance()->isFileExist(atlas.path)) ImageManager::shared().loadAtlas(atlas.path, atlas.name);
}

bool TitleLayer::init() {
    if (!LayerExt::init()) return false;
    setCloseOnBackKey(false);  // the first screen has nothing to go back to
    const std::string path = descriptionPath(Language::shared().currentLanguage());
    if (!descriptionExists(path)) engine::log("title: description not found [" + path + "]; the map opens after the loading");
    else load(path);
    // Every screen after the title draws its buttons from the interface atlas:
    // it is read even when the description is missing or does not list it.
    const LayerLoader::Atlas atlas = interfaceAtlas();
    // An entry without a name is compared using its path as the name. So the atlas counts as
    // listed only when an entry gives its path and, as name, either "images" or nothing at the
    // same time that the path equals "images"; in every other case it is appended.
    const bool listed = std::any_of(atlases_.begin(), atlases_.end(), [&](const LayerLoader::Atlas& entry) {
        return entry.path == atlas.path && (entry.name.empty() ? entry.path : entry.name) == atlas.name;
    });
    if (!listed) atlases_.push_back(atlas);
    AudioEngine::shared().playMusic("##music_title##");
    return true;
}

// Only the "resources" element is handled here. The path attributes of its textures and its
// atlases are collected, with non-element children skipped and missing attributes giving empty
// strings. Every other tag goes to LayerExt.
bool TitleLayer::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "resources") return LayerExt::loadXmlEntity(tag, element);
    for (auto texture : element.child("textures").children())
        if (texture.type() == pugi::node_element) textures_.push_back(texture.attribute("path").value());
    for (auto atlas : element.child("atlases").children())
        if (atlas.type() == pugi::node_element)
            atlases_.push_back({atlas.attribute("path").value(), atlas.attribute("name").value()});
    return true;
}

MenuCallback TitleLayer::get_callback_by_description(const std::string& text) {
    // Any text beginning "userprofile:" selects the profile named by the rest; for example,
    // "userprofile:main" selects "main". The callback captures only that string, not the layer.
    if (text.compare(0, kUserProfile.size(), kUserProfile) == 0) {
        std::string profile = text.substr(kUserProfile.size());
        return [profile](engine::Ref*) { UserData::shared().selectProfile(profile); };
    }
    // whileAlive on the layer's life token makes a press that arrives after the layer is gone do
    // nothing.
    if (text == "map") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { openMap(); });
    if (text == "exit")
        return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) {
            auto* scene = dynamic_cast<SmartScene*>(getScene());
            DialogConfirm* dialog = DialogConfirm::createGameExit();
            if (scene && dialog) scene->pushLayer(dialog, true);
        });
    return LayerExt::get_callback_by_description(text);
}

float TitleLayer::actionDuration(const std::string& name, float fallback) const {
    // Returns the fallback when there is no action of that name or it is not a finite-time action.
    // Both callers pass 1.
    auto* action = dynamic_cast<engine::FiniteTimeAction*>(getAction(name));
    return action ? action->getDuration() : fallback;
}

void TitleLayer::onEnter() {
    LayerExt::onEnter();
    // mapShown_ is set by openMap, so this branch is taken only on entries after the map was
    // opened.
    if (mapShown_) {
        // Back from the map: the title's menu stays until the player chooses. It is
        // built now, once the atlas its buttons are drawn from has been read.
        if (!getChildByName("menu")) buildMenu();
        runEvent("returned");
        return;
    }
    // Loading starts only once, even if onEnter runs again before the map has been shown.
    if (loadingStarted_) return;
    loadingStarted_ = true;
    // The scheduler does not hold the layer: a call after it is gone does nothing.
    scheduleOnce(engine::whileAlive(lifeToken().watch(), [this](float) { startLoading(); }),
                 actionDuration("appearance", 1), "title.load");
}

void TitleLayer::buildMenu() {
    // Without a "menu" parameter naming an allowed path to a description that exists, no menu is
    // built and nothing is logged.
    auto found = getParamCollection().find("menu");
    if (found == getParamCollection().end() || !xmlLoader::allowResourcePath(found->second) ||
        !descriptionExists(found->second))
        return;
    engine::IntrusivePtr<engine::Node> menu;
    {
        // The block scope ends the guard right after load_node, so the title is the callback
        // context only for loading the menu.
        xmlLoader::ContextGuard context(this);  // its buttons call the title's callbacks
        menu = xmlLoader::load_node(found->second);
    }
    if (!menu) return;
    menu->setName("menu");
    addChild(menu.get());
}

void TitleLayer::startLoading() {
    // Not from inside the loader's own callback: the loader is about to be removed.
    auto finished = engine::whileAlive(lifeToken().watch(), [this] {
        // loadingDone is scheduled with delay 0, so it runs on a later tick, outside the loader's
        // callback.
        scheduleOnce(engine::whileAlive(lifeToken().watch(), [this](float) { loadingDone(); }), 0, "title.done");
    });
    LayerLoader* loader = LayerLoader::create(textures_, finished);
    // When no loader can be made, the flow goes straight on to loadingDone.
    if (!loader) {
        finished();
        return;
    }
    loader->addAtlases(atlases_);
    loader->setTag(kLoaderTag);
    loader->setName("loading");
    // The position of the loading bar is optional; without it the loader keeps its default
    // position.
    auto found = getParamCollection().find("loadbar_pos");
    if (found != getParamCollection().end()) loader->setPosition(xmlvalues::toPoint(found->second));
    addChild(loader, 10);
    // A loader with nothing to load may already be done when created; finished is then called
    // here.
    if (loader->isDone()) finished();  // nothing to load
}

void TitleLayer::loadingDone() {
    loaded_ = true;
    runEvent("disappearance");
    // The loader is found by kLoaderTag. It is removed after "disappearance" starts, and the map
    // opens once that action's duration has passed.
    removeChildByTag(kLoaderTag);
    scheduleOnce(engine::whileAlive(lifeToken().watch(), [this](float) { openMap(); }),
                 actionDuration("disappearance", 1), "title.map");
}

void TitleLayer::openMap() {
    // mapShown_ is set before the push, so the next onEnter takes the return path.
    mapShown_ = true;
    engine::Director::getInstance()->pushScene(MapScene::create());
}
