#include "campaign/awards/InventoryRoom.h"

#include "battle/economy/ScoreCounter.h"
#include "campaign/dialogs/DialogConfirm.h"
#include "campaign/gear/GearsBase.h"
#include "campaign/gear/InventoryGear.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "ml/widgets/SmartScene.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"

namespace awards {

void askForRoom(std::function<void(bool ok)> answered) {
    auto* scene = dynamic_cast<SmartScene*>(engine::Director::getInstance()->getRunningScene());
    DialogConfirm* dialog = nullptr;
    if (scene && descriptionExists(kInventoryFullLayout)) {
        InventoryGear& inventory = InventoryGear::shared();
        namespace macros = xmlLoader::macros;
        macros::set("capacity", std::to_string(inventory.capacity()));
        macros::set("add", std::to_string(GearsBase::shared().expandTerm()));
        macros::set("cost", std::to_string(inventory.expansionPrice()));
        dialog = DialogConfirm::create(kInventoryFullLayout, kInventoryFullDialog, false);
        for (const char* name : {"capacity", "add", "cost"}) macros::erase(name);
    }
    if (!dialog) {
        engine::log(std::string("inventory full: no dialog to say so [") + kInventoryFullLayout + "]");
        if (answered) answered(false);
        return;
    }
    dialog->addResultListener(nullptr, [answered](int flags) {
        if (answered) answered((flags & DialogConfirm::kOk) != 0);
        return true;
    });
    scene->pushLayer(dialog, true);
}

} // namespace awards
