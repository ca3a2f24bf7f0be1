/*
 * Builds the icon for a newly met unit and places it in a column at the right edge. initWith works
 * out its slot position and passes the position and the picture to the layout through xmlLoader
 * macros while kIconPath loads. The "showinfo" callback runs showInfo, which pushes the unit's
 * card over the battle, plays the icon's "disappearance" event, and slides the remaining icons up
 * into slots 0, 1, 2 and so on.
 */
#include "battlescene/hud/UnitInfo.h"

#include <algorithm>

#include "battlescene/levelend/LevelReplay.h"
#include "engine/ActionsEase.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"

using engine::Vec2;

UnitInfo* UnitInfo::create(const std::string& unitName, int slotIndex, bool tower) {
    auto* icon = new UnitInfo();
    if (icon->initWithArray({}) && icon->initWith(unitName, slotIndex, tower)) {
        icon->autorelease();
        return icon;
    }
    delete icon;
    return nullptr;
}

Vec2 UnitInfo::slot(int index) {
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    // The column runs between the pause button (top right) and the speed
    // buttons (bottom right); when it is full the next icons start a column
    // further left, so no icon ever covers those buttons.
    const float top = std::min(550.f, screen.height - kClearTop);
    // Counts how many rows fit between top and kClearBottom. For a visible height of 768, top =
    // min(550, 644) = 550, and (550-120)/75 = 5.73 becomes 5, plus 1 gives 6 rows; the max keeps
    // at least one row on short screens.
    const int rows = std::max(1, static_cast<int>((top - kClearBottom) / kSpacing) + 1);
    // A negative index counts as 0. With 6 rows, index 7 gives column 1 and row 1, so x =
    // width-50-75 and y = 550-75 = 475.
    const int column = std::max(index, 0) / rows;
    const int row = std::max(index, 0) % rows;
    return Vec2(screen.width - 50 - static_cast<float>(column) * kSpacing, top - static_cast<float>(row) * kSpacing);
}

std::string UnitInfo::picture(const std::string& unitName, bool tower) {
    // Towers show their build-menu icon, creeps and the hero their portrait.
    return tower ? "images::gamescene/towericon_" + unitName + ".png" : "creeps::" + unitName + "/icon.png";
}

bool UnitInfo::initWith(const std::string& unitName, int slotIndex, bool tower) {
    setName("unitinfo");
    setPosition(Vec2());
    cardPath_ = "ini/unitinfo/" + unitName + ".xml";
    const Vec2 place = slot(slotIndex);
    namespace macros = xmlLoader::macros;
    // The macros are set before load so the layout can read them, and they are erased right after.
    macros::set("infoicon_posx", std::to_string(static_cast<int>(place.x)));
    macros::set("infoicon_posy", std::to_string(static_cast<int>(place.y)));
    macros::set("infoicon_image", picture(unitName, tower));
    load(kIconPath);
    macros::erase("infoicon_posx");
    macros::erase("infoicon_posy");
    macros::erase("infoicon_image");
    return true;
}

void UnitInfo::showInfo() {
    engine::IntrusivePtr<engine::Node> node;
    // The card is loaded only when its description exists; anything that is not a Layer is logged
    // instead of shown.
    if (descriptionExists(cardPath_)) node = xmlLoader::load_node(cardPath_);
    if (auto* card = dynamic_cast<engine::Layer*>(node.get())) battlescene::pushOverBattle(card);
    else engine::log("unit card not found [" + cardPath_ + "]");
    runEvent("disappearance");
    // Renaming the icon keeps it out of the loop below and out of later re-slotting, since only
    // icons named "unitinfo" are moved.
    setName("unitinfo_gone");
    engine::Node* parent = getParent();
    if (!parent) return;
    int index = 0;
    // The remaining icons take slots 0, 1, 2… in child order; each waits 1 s and then moves there
    // over 0.5 s with EaseBackOut.
    for (const auto& child : parent->getChildren()) {
        if (child.get() == this || child->getName() != "unitinfo") continue;
        auto* move = engine::EaseBackOut::create(engine::MoveTo::create(0.5f, slot(index++)));
        child->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), move));
    }
}

MenuCallback UnitInfo::get_callback_by_description(const std::string& text) {
    if (text == "showinfo") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { showInfo(); });
    return MenuCallback();
}
