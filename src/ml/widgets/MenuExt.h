#pragma once
// The engine's menu with the description mixin, so a menu in a description
// can carry its own actions, event lists and parameters.
#include "engine/Menu.h"
#include "ml/xml/NodeExt.h"

class MenuExt : public engine::Menu, public NodeExt {
public:
    static MenuExt* create();
    engine::Node* as_node_pointer() override { return this; }

protected:
    MenuExt() = default;
};
