/*
 * Implements scene changes. The scene builder is one function-local static shared by every
 * EventScene. For "pop", execute pops the scene; for "push" or "replace", it asks that builder for
 * the named scene and then pushes or replaces with it.
 */
#include "ml/events/EventScene.h"

#include <utility>

#include "engine/Director.h"

namespace {
EventScene::SceneBuilder& builder() {
    // Created on first use, so it exists, empty, even before any setSceneBuilder call.
    static EventScene::SceneBuilder hook;
    return hook;
}
}

void EventScene::setSceneBuilder(SceneBuilder hook) { builder() = std::move(hook); }
const EventScene::SceneBuilder& EventScene::sceneBuilder() { return builder(); }

EventScene* EventScene::create() {
    auto* event = new EventScene();
    event->autorelease();
    return event;
}

void EventScene::setParam(const std::string& name, const std::string& value) {
    if (name == "action") action_ = value;
    else if (name == "scene") scene_ = value;
    else EventBase::setParam(name, value);
}

std::string EventScene::getParam(const std::string& name) const {
    if (name == "action") return action_;
    if (name == "scene") return scene_;
    return EventBase::getParam(name);
}

void EventScene::execute(NodeExt*) {
    auto* director = engine::Director::getInstance();
    if (action_ == "pop") {
        director->popScene();
        return;
    }
    // Any other action, including an empty one, does nothing.
    if (action_ != "push" && action_ != "replace") return;
    engine::Scene* scene = builder() ? builder()(scene_) : nullptr;
    // With no builder installed, or a name the builder answers with nullptr, the running scene is
    // left as it is.
    if (!scene) return;
    if (action_ == "push") director->pushScene(scene);
    else director->replaceScene(scene);
}
