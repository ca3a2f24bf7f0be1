#pragma once
// The battle's own node event types, registered with the type factory.

namespace battle {

// "createunit", "createwildfire", "areadamage", "wavegenerator", "playerdamage",
// "killtarget". Safe to call more than once.
void registerBattleTypes();

} // namespace battle
