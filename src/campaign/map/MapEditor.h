#pragma once
// The map's editing mode (Space held): every location's flag position and the
// two control points of its path are marked on the map; a point picked near
// the touch follows the drag, and releasing it writes both location lists back
// into the game's own map description.
#include <string>

#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"
#include "engine/Node.h"

class MapLayer;
struct MapLocation;

class MapEditor {
public:
    static constexpr float kPickDistance = 10;

    explicit MapEditor(MapLayer& layer) : layer_(layer) {}

    bool isEditing() const { return editing_; }
    void setEditing(bool editing);
    // Picks the point nearest a map position within the pick distance.
    bool pickPoint(const engine::Vec2& mapPosition);
    bool hasPicked() const { return pickedPoint_ >= 0; }
    void dragPickedTo(const engine::Vec2& mapPosition);
    // Writes the locations back into the game's own map description, when the
    // map was read from it and it may be written; false (and a log line) otherwise.
    bool releasePicked();
    // The marks again, after the flags were rebuilt.
    void redrawMarks();

private:
    void drawMarks();
    MapLocation* locationOfPicked();

    MapLayer& layer_;
    bool editing_ = false;
    engine::IntrusivePtr<engine::Node> marks_;
    // The dragged point: list (0 campaign, 1 additional), index, which point (0 pos, 1 controlA, 2 controlB).
    int pickedList_ = -1, pickedIndex_ = -1, pickedPoint_ = -1;
};
