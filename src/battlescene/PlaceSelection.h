#pragma once
// The tower places of the battle and what the player has selected: a place
// (whose build or dig menu is open) or a tower (whose tower menu is open),
// never both. A second tap on the selected place lets it go.
#include <vector>

#include "battle/board/BattleView.h"
#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"

class GameLayer;
class TowerPlace;
class Unit;

namespace battlescene {

class PlaceSelection {
public:
    explicit PlaceSelection(GameLayer& layer);
    ~PlaceSelection();

    void addPlace(const battle::TowerPlaceDef& definition);
    void removePlace(engine::Node* place);
    const std::vector<engine::IntrusivePtr<TowerPlace>>& places() const { return places_; }
    int placeIndexAt(const engine::Vec2& point) const;
    void selectPlace(const engine::Vec2& point);
    TowerPlace* selectedPlace() const { return selectedPlace_.get(); }
    // Clears the selection and closes the build menu even while it is still opening.
    void clearSelectedPlace();

    // A tap on a tower or the base: its menu opens, or closes when it was open.
    void touchTower(Unit* unit);
    Unit* selectedUnit() const { return selectedUnit_.get(); }
    void forgetSelectedUnit() { selectedUnit_ = nullptr; }
    // The tower menu's tower was upgraded or sold.
    void onTowerReplaced(Unit* old);

private:
    GameLayer& layer_;
    std::vector<engine::IntrusivePtr<TowerPlace>> places_;
    engine::IntrusivePtr<TowerPlace> selectedPlace_;
    engine::IntrusivePtr<Unit> selectedUnit_;
};

} // namespace battlescene
