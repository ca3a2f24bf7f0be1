/*
 * Reduces the inventory-expansion dialog's result flags to OK or not for the caller; a null
 * callback is allowed.
 */
#include "campaign/awards/InventoryRoom.h"

#include "campaign/inventory/InventoryDialogs.h"

namespace awards {

void askForRoom(std::function<void(bool ok)> answered) {
    inventory::askExpansion(inventory::ExpansionForm::Full, [answered](int flags) {
        if (answered) answered((flags & DialogConfirm::kOk) != 0);
        return true;
    });
}

} // namespace awards
