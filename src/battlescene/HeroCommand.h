#pragma once
// Hero command mode: the hero is selected and the next tap on a road sends it
// there. While it lasts, input comes one touch at a time; an accepted order,
// a cancelled touch, a fallen hero or the level end leave it.
namespace engine {
class Touch;
}
class GameLayer;

namespace battlescene {

class HeroCommand {
public:
    // A touch in hero command mode that moved at most this far is a move order.
    static constexpr float kOrderDistance = 100;

    explicit HeroCommand(GameLayer& layer) : layer_(layer) {}

    bool isOn() const { return on_; }
    void set(bool on);
    void toggle() { set(!on_); }
    // Whether the board's hero is alive and on the board.
    bool heroCanTakeOrders() const;
    // After the layer has handled the touch as a tap: a short one is a move order.
    void touchEnded(engine::Touch* touch, bool cancelled);
    // Every frame: a fallen hero takes no orders.
    void update();

private:
    GameLayer& layer_;
    bool on_ = false;
};

} // namespace battlescene
