/*
 * Adds nodes under the resolved target each time the event runs. Nodes from `node` and `nodes`
 * children are built once when the element is read and kept in nodes_. `path` children are file
 * names, loaded anew on every execute while a ContextGuard for the context is in scope. place()
 * positions each node, relative to the context node unless the method is "offset", and adds it
 * with a z order derived from its y.
 */
#include "ml/events/EventCreateNode.h"

#include "ml/text/NumberText.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NodeExt.h"
#include "ml/xml/ResourcePath.h"
#include "ml/xml/Values.h"

EventCreateNode* EventCreateNode::create() {
    auto* event = new EventCreateNode();
    event->autorelease();
    return event;
}

void EventCreateNode::setParam(const std::string& name, const std::string& value) {
    if (name == "additionalzorder") {
        zOrderText_ = value;
        // The text is kept for getParam, while the parsed number drives the z order in place().
        additionalZOrder_ = numbertext::integer(value).value;
    } else if (name == "posinfo_offset") {
        offsetText_ = value;
        offset_ = xmlvalues::toPoint(value);
    } else if (name == "posinfo_method") {
        method_ = value;
        // Any method other than exactly "offset", including an empty one, places relative to the
        // context node.
        byContext_ = value != "offset";
    } else {
        EventBase::setParam(name, value);
    }
}

std::string EventCreateNode::getParam(const std::string& name) const {
    if (name == "additionalzorder") return zOrderText_;
    if (name == "posinfo_offset") return offsetText_;
    if (name == "posinfo_method") return method_;
    return EventBase::getParam(name);
}

bool EventCreateNode::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "node") {
        // Elements that load_node cannot build are skipped.
        if (auto node = xmlLoader::load_node(element)) nodes_.push_back(node);
    } else if (tag == "nodes") {
        for (pugi::xml_node child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            if (auto node = xmlLoader::load_node(child)) nodes_.push_back(node);
        }
    } else if (tag == "path") {
        // Only the file name is stored here; the file is built in execute on each run.
        paths_.push_back(element.attribute("file").value());
    } else {
        return EventBase::loadXmlEntity(tag, element);
    }
    return true;
}

void EventCreateNode::execute(NodeExt* context) {
    engine::Node* parent = resolveTarget(context);
    if (!parent) return;
    // A stored node is placed once; it comes back only after it was taken off its parent.
    for (const auto& node : nodes_) {
        if (!node->getParent()) place(node, parent, context);
    }
    for (const auto& path : paths_) {
        // Paths that allowResourcePath rejects are skipped on every run.
        if (!xmlLoader::allowResourcePath(path)) continue;
        engine::IntrusivePtr<engine::Node> node;
        {
            // The guard's scope covers the load alone and ends before the node is placed.
            xmlLoader::ContextGuard guard(context);
            node = xmlLoader::load_node(path);
        }
        if (node) place(node, parent, context);
    }
}

void EventCreateNode::place(engine::Node* node, engine::Node* parent, NodeExt* context) const {
    if (byContext_) {
        engine::Node* contextNode = context ? context->as_node_pointer() : nullptr;
        engine::Vec2 base = contextNode ? contextNode->getPosition() : engine::Vec2();
        // The node's own position acts as a further offset: context at (100, 50), offset (10, 0)
        // and a node built at (0, 5) give (110, 55).
        node->setPosition(base + offset_ + node->getPosition());
    }
    // With additionalzorder 10, y 55 gives z -45 and y 20 gives z -10, so nodes lower on screen
    // get the higher z.
    parent->addChild(node, static_cast<int>(additionalZOrder_ - node->getPositionY()));
}
