/*
 * Registers the six battle event types with the shared Factory under the names descriptions use
 * for them, such as "createunit" for EventCreateUnit. The static initialiser runs the
 * registrations only on the first call, so later calls to registerBattleTypes do nothing.
 */
#include "battle/BattleTypes.h"

#include "battle/EventAreaDamage.h"
#include "battle/EventCreateUnit.h"
#include "battle/EventKillTarget.h"
#include "battle/EventPlayerDamage.h"
#include "battle/EventWaveGenerator.h"
#include "battle/EventWildFire.h"
#include "ml/xml/Factory.h"

namespace battle {

void registerBattleTypes() {
    static const bool done = [] {
        Factory& factory = Factory::shared();
        factory.registerType<EventCreateUnit>("createunit");
        factory.registerType<EventWildFire>("createwildfire");
        factory.registerType<EventAreaDamage>("areadamage");
        factory.registerType<EventWaveGenerator>("wavegenerator");
        factory.registerType<EventPlayerDamage>("playerdamage");
        factory.registerType<EventKillTarget>("killtarget");
        return true;
    }();
    (void)done;
}

} // namespace battle
