/*
 * Gives node classes their NodeExt behaviour: load applies a description to the carrying node
 * through fill_node, the property hooks handle the enabled flag and property links, loadXmlEntity
 * stores parameters and links, and runEvent runs stored event lists. A process-wide context stack
 * holds the NodeExt objects whose descriptions are being applied, innermost last, with each one's
 * node retained while it is on the stack. resolveCallback asks the entries from the innermost
 * outward.
 */
#include "ml/xml/NodeExt.h"

#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NodePath.h"
#include "ml/xml/Properties.h"

engine::Node* NodeExt::as_node_pointer() { return dynamic_cast<engine::Node*>(this); }

NodeExt::~NodeExt() = default;

MenuCallback NodeExt::get_callback_by_description(const std::string& text) {
    static const std::string kRunEvent = "runevent:";
    if (text.compare(0, kRunEvent.size(), kRunEvent) == 0) {
        std::string name = text.substr(kRunEvent.size());
        // The callback reaches this object only through a watch taken from life_, not through a
        // bare captured address.
        return engine::whileAlive(life_.watch(), [this, name](engine::Ref*) { runEvent(name); });
    }
    if (text.compare(0, 7, "openurl") == 0) {
        // Only the first seven characters are compared, and then one separator character is
        // skipped: "openurl:x" gives "x", while "openurl" or "openurl:" gives an empty address.
        std::string address = text.size() > 8 ? text.substr(8) : std::string();
        return [address](engine::Ref*) {
            if (auto* app = engine::Application::getInstance()) app->openURL(address);
            else engine::log("open address (no application): " + address);
        };
    }
    return nullptr;
}

void NodeExt::load(const pugi::xml_node& element) {
    engine::Node* node = as_node_pointer();
    if (!node) return;
    // Keeps the node referenced until fill_node returns; the guard below makes callbacks named in
    // the element resolve against this first, and pops it on every exit.
    engine::IntrusivePtr<engine::Node> hold(node);
    xmlLoader::ContextGuard context(this);
    xmlLoader::fill_node(node, element, false);
}

void NodeExt::load(const std::string& path) {
    // The empty namedBy marks the path as named by the program; the lambda calls the virtual load,
    // so a subclass override receives the root.
    xmlLoader::applyDescription(path, pugi::xml_node(), [this](const pugi::xml_node& root) { load(root); });
}

void NodeExt::load(const std::string& folder, const std::string& file) {
    std::string path = folder;
    // ("ui", "a.xml") and ("ui/", "a.xml") both give "ui/a.xml"; an empty folder leaves the file
    // name as it is.
    if (!path.empty() && path.back() != '/') path += '/';
    load(path + file);
}

bool NodeExt::setProperty(const std::string& name, const std::string& value) {
    // A linked name forwards the value to that property of the node found by path from this one;
    // when the path finds nothing the value is dropped, and false is returned either way.
    auto it = links_.find(name);
    if (it != links_.end()) {
        if (engine::Node* target = getNodeByPath(as_node_pointer(), it->second.target))
            xmlLoader::set_property(target, it->second.property, value);
    }
    return false;
}

bool NodeExt::setProperty(int id, const std::string& value) {
    if (id == xmlLoader::kNodeEnabled) {
        nodeEnabled_ = value == "yes";
        return true;
    }
    return false;
}

bool NodeExt::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "paramcollection") {
        for (auto child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            pugi::xml_attribute value = child.attribute("value");
            // A value attribute wins over the element's text, and a repeated name overwrites the
            // earlier one: <speed value="3"/> stores "3", <speed>4</speed> stores "4".
            params_[child.name()] = value ? value.value() : child.child_value();
        }
    } else if (tag == "propertylinks") {
        for (auto child : element.children()) {
            if (child.type() != pugi::node_element) continue;
            // Missing attributes read as empty strings; links are keyed by name, so a repeated
            // name replaces the earlier link.
            PropertyLink link{child.attribute("name").value(), child.attribute("target").value(),
                              child.attribute("property").value()};
            links_[link.name] = link;
        }
    }
    return false;
}

bool NodeExt::runEvent(const std::string& name) {
    auto it = events_.find(name);
    if (it == events_.end()) return false;
    engine::Node* node = as_node_pointer();
    engine::IntrusivePtr<engine::Node> hold(node);  // an event may remove the node
    // A copy, so event handlers that change events_ do not disturb the list being run.
    EventList list = it->second;
    runEventList(list, this);
    return true;
}

engine::Action* NodeExt::getAction(const std::string& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second.get();
}

void NodeExt::setAction(const std::string& name, engine::Action* action) {
    if (action) actions_[name] = action;
    else actions_.erase(name);
}

EventList* NodeExt::getEventList(const std::string& name) {
    auto it = events_.find(name);
    return it == events_.end() ? nullptr : &it->second;
}

void NodeExt::appendEvent(const std::string& name, EventBase* event) {
    if (event) events_[name].emplace_back(event);
}

namespace xmlLoader {
namespace {
std::vector<NodeExt*>& contextStack() {
    static std::vector<NodeExt*> stack;
    return stack;
}
}

void pushContext(NodeExt* context) {
    if (engine::Node* node = context->as_node_pointer()) node->retain();
    contextStack().push_back(context);
}

void popContext() {
    if (contextStack().empty()) return;
    NodeExt* context = contextStack().back();
    contextStack().pop_back();
    if (engine::Node* node = context->as_node_pointer()) node->release();
}

NodeExt* currentContext() { return contextStack().empty() ? nullptr : contextStack().back(); }

MenuCallback resolveCallback(const std::string& text) {
    auto& stack = contextStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (MenuCallback callback = (*it)->get_callback_by_description(text)) return callback;
    }
    return nullptr;
}

} // namespace xmlLoader
