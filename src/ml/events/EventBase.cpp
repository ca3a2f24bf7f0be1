/*
 * Gives every event the shared handling of `target` and `targettags`, and finds the node an event
 * acts on. loadEvent builds an event through the factory by element name. It feeds each attribute,
 * macro-expanded, to setParam, then passes each child element to loadXmlEntity. runEventList
 * executes a list of such events against one context.
 */
#include "ml/events/EventBase.h"

#include <sstream>

#include "ml/text/NumberText.h"
#include "ml/xml/Factory.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodeExt.h"
#include "ml/xml/NodePath.h"
#include "ml/xml/Values.h"

engine::IntrusivePtr<EventBase> EventBase::create(const std::string& type) { return Factory::shared().buildEvent(type); }

void EventBase::setParam(const std::string& name, const std::string& value) {
    if (name == "target") {
        targetPath_ = value;
    } else if (name == "targettags") {
        std::stringstream in(value);
        std::string part;
        while (std::getline(in, part, ',')) targetTags_.push_back(numbertext::integer(part).value);
    }
}

std::string EventBase::getParam(const std::string& name) const {
    if (name == "target") return targetPath_;
    if (name == "targettags") {
        std::string out;
        for (size_t i = 0; i < targetTags_.size(); ++i) {
            if (i) out += ',';
            out += std::to_string(targetTags_[i]);
        }
        return out;
    }
    return "";
}

// Returns false: the base type uses no child elements.
bool EventBase::loadXmlEntity(const std::string&, const pugi::xml_node&) { return false; }

engine::Node* EventBase::resolveTarget(NodeExt* context) const {
    engine::Node* start = context ? context->as_node_pointer() : nullptr;
    // Tags walk down from the context's node one child per tag. With {2, 5} the result is the
    // child tagged 5 of the child tagged 2, and a missing link gives nullptr. When tags are set,
    // the path is not consulted at all.
    if (!targetTags_.empty()) {
        engine::Node* node = start;
        for (int tag : targetTags_) {
            if (!node) return nullptr;
            node = node->getChildByTag(tag);
        }
        return node;
    }
    // With neither tags nor a path, the event acts on the context's own node.
    if (targetPath_.empty()) return start;
    return getNodeByPath(start, targetPath_);
}

void runEventList(const EventList& list, NodeExt* context) {
    EventList copy = list;  // an event may change the list it belongs to
    for (auto& event : copy) {
        // An extra reference to the event is held for the length of its execute.
        engine::IntrusivePtr<EventBase> hold = event;
        hold->execute(context);
    }
}

engine::IntrusivePtr<EventBase> loadEvent(const pugi::xml_node& element) {
    auto event = EventBase::create(element.name());
    if (!event) return nullptr;
    for (auto attribute : element.attributes())
        event->setParam(attribute.name(), xmlLoader::macros::parse(attribute.value()));
    for (auto child : element.children()) {
        if (child.type() == pugi::node_element) event->loadXmlEntity(child.name(), child);
    }
    return event;
}
