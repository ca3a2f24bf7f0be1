/*
 * Gives description-loaded layers their lifecycle: init zero-sizes the layer and hooks the back
 * key, onEnter plays the appearance list on the first entry only, and disappearance plays the
 * disappearance list or removes the layer. Menu texts "close" and "pushlayer:PATH" become
 * callbacks here; other texts go to the mixin.
 */
#include "ml/widgets/LayerExt.h"

#include "engine/ActionsInstant.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "ml/widgets/SmartScene.h"
#include "ml/xml/Loader.h"
#include "ml/xml/ResourcePath.h"

LayerExt* LayerExt::create() { return finishCreate(new LayerExt()); }

bool LayerExt::init() {
    if (!Layer::init()) return false;
    setContentSize(engine::Size());
    auto* keys = engine::EventListenerKeyboard::create();
    // The flag is read when the key comes up, so changing it after init still takes effect.
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back && getCloseOnBackKey()) backKeyReleased();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void LayerExt::onEnter() {
    Layer::onEnter();
    if (appearOnEnter_) {
        // Once per instance: coming back from under a dialog is no new appearance.
        appearOnEnter_ = false;
        appearance();
    }
}

void LayerExt::appearance() { runEvent("appearance"); }

void LayerExt::disappearance(bool force) {
    // An unforced call on a layer that is not running does nothing.
    if (!force && !isRunning()) return;
    if (runEvent("disappearance")) return;
    runAction(engine::CallFunc::create([this] { removeFromParent(); }));
}

MenuCallback LayerExt::get_callback_by_description(const std::string& text) {
    static const std::string kPushLayer = "pushlayer:";
    if (text == "close") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { disappearance(false); });
    // For "pushlayer:ini/a.xml" the path is "ini/a.xml"; the callback keeps its own copy and
    // checks and loads it only when pressed.
    if (text.compare(0, kPushLayer.size(), kPushLayer) == 0) {
        std::string path = text.substr(kPushLayer.size());
        return [path](engine::Ref*) {
            if (!xmlLoader::allowResourcePath(path)) return;
            engine::IntrusivePtr<engine::Node> node = xmlLoader::load_node(path);
            auto* layer = dynamic_cast<engine::Layer*>(node.get());
            auto* scene = dynamic_cast<SmartScene*>(engine::Director::getInstance()->getRunningScene());
            // When the loaded node is no layer or the running scene is no SmartScene, nothing is
            // pushed.
            if (layer && scene) scene->pushLayer(layer, true);
        };
    }
    return NodeExt::get_callback_by_description(text);
}
