#pragma once
// The camera's opening look along the map: it shows the end where the enemies
// enter, pauses, then swings to the other end; the player takes over when it
// stops. The viewport sets its own position every frame, so the move runs on a
// stand-in node that the camera follows.
#include <functional>

#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"
#include "engine/Node.h"

class GameLayer;

namespace battlescene {

class BattleCamera {
public:
    static constexpr float kOpeningMovePause = 0.5f;
    static constexpr float kOpeningMoveTime = 0.5f;

    explicit BattleCamera(GameLayer& layer) : layer_(layer) {}

    // Starts the move for a route entering at `routeStart`; `arrived` runs when it stops.
    void startOpeningMove(const engine::Vec2& routeStart, std::function<void()> arrived);
    bool isMoving() const { return move_ != nullptr; }
    // Every frame: the viewport follows the stand-in.
    void follow();

private:
    GameLayer& layer_;
    engine::IntrusivePtr<engine::Node> move_;  // while the opening move runs
};

} // namespace battlescene
