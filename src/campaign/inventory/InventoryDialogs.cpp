/*
 * Builds and shows the garage's confirmation dialogs and carries out inventory expansion. A dialog
 * is built while its macros are set, then pushed exclusive on the running scene when that scene is
 * a SmartScene. A stored "don't ask" flag per dialog name lets askExpansion and confirm skip the
 * dialog. expandInventory checks the campaign crystals against the expansion price before it pays
 * and raises the capacity.
 */
#include "campaign/inventory/InventoryDialogs.h"

#include <cmath>

#include "battle/economy/ScoreCounter.h"
#include "campaign/gear/GearsBase.h"
#include "campaign/gear/InventoryGear.h"
#include "campaign/inventory/InventoryEvents.h"
#include "engine/Director.h"
#include "ml/resources/AudioEngine.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "ml/widgets/SmartScene.h"
#include "ml/xml/Macros.h"

namespace macros = xmlLoader::macros;

namespace inventory {
namespace {

DialogConfirm* build(const std::string& path, const std::string& name, bool showDontAsk,
                     const std::map<std::string, std::string>& values) {
    // The macros are global; they exist only while the dialog is being created.
    for (const auto& [key, value] : values) macros::set(key, value);
    DialogConfirm* dialog = DialogConfirm::create(path, name, showDontAsk);
    for (const auto& [key, value] : values) macros::erase(key);
    return dialog;
}

} // namespace

unsigned hurryPrice(int64_t remainingSeconds) {
    if (remainingSeconds <= 0) return 0;
    // Examples: 60 s gives 10; 600 s gives sqrt(10)·10 ≈ 31.6, truncated to 31; 1 s gives about
    // 1.29, truncated to 1.
    return static_cast<unsigned>(std::sqrt(static_cast<double>(remainingSeconds) / 60.0) * 10.0);
}

void pushOnRunningScene(engine::Layer* layer) {
    if (!layer) return;
    // If the running scene is not a SmartScene, the layer is not shown.
    if (auto* scene = dynamic_cast<SmartScene*>(engine::Director::getInstance()->getRunningScene()))
        scene->pushLayer(layer, true);
}

void showLackOfCurrency(int missing) {
    pushOnRunningScene(build("ini/inventory/dialog_lackcrystals.xml", "dialog_lackcrystals", false,
                             {{"count", std::to_string(missing)}}));
}

bool expandInventory() {
    InventoryGear& inventory = InventoryGear::shared();
    ScoreCounter& counter = ScoreCounter::shared();
    const int price = static_cast<int>(inventory.expansionPrice());
    const int crystals = counter.amount(ScoreCounter::kCampaign);
    // Example: price 50 and 30 crystals shows a dialog asking for 20 more.
    if (crystals < price) {
        showLackOfCurrency(price - crystals);
        return false;
    }
    // The statistic goes out before payment, and only the first time for this store.
    statisticOnce("inventory_first_expand", {{"inventory_capacity", std::to_string(inventory.capacity())},
                                             {"inventory_freespace", std::to_string(inventory.freeSlots())}});
    counter.add(ScoreCounter::kCampaign, -price, true);
    inventory.setCapacity(inventory.capacity() + static_cast<int>(GearsBase::shared().expandTerm()));
    AudioEngine::shared().playEffect("##inventory_action##");
    return true;
}

void askExpansion(ExpansionForm form, DialogConfirm::ResultListener listener) {
    const std::string name = form == ExpansionForm::Full ? "dialog_expandinventory" : "dialog_expandinventoryrequest";
    if (UserData::shared().getBool(progress::dialogDontAsk(name))) {
        // With "don't ask" set, the listener hears OK before the expansion is tried, even when the
        // crystals fall short and expandInventory shows the too-few-crystals dialog instead.
        if (listener) listener(DialogConfirm::kOk);
        expandInventory();
        return;
    }
    InventoryGear& inventory = InventoryGear::shared();
    DialogConfirm* dialog = build("ini/inventory/" + name + ".xml", name, true,
                                  {{"capacity", std::to_string(inventory.capacity())},
                                   {"add", std::to_string(GearsBase::shared().expandTerm())},
                                   {"cost", std::to_string(inventory.expansionPrice())}});
    if (!dialog) {
        // If the dialog cannot be built, the listener hears Cancel and nothing expands.
        if (listener) listener(DialogConfirm::kCancel);
        return;
    }
    dialog->addResultListener(dialog, [listener](int flags) {
        if (listener) listener(flags);
        // The listener hears the flags before the expansion runs.
        if (flags & DialogConfirm::kOk) expandInventory();
        return true;
    });
    pushOnRunningScene(dialog);
}

void confirm(const std::string& path, const std::string& name, bool ask,
             const std::map<std::string, std::string>& values, std::function<void()> confirmed) {
    if (!ask || UserData::shared().getBool(progress::dialogDontAsk(name))) {
        confirmed();
        return;
    }
    DialogConfirm* dialog = build(path, name, true, values);
    if (!dialog) {
        // Without its dialog the action is not lost: it goes ahead.
        confirmed();
        return;
    }
    // The action is moved into the handler and runs only for a result with OK; any other result
    // discards it.
    dialog->addResultListener(dialog, [confirmed = std::move(confirmed)](int flags) {
        if (flags & DialogConfirm::kOk) confirmed();
        return true;
    });
    pushOnRunningScene(dialog);
}

} // namespace inventory
