/*
 * Registers each quest task class and both award classes with the shared Factory under the type
 * name that quest files write. This lets the elements of a quest file be built by that name.
 */
#include "campaign/quests/QuestTypes.h"

#include "campaign/quests/QuestAward.h"
#include "campaign/quests/QuestTask.h"
#include "ml/xml/Factory.h"

namespace quests {

void registerQuestTypes() {
    Factory& factory = Factory::shared();
    factory.registerType<QuestTaskEquipment>("equipment");
    factory.registerType<QuestTaskTowerUpgrade>("towerupgrade");
    factory.registerType<QuestTaskLumberjack>("lumberjack");
    factory.registerType<QuestTaskGear>("gear");
    factory.registerType<QuestTaskComliteLevels>("complitelevels");
    factory.registerType<QuestAward>("award");
    factory.registerType<QuestAwardGear>("awardgear");
}

} // namespace quests
