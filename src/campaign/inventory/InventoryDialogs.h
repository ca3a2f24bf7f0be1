#pragma once
// The garage's dialogs, also asked for from elsewhere (the level end, later
// the shops and awards): the inventory full, the expansion request, too few
// crystals, and the confirmations that a "don't ask again" may skip.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "campaign/dialogs/DialogConfirm.h"

namespace inventory {

// Crystals (currency 1) that end a timer at once: trunc(sqrt(seconds / 60) * 10).
unsigned hurryPrice(int64_t remainingSeconds);

enum class ExpansionForm {
    Full,     // "dialog_expandinventory": an action needs a free place
    Request,  // "dialog_expandinventoryrequest": the player asks, or the level end has gear that does not fit
};
// Pushes the dialog exclusive on the running scene; OK expands (when the
// crystals suffice). The listener hears the result flags first. With its
// "don't ask again" set, the expansion happens at once and the listener hears OK.
void askExpansion(ExpansionForm form, DialogConfirm::ResultListener listener = nullptr);
// Pays the expansion price and raises the capacity; false (and the
// too-few-crystals dialog) when the crystals do not suffice.
bool expandInventory();

// "ini/inventory/dialog_lackcrystals.xml" with the number missing.
void showLackOfCurrency(int missing);

// Runs `confirmed` at once when "dialog_dontask_" + name is set (or `ask` is
// false), else after OK on the dialog at `path`, built with `macros`.
void confirm(const std::string& path, const std::string& name, bool ask,
             const std::map<std::string, std::string>& macros, std::function<void()> confirmed);

// The dialog on top of the running scene, exclusive.
void pushOnRunningScene(engine::Layer* layer);

} // namespace inventory
