#pragma once
// A small command of a node's named event list: run an action, set a
// property, play a sound, ... Executed with the node that fires the list as
// its context.
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "engine/IntrusivePtr.h"
#include "engine/Node.h"
#include "engine/Ref.h"

class NodeExt;

class EventBase : public engine::Ref {
public:
    // A new event of a registered type, or empty.
    static engine::IntrusivePtr<EventBase> create(const std::string& type);

    virtual void execute(NodeExt* context) = 0;
    // Understands `target` and `targettags`; types add their own parameters.
    virtual void setParam(const std::string& name, const std::string& value);
    virtual std::string getParam(const std::string& name) const;
    virtual bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element);
    // The node to act on: by tags, else the context's node, else the path from it.
    virtual engine::Node* resolveTarget(NodeExt* context) const;

    const std::vector<int>& getTargetTags() const { return targetTags_; }
    void setTargetTags(const std::vector<int>& tags) { targetTags_ = tags; }
    const std::string& getTargetPath() const { return targetPath_; }
    void setTargetPath(const std::string& path) { targetPath_ = path; }

protected:
    std::vector<int> targetTags_;
    std::string targetPath_;
};

using EventList = std::vector<engine::IntrusivePtr<EventBase>>;

// Executes the events in order with one context; each is held while it runs.
void runEventList(const EventList& list, NodeExt* context);

// Reads an event element: the tag is the type, attributes are parameters
// (macro-expanded), child elements go to loadXmlEntity. Empty when the type is unknown.
engine::IntrusivePtr<EventBase> loadEvent(const pugi::xml_node& element);
