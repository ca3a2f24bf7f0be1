#pragma once
// Adds nodes under the target: nodes built once when the description is read
// (placed the first time they have no parent) and description files built
// anew on every run. Lower nodes are drawn in front (z = additionalzorder - y).
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"
#include "engine/Node.h"
#include "ml/events/EventBase.h"

class EventCreateNode : public EventBase {
public:
    static EventCreateNode* create();

    void execute(NodeExt* context) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) const override;
    // "node": one node element; "nodes": each of its child elements; "path": a file built on every run.
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;

private:
    void place(engine::Node* node, engine::Node* parent, NodeExt* context) const;

    std::string zOrderText_, offsetText_, method_;
    int additionalZOrder_ = 0;
    engine::Vec2 offset_;
    // Empty or "bycontext": relative to the context node; "offset": as built.
    bool byContext_ = true;
    std::vector<engine::IntrusivePtr<engine::Node>> nodes_;
    std::vector<std::string> paths_;
};
