#pragma once
// The one way quests, chests and the daily award ask the player to make room
// in a full inventory: the inventory-full dialog over the running scene.
#include <functional>

namespace awards {

// Shows the garage's inventory-full dialog; `answered` hears true after OK
// (the expansion follows it) and false after cancel, or false at once when
// the dialog cannot be shown. The dialog closes itself.
void askForRoom(std::function<void(bool ok)> answered = nullptr);

} // namespace awards
