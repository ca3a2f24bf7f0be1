#pragma once
// Where the battle's screens lead beyond the battle: the campaign map and the
// shop live above this layer, so the application sets how to reach them.
// Until it does, leaving logs a line and ends the program, and the shop is
// not offered.
#include <functional>

namespace engine {
class Layer;
}

namespace battlescene {

struct BattleExits {
    // Replaces the running scene with the campaign map.
    std::function<void()> toMap;
    // A shop layer to push over the battle (free offers or not); null when there is none.
    std::function<engine::Layer*(bool freeOffers)> shop;
};

void setBattleExits(BattleExits exits);
// Leaves for the map (or ends the program when no map was set).
void leaveToMap();
// The shop layer, or null.
engine::Layer* createShop(bool freeOffers);

} // namespace battlescene
