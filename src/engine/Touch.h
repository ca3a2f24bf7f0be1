#pragma once
// One finger (or the held left mouse button) on the screen, in design
// coordinates (y up). The dispatcher keeps it alive from began to ended.
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    Touch(int id, Vec2 location) : id_(id), start_(location), previous_(location), location_(location) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }

    // The finger moved: the old location becomes the previous one.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 start_, previous_, location_;
};

} // namespace engine
