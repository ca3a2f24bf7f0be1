#pragma once
// The one way quests, chests and the daily award ask the player to make room
// in a full inventory: the inventory-full dialog over the running scene.
#include <functional>

namespace awards {

// Layout and dialog name of the inventory-full dialog.
inline constexpr const char* kInventoryFullLayout = "ini/inventory/dialog_expandinventory.xml";
inline constexpr const char* kInventoryFullDialog = "dialog_expandinventory";

// Shows the dialog; `answered` hears true after OK and false after cancel
// (or at once with false when the dialog cannot be shown). The dialog
// closes itself: the listener never asks it to.
void askForRoom(std::function<void(bool ok)> answered = nullptr);

} // namespace awards
