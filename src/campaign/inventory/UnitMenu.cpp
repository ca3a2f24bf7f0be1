/*
 * Builds the tower-type buttons from an XML template, one per name, and tracks which one is
 * marked. Pressing a button marks it and then calls the select callback; fill keeps the current
 * mark across rebuilds, and towerAtWorld lets drag and drop find a button by position.
 */
#include "campaign/inventory/UnitMenu.h"

#include "ml/widgets/mlMenuItem.h"
#include "ml/xml/Macros.h"

namespace macros = xmlLoader::macros;

UnitMenu* UnitMenu::create() { return finishCreate(new UnitMenu()); }

bool UnitMenu::setProperty(const std::string& name, const std::string& value) {
    if (name == "itemtemplate") {
        // Replaces the default template path given in the header.
        template_ = value;
        return true;
    }
    return NodeExt::setProperty(name, value);
}

void UnitMenu::fill(const std::vector<std::string>& towers) {
    removeAllItems();
    for (const std::string& tower : towers) {
        mlMenuItem* item = mlMenuItem::create();
        if (!item) continue;
        // The macros are set only around this item's load and erased right after, so they cannot
        // leak into other loads.
        macros::set("unit", tower);
        macros::set("icon", "uniticons::" + tower + ".png");
        item->load(template_);
        macros::erase("unit");
        macros::erase("icon");
        // Each button's name is the tower name, which mark and towerAtWorld compare against.
        item->setName(tower);
        // The callback is guarded by the menu's own life token; marking happens before the
        // listener runs, so the listener sees the new mark.
        item->setCallback([this, watch = lifeToken().watch(), tower](engine::Ref*) {
            if (watch.expired()) return;
            mark(tower);
            if (select_) select_(tower);
        });
        addItem(item);
    }
    // Laid out in the menu's configured number of columns.
    align(getAlignedColumns());
    // A rebuild keeps the earlier mark, if there was one.
    if (!marked_.empty()) mark(marked_);
}

void UnitMenu::mark(const std::string& tower) {
    marked_ = tower;
    for (const auto& item : getItems()) {
        const bool on = item->getName() == tower;
        if (engine::Node* mark = item->getChildByName("selected")) mark->setVisible(on);
        // Each button that is a NodeExt also gets a "selected" or "unselected" event, so its
        // description can animate the change.
        if (auto* ext = dynamic_cast<NodeExt*>(item.get())) ext->runEvent(on ? "selected" : "unselected");
    }
}

std::string UnitMenu::towerAtWorld(const engine::Vec2& world) const {
    for (const auto& item : getItems()) {
        if (!item->getParent() || !item->isVisible()) continue;
        // The point is converted to the parent's space before the test, since the button's rect is
        // given there; hidden or unparented buttons never match, and the first match wins.
        if (item->rect().containsPoint(item->getParent()->convertToNodeSpace(world))) return item->getName();
    }
    return "";
}
