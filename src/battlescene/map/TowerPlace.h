#pragma once
// A spot of the map on which a tower can be built (or which must be dug open
// first). Its look comes from "ini/gamescene/towerplace.xml"; the touch area is
// an ellipse flattened like the map's perspective.
#include <string>

#include "battle/board/TowerPlaceDef.h"
#include "engine/Sprite.h"
#include "ml/xml/NodeExt.h"

class TowerPlace : public engine::Sprite, public NodeExt {
public:
    static constexpr float kTouchHalfWidth = 100;
    static constexpr float kTouchFlattening = 1.5f;

    static TowerPlace* create(const battle::TowerPlaceDef& definition);
    engine::Node* as_node_pointer() override { return this; }

    virtual float radius() const { return radius_; }
    virtual void setRadius(float radius) { radius_ = radius; }
    virtual bool isActive() const { return active_; }
    virtual void setActive(bool active);
    virtual int height() const { return height_; }
    virtual void setHeight(int height) { height_ = height; }
    virtual const std::string& fenceType() const { return fenceType_; }
    virtual void setFenceType(const std::string& type);

    // Whether the point (the parent's space) falls in the touch ellipse; `distance` is always written.
    bool contains(const engine::Vec2& point, float& distance) const;
    void select() { runEvent("selected"); }
    void deselect() { runEvent("unselected"); }
    // The definition a sale or a save recreates this place from.
    battle::TowerPlaceDef definition() const;

protected:
    TowerPlace() = default;
    bool initWithDefinition(const battle::TowerPlaceDef& definition);

private:
    void updateFence();

    float radius_ = 1;
    bool active_ = false;
    int height_ = 0;
    bool drawFence_ = true;
    std::string fenceType_ = "wood";
};
