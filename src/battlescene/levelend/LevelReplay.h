#pragma once
// Playing the running level again from a dialog over it (the pause dialog and
// the level-end screen): when the player has the level's entry tickets the
// dialog goes and the battle starts over; otherwise the shop opens.
namespace engine {
class Layer;
}

namespace battlescene {

// The running level's entry cost in its mode; 0 without a battle.
int runningLevelEntryCost();
// Removes `dialog` and restarts the battle, or opens the shop when tickets are lacking.
void replayLevel(engine::Layer* dialog);
// Pushes a layer over the battle and its score strip (exclusive).
void pushOverBattle(engine::Layer* layer);

} // namespace battlescene
