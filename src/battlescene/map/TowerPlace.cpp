/*
 * Builds a tower place from its definition and keeps its active state and fence type in step with
 * the look's events. It also answers touch tests. definition() writes the same fields back, so a
 * place can be rebuilt from them.
 */
#include "battlescene/map/TowerPlace.h"

#include <cmath>

TowerPlace* TowerPlace::create(const battle::TowerPlaceDef& definition) {
    auto* place = new TowerPlace();
    if (place->initWithDefinition(definition)) {
        place->autorelease();
        return place;
    }
    delete place;
    return nullptr;
}

bool TowerPlace::initWithDefinition(const battle::TowerPlaceDef& definition) {
    if (!Sprite::init()) return false;
    load("ini/gamescene", "towerplace.xml");
    // Cleared first so that setActive(true) runs "activate". An inactive place gets "deactivate"
    // only at the end, after its position is set.
    active_ = false;
    if (definition.active) setActive(true);
    radius_ = definition.radius;
    height_ = definition.height;
    drawFence_ = definition.drawFence;
    setFenceType(definition.fenceType);
    setName(definition.name);
    updateFence();
    setPosition(definition.position);
    if (!active_) runEvent("deactivate");
    return true;
}

void TowerPlace::setActive(bool active) {
    active_ = active;
    runEvent(active ? "activate" : "deactivate");
    updateFence();
}

void TowerPlace::setFenceType(const std::string& type) {
    fenceType_ = type;
    updateFence();
}

void TowerPlace::updateFence() {
    // Only an active place with a fence draws one. A fence type other than wood, stone or none
    // runs no event.
    if (!active_ || !drawFence_) return;
    if (fenceType_ == "wood") runEvent("buildWoodFence");
    else if (fenceType_ == "stone") runEvent("buildStoneFence");
    else if (fenceType_ == "none") runEvent("buildEmptyFence");
}

bool TowerPlace::contains(const engine::Vec2& point, float& distance) const {
    const engine::Vec2 centre = getPosition() + engine::Vec2(0, static_cast<float>(height_));
    // Written before the enabled and visible check, so a caller gets the distance even for a place
    // that rejects the point.
    distance = centre.distance(point);
    if (!isNodeEnabled() || !isVisible()) return false;
    const float dx = std::abs(point.x - centre.x);
    // Stretching dy by 1.5 makes the ellipse 100 wide and about 67 high on each side. A point 60
    // above the centre gives 90 and is inside; a point 70 above gives 105 and is outside.
    const float dy = std::abs(point.y - centre.y) * kTouchFlattening;
    return dx * dx + dy * dy <= kTouchHalfWidth * kTouchHalfWidth;
}

battle::TowerPlaceDef TowerPlace::definition() const {
    battle::TowerPlaceDef def;
    def.position = getPosition();
    def.active = active_;
    def.radius = radius_;
    def.height = height_;
    def.drawFence = drawFence_;
    def.fenceType = fenceType_;
    def.name = getName();
    return def;
}
