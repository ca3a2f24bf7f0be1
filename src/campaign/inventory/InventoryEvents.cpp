/*
 * Forwards tutorial events to the game reports, and sends each statistics event at most once per
 * store by remembering the sent ones under a per-event key.
 */
#include "campaign/inventory/InventoryEvents.h"

#include "battle/board/GameReports.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"

namespace inventory {

void tutorialEvent(const std::string& name) { battle::gameReports().tutorialEvent(name); }

void statisticOnce(const std::string& event, const mlStatistic::Params& params) {
    UserData& store = UserData::shared();
    const std::string key = progress::statisticSent(event);
    if (store.getBool(key)) return;
    // The flag is set and saved before send runs, so the event counts as sent from then on.
    store.setBool(key, true);
    store.save();
    mlStatistic::shared().send(event, params);
}

} // namespace inventory
