/*
 * Keeps the battle's tower places and the current selection. Places sit under the layer's objects
 * node and are found by the nearest one containing a point. Selecting a place opens the build menu
 * on an active place or the dig menu on an inactive one. A tap on a tower or the base goes through
 * touchTower, which opens or closes the tower menu and remembers the unit.
 */
#include "battlescene/PlaceSelection.h"

#include <algorithm>

#include "battle/board/GameReports.h"
#include "battle/units/Unit.h"
#include "battlescene/GameLayer.h"
#include "battlescene/map/TowerPlace.h"
#include "battlescene/menus/MenuCreateTower.h"
#include "battlescene/menus/MenuDig.h"
#include "battlescene/menus/MenuTower.h"
#include "ml/resources/AudioEngine.h"
#include "ml/xml/Macros.h"
#include "ml/xml/Values.h"

using engine::Vec2;

namespace battlescene {

PlaceSelection::PlaceSelection(GameLayer& layer) : layer_(layer) {}
PlaceSelection::~PlaceSelection() = default;

void PlaceSelection::addPlace(const battle::TowerPlaceDef& definition) {
    float distance = 0;
    // A definition whose position falls inside an existing place is dropped, so the same place
    // cannot be added twice.
    for (const auto& place : places_)
        if (place->contains(definition.position, distance)) return;
    engine::IntrusivePtr<TowerPlace> place(TowerPlace::create(definition));
    if (!place) return;
    // Without a z of its own, a place is ordered by its height on the map: at y 300 it gets z -300
    // and draws over a place at y 400.
    const int z = place->getLocalZOrder() != 0 ? place->getLocalZOrder() : -static_cast<int>(definition.position.y);
    layer_.objects()->addChild(place.get(), z);
    for (const auto& child : place->getChildren()) child->setPositionY(child->getPositionY() + static_cast<float>(definition.height));
    places_.push_back(place);
}

void PlaceSelection::removePlace(engine::Node* node) {
    auto it = std::find_if(places_.begin(), places_.end(), [&](const auto& p) { return p.get() == node; });
    if (it == places_.end()) return;
    // A reference is held so the place lives until it has left its parent after being erased from
    // the list.
    engine::IntrusivePtr<TowerPlace> place = *it;
    if (selectedPlace_ == place) clearSelectedPlace();
    places_.erase(it);
    place->removeFromParent();
}

void PlaceSelection::clearSelectedPlace() {
    // The selection goes whatever the menu's animation (the place may be leaving the map).
    layer_.menuCreateTower()->close(true);
    // The point is meant to lie inside no place, so selectPlace takes its path for a tap on
    // nothing.
    selectPlace(Vec2(-9999, -9999));
}

int PlaceSelection::placeIndexAt(const Vec2& point) const {
    int best = -1;
    float bestDistance = 999999;
    for (size_t i = 0; i < places_.size(); ++i) {
        float distance = 0;
        // Strict less-than keeps the earlier place on equal distances; -1 stays when no place
        // contains the point.
        if (places_[i]->contains(point, distance) && distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void PlaceSelection::selectPlace(const Vec2& point) {
    MenuCreateTower* build = layer_.menuCreateTower();
    engine::IntrusivePtr<TowerPlace> previous = selectedPlace_;
    selectedPlace_ = nullptr;
    const int index = placeIndexAt(point);
    if (index >= 0) selectedPlace_ = places_[static_cast<size_t>(index)];
    // A tap on nothing with a place selected, or a second tap on the selected place, lets the
    // selection go; a tap on another place skips this and moves the selection.
    if ((!selectedPlace_ && previous) || (selectedPlace_ && selectedPlace_ == previous)) {
        build->close();
        if (!build->isHidden()) {
            // The menu is still opening and ignores the close (a double tap): it stays
            // with its place, which stays selected, rather than staying open for none.
            selectedPlace_ = previous;
            return;
        }
        selectedPlace_ = nullptr;
    }
    if (previous) previous->deselect();
    if (selectedPlace_ && selectedPlace_ != previous) {
        selectedPlace_->select();
        battle::gameReports().tutorialEvent("level_selectplace_" + selectedPlace_->getName());
        AudioEngine::shared().playEffect(xmlLoader::macros::parse("##select_place##"));
    }
    if (!selectedPlace_) return;
    layer_.menuTower()->close();
    layer_.menuDig()->close();
    const Vec2 centre = selectedPlace_->getPosition() + Vec2(0, static_cast<float>(selectedPlace_->height()));
    if (selectedPlace_->isActive()) {
        build->setPlacePosition(centre);
        // The centre is in the objects' space, which scrolls and zooms, so it goes through world
        // space into the interface's space.
        build->setPosition(layer_.interfaceNode()->convertToNodeSpace(layer_.objects()->convertToWorldSpace(centre)));
        build->open();
    } else {
        layer_.menuDig()->setPlacePosition(centre);
        layer_.menuDig()->open();
    }
}

void PlaceSelection::touchTower(Unit* unit) {
    MenuTower* menu = layer_.menuTower();
    const auto& params = unit->getParamCollection();
    auto it = params.find("showmenu");
    // A missing or empty showmenu parameter counts as true.
    const bool showMenu = it == params.end() || it->second.empty() || xmlvalues::toBool(it->second);
    if (showMenu && unit != selectedUnit_.get()) {
        menu->close();
        menu->setUnit(unit);
        menu->open();
        if (auto* sell = menu->sellButton(); sell && unit->kind() == Unit::kBase) sell->setVisible(false);
        selectedUnit_ = unit;
    } else {
        if (selectedUnit_) selectedUnit_->runEvent("ondeselect");
        menu->close();
        selectedUnit_ = nullptr;
    }
    battle::gameReports().tutorialEvent("level_selecttower");
}

void PlaceSelection::onTowerReplaced(Unit* old) {
    if (selectedUnit_.get() == old) selectedUnit_ = nullptr;
}

} // namespace battlescene
