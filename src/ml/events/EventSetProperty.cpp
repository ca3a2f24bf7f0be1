/*
 * Sets one property on the resolved target. The property name is turned into an id once in
 * setParam; execute uses the id when it is known and the name otherwise.
 */
#include "ml/events/EventSetProperty.h"

#include "ml/xml/Loader.h"
#include "ml/xml/Properties.h"

EventSetProperty* EventSetProperty::create() {
    auto* event = new EventSetProperty();
    event->autorelease();
    return event;
}

void EventSetProperty::setParam(const std::string& name, const std::string& value) {
    if (name == "property") {
        property_ = value;
        // Resolving the id here keeps the name lookup out of every execute.
        propertyId_ = xmlLoader::propertyId(value);
    } else if (name == "value") {
        // The value is kept as text and handed over unparsed on every run.
        value_ = value;
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventSetProperty::getParam(const std::string& name) const {
    if (name == "property") return property_;
    if (name == "value") return value_;
    return EventBase::getParam(name);
}

void EventSetProperty::execute(NodeExt* context) {
    engine::Node* target = resolveTarget(context);
    if (!target) return;
    // Names outside the table still reach property links and the node's own names.
    if (propertyId_ != xmlLoader::kUnknownProperty) xmlLoader::set_property(target, propertyId_, value_);
    else xmlLoader::set_property(target, property_, value_);
}
