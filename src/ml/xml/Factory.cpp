/*
 * Keeps one creator per type name, filled by registerFrameworkTypes when the singleton is built.
 * build looks the name up and asks its creator for a new object, and buildNode and buildEvent cast
 * that result to the kind they need.
 */
#include "ml/xml/Factory.h"

#include "engine/Log.h"
#include "ml/events/EventBase.h"
#include "ml/xml/FrameworkTypes.h"

Factory::Factory() { registerFrameworkTypes(*this); }

void Factory::registerCreator(const std::string& name, IObject* creator) {
    engine::IntrusivePtr<IObject> held(creator);
    // The IntrusivePtr holds one reference of its own, and release drops the caller's first one.
    creator->release();  // the map holds it now
    creators_[name] = held;
}

engine::IntrusivePtr<engine::Ref> Factory::build(const std::string& name) {
    auto it = creators_.find(name);
    if (it == creators_.end()) {
        engine::log("Factory say: type [" + name + "] not registred");
        return nullptr;
    }
    return it->second->build();
}

engine::IntrusivePtr<engine::Node> Factory::buildNode(const std::string& name) {
    auto object = build(name);
    // A non-node result becomes null here, and the object is freed when object goes out of scope.
    return engine::IntrusivePtr<engine::Node>(dynamic_cast<engine::Node*>(object.get()));
}

engine::IntrusivePtr<EventBase> Factory::buildEvent(const std::string& name) {
    auto object = build(name);
    return engine::IntrusivePtr<EventBase>(dynamic_cast<EventBase*>(object.get()));
}
