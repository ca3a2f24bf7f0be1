#pragma once
// A plain node that carries the description mixin: groups of a description
// that need their own actions, event lists or parameters.
#include "engine/Node.h"
#include "ml/xml/NodeExt.h"

class NodeExt_ : public engine::Node, public NodeExt {
public:
    static NodeExt_* create();
    engine::Node* as_node_pointer() override { return this; }

protected:
    NodeExt_() = default;
};
