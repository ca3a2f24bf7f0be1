/*
 * Creates the menu with no items, deleting it when initialisation fails.
 */
#include "ml/widgets/MenuExt.h"

MenuExt* MenuExt::create() {
    auto* menu = new MenuExt();
    if (!menu->initWithArray({})) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}
