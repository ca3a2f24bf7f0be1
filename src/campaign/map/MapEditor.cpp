/*
 * Runs the map's editing mode for MapLayer. Turning editing on pauses the layer's scroller and
 * draws a small square over each location's position and both of its control points; turning it
 * off resumes scrolling and removes the squares. A touch first calls pickPoint, which remembers
 * the nearest point as a list, an index and a point number. Drags then move that point through
 * dragPickedTo, which rebuilds the flags so the paths and marks follow it. A release clears the
 * pick and writes both location lists back into the game's own description under the resource
 * root, but only when the map was read from that file and the file and its folder are writable.
 */
#include "campaign/map/MapEditor.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "campaign/map/MapFlags.h"
#include "campaign/map/MapLayer.h"
#include "campaign/map/MapLocations.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "ml/widgets/Scroller.h"

namespace {
// A file that can be replaced as a whole: its folder takes new entries and the file itself is not read-only.
bool isReplaceable(const std::string& file) {
    const std::string folder = std::filesystem::path(file).parent_path().string();
    // AT_EACCESS checks against the effective user and group. The folder needs write and search
    // rights, and the file needs the write right. A missing folder or file makes its call fail, so
    // the answer is then false.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 &&
           ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}
}

void MapEditor::setEditing(bool editing) {
    // A call with the state already in force returns here, so the scroller is paused or resumed
    // only once per change.
    if (editing_ == editing) return;
    editing_ = editing;
    // While editing, a drag moves points rather than the map.
    if (editing_) {
        layer_.getScroller()->pause();
        drawMarks();
    } else {
        layer_.getScroller()->resume();
        if (marks_) marks_->removeFromParent();
        marks_ = nullptr;
    }
}

void MapEditor::redrawMarks() {
    if (editing_) drawMarks();
}

void MapEditor::drawMarks() {
    // The old set of marks is dropped first, so a redraw after the flags are rebuilt never stacks
    // two sets.
    if (marks_) marks_->removeFromParent();
    marks_ = engine::Node::create();
    marks_->setName("editormarks");
    // One colour per point kind, in the same order as the points below: pos, controlA, controlB.
    const engine::Color4B colours[3] = {{230, 40, 40, 255}, {40, 200, 60, 255}, {60, 90, 240, 255}};
    for (const auto* list : {&layer_.getLocations(), &layer_.getAdditionalLocations()}) {
        for (const MapLocation& location : *list) {
            const engine::Vec2 points[3] = {location.pos, location.controlA, location.controlB};
            for (int i = 0; i < 3; ++i) {
                auto* mark = engine::LayerColor::create(colours[i], 10, 10);
                // The mark is offset by half its 10x10 size so each square is centred on its
                // point.
                mark->setPosition(points[i] - engine::Vec2(5, 5));
                marks_->addChild(mark);
            }
        }
    }
    // Z order 5 puts the marks above the flags menu, which MapFlags::create adds to the same map
    // node at z 1.
    layer_.getMap()->addChild(marks_.get(), 5);
}

bool MapEditor::pickPoint(const engine::Vec2& mapPosition) {
    pickedList_ = pickedIndex_ = pickedPoint_ = -1;
    // Map distances are multiplied by the zoom so the pick radius is measured on screen. At zoom
    // 2, a point 4 map units away counts as 8, which is inside kPickDistance 10.
    const float zoom = layer_.getScroller() ? layer_.getScroller()->getTargetScale() : 1;
    float best = kPickDistance;
    const std::vector<MapLocation>* lists[2] = {&layer_.getLocations(), &layer_.getAdditionalLocations()};
    for (int l = 0; l < 2; ++l) {
        for (size_t i = 0; i < lists[l]->size(); ++i) {
            const MapLocation& location = (*lists[l])[i];
            const engine::Vec2 points[3] = {location.pos, location.controlA, location.controlB};
            for (int p = 0; p < 3; ++p) {
                const float distance = mapPosition.distance(points[p]) * zoom;
                // Using <= lets a later point at the same distance win. Of two coinciding points,
                // the one later in list order is picked.
                if (distance <= best) {
                    best = distance;
                    pickedList_ = l, pickedIndex_ = static_cast<int>(i), pickedPoint_ = p;
                }
            }
        }
    }
    return pickedPoint_ >= 0;
}

MapLocation* MapEditor::locationOfPicked() {
    // pickedList_ 1 selects the additional list. After a failed pick it is -1, which falls to the
    // campaign list, and the checks below then return null.
    std::vector<MapLocation>& list = layer_.editableLocations(pickedList_ == 1);
    if (pickedPoint_ < 0 || pickedIndex_ < 0 || size_t(pickedIndex_) >= list.size()) return nullptr;
    return &list[size_t(pickedIndex_)];
}

void MapEditor::dragPickedTo(const engine::Vec2& mapPosition) {
    MapLocation* location = locationOfPicked();
    if (!location) return;
    engine::Vec2* points[3] = {&location->pos, &location->controlA, &location->controlB};
    *points[pickedPoint_] = mapPosition;
    // The flags are rebuilt on every move so the flag and its path follow the point; build ends by
    // redrawing the marks.
    layer_.flags().build();
}

bool MapEditor::releasePicked() {
    // Whether a point was held is checked before the pick is cleared, because locationOfPicked
    // reads the picked fields.
    const bool had = locationOfPicked() != nullptr;
    pickedList_ = pickedIndex_ = pickedPoint_ = -1;
    if (!had) return false;
    // Only the game's own map description is ever written, and only when this
    // map was read from it: a language or other search folder, or an installed
    // game's read-only folder, is never written into.
    const std::string own =
        (std::filesystem::path(engine::FileUtils::getInstance()->getResourceRoot()) / MapLayer::kDescription)
            .lexically_normal().string();
    const std::string& readFrom = layer_.getReadFrom();
    std::error_code error;
    // equivalent with an error code does not throw. A missing file or another error gives false,
    // which counts as not read from the own description.
    if (readFrom.empty() || !std::filesystem::equivalent(readFrom, own, error)) {
        engine::log("map editing: the map was not read from [" + own + "]" +
                    (readFrom.empty() ? std::string() : " but from [" + readFrom + "]") + "; nothing written");
        return false;
    }
    if (!isReplaceable(own)) {
        engine::log("map editing: [" + own + "] is not writable; nothing written");
        return false;
    }
    return maplocations::writeBack(own, layer_.getLocations(), layer_.getAdditionalLocations());
}
