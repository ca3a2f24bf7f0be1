/*
 * Fills the shared factory with the game's types, touching the factory before the battle, quest
 * and inventory registrations so the framework's come first.
 */
#include "shell/GameTypes.h"

#include "battle/events/BattleTypes.h"
#include "campaign/quests/QuestTypes.h"
#include "campaign/inventory/InventoryAwards.h"
#include "ml/xml/Factory.h"

namespace shell {

void registerGameTypes() {
    Factory::shared();  // the framework's types come first
    battle::registerBattleTypes();
    quests::registerQuestTypes();
    inventory::registerInventory();
}

} // namespace shell
