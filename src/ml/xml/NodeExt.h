#pragma once
// What most of the game's node classes carry besides their engine node: named
// event lists, named actions, a free parameter collection and property links,
// and the hooks through which a class reads its own properties and child
// elements from descriptions.
#include <pugixml.hpp>

#include <functional>
#include <map>
#include <string>

#include "engine/Action.h"
#include "engine/IntrusivePtr.h"
#include "engine/LifeToken.h"
#include "engine/Node.h"
#include "ml/events/EventBase.h"

// A menu item's activation callback; the argument is the item.
using MenuCallback = std::function<void(engine::Ref* sender)>;

class NodeExt {
public:
    struct PropertyLink {
        std::string name, target, property;
    };
    using ParamCollection = std::map<std::string, std::string>;

    // The node that carries this mixin.
    virtual engine::Node* as_node_pointer();
    // "runevent:NAME" and "openurl:ADDRESS"; classes add their own texts.
    virtual MenuCallback get_callback_by_description(const std::string& text);
    virtual ~NodeExt();

    // Applies a description to this node (pushed on the loading context while it runs).
    virtual void load(const pugi::xml_node& element);
    virtual void load(const std::string& path);
    virtual void load(const std::string& folder, const std::string& file);
    // A property the generic table did not handle, by name (property links live here).
    virtual bool setProperty(const std::string& name, const std::string& value);
    // A property by number, asked before the generic table.
    virtual bool setProperty(int id, const std::string& value);
    // A child element of the description; the base reads paramcollection and propertylinks.
    virtual bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element);

    // Runs the event list of that name with this as context; false when there is none.
    bool runEvent(const std::string& name);
    engine::Action* getAction(const std::string& name) const;
    void setAction(const std::string& name, engine::Action* action);
    EventList* getEventList(const std::string& name);
    void appendEvent(const std::string& name, EventBase* event);
    const std::map<std::string, EventList>& getEventLists() const { return events_; }
    ParamCollection& getParamCollection() { return params_; }
    const ParamCollection& getParamCollection() const { return params_; }
    const std::map<std::string, PropertyLink>& getPropertyLinks() const { return links_; }
    bool isNodeEnabled() const { return nodeEnabled_; }
    // Callbacks that reach this node hold a watch on it, never its bare address.
    const engine::LifeToken& lifeToken() const { return life_; }
    void setNodeEnabled(bool enabled) { nodeEnabled_ = enabled; }

protected:
    bool nodeEnabled_ = true;
    std::map<std::string, EventList> events_;
    std::map<std::string, engine::IntrusivePtr<engine::Action>> actions_;
    std::map<std::string, PropertyLink> links_;
    ParamCollection params_;

private:
    engine::LifeToken life_;
};

// The loading context: the NodeExt nodes whose descriptions are being applied,
// innermost last. Callbacks named in descriptions are resolved against it.
namespace xmlLoader {
void pushContext(NodeExt* context);
void popContext();
NodeExt* currentContext();
// Innermost first; the first non-empty callback answers.
MenuCallback resolveCallback(const std::string& text);

// Pushes on construction, pops on destruction.
class ContextGuard {
public:
    explicit ContextGuard(NodeExt* context) : pushed_(context != nullptr) { if (pushed_) pushContext(context); }
    ~ContextGuard() { if (pushed_) popContext(); }
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;

private:
    bool pushed_;
};
} // namespace xmlLoader
