#pragma once
// A wild fire thrown from a node: a groove of flames from it and a burning
// disc that rolls out of the groove's end, in one of the four diagonal
// directions. The holder clears both after ten seconds.
#include <optional>

#include "engine/IntrusivePtr.h"
#include "engine/Node.h"

namespace battlescene {

class FireCircle;
class FireGroove;

class WildFire : public engine::Node {
public:
    static constexpr float kLifetime = 10;

    // One row of the direction table.
    struct Direction {
        engine::Vec2 grooveOffset;
        float grooveAngle, grooveSpread, grooveBurn;
        int grooveZ;  // added to the node's local z
        engine::Vec2 discOffset, discMove;
        float discDelay, discMoveTime, discBurn;
        int discZ;  // added to the node's local z
    };
    // Directions 45, 135, 225 and 315; nothing for any other.
    static std::optional<Direction> direction(int degrees);

    // The burst of `node` into `parent` toward `degrees`; nullptr (nothing
    // started) for a direction outside the table or without a parent.
    static WildFire* shoot(engine::Node* node, engine::Node* parent, int degrees);
    // A flame on the node itself.
    static void burnOn(engine::Node* node);

    FireGroove* groove() const { return groove_.get(); }
    FireCircle* disc() const { return disc_.get(); }

protected:
    WildFire() = default;
    void clear();

    engine::IntrusivePtr<FireGroove> groove_;
    engine::IntrusivePtr<FireCircle> disc_;
};

} // namespace battlescene
