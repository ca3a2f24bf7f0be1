#pragma once
// The garage's list of tower types (type "unitlist"): one button per tower
// type listed for the inventory, built from the description named by the
// attribute "itemtemplate" with the macros "unit" and "icon"
// ("uniticons::" + name + ".png"). Pressing one selects it.
#include <functional>
#include <string>
#include <vector>

#include "ml/widgets/ScrollMenu.h"
#include "ml/xml/NodeExt.h"

class UnitMenu : public ScrollMenu, public NodeExt {
public:
    using Select = std::function<void(const std::string& tower)>;

    static UnitMenu* create();
    engine::Node* as_node_pointer() override { return this; }
    bool setProperty(const std::string& name, const std::string& value) override;
    using NodeExt::setProperty;

    void fill(const std::vector<std::string>& towers);
    void setOnSelect(Select select) { select_ = std::move(select); }
    // Marks the tower's button "selected" (its child of that name shows) and unmarks the others.
    void mark(const std::string& tower);
    const std::string& marked() const { return marked_; }
    // The tower type whose button lies under a world point, or "".
    std::string towerAtWorld(const engine::Vec2& world) const;

protected:
    UnitMenu() = default;

private:
    std::string template_ = "ini/inventory/unititem.xml";
    std::string marked_;
    Select select_;
};
