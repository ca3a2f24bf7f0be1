/*
 * Registers the battle's event types and decoration property names with the shared factory and
 * loader, once per run.
 */
#include "battle/events/BattleTypes.h"

#include "battle/events/EventAreaDamage.h"
#include "battle/events/EventCreateUnit.h"
#include "battle/events/EventKillTarget.h"
#include "battle/events/EventPlayerDamage.h"
#include "battle/events/EventWaveGenerator.h"
#include "battle/events/EventWildFire.h"
#include "ml/xml/Factory.h"
#include "ml/xml/Properties.h"

namespace battle {

void registerBattleTypes() {
    // The static's initializer runs the lambda only on the first call, so the registrations happen
    // once however often this is called, and C++ runs that initialization once even when calls
    // overlap.
    static const bool done = [] {
        Factory& factory = Factory::shared();
        factory.registerType<EventCreateUnit>("createunit");
        factory.registerType<EventWildFire>("createwildfire");
        factory.registerType<EventAreaDamage>("areadamage");
        factory.registerType<EventWaveGenerator>("wavegenerator");
        factory.registerType<EventPlayerDamage>("playerdamage");
        factory.registerType<EventKillTarget>("killtarget");
        xmlLoader::registerProperty("interactive", kPropInteractive);
        xmlLoader::registerProperty("touches", kPropTouches);
        xmlLoader::registerProperty("scores", kPropScores);
        return true;
    }();
    (void)done;
}

} // namespace battle
