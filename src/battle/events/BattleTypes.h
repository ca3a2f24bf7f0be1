#pragma once
// The battle's own node event types, registered with the type factory.

namespace battle {

// "createunit", "createwildfire", "areadamage", "wavegenerator", "playerdamage",
// "killtarget", and the property names of a level's decorations. Safe to call
// more than once.
void registerBattleTypes();

// The properties of a decoration's description (ini/maps/animations/), which the
// battle layer's decorations read by name.
enum DecorationProperty : int { kPropInteractive = 500, kPropTouches, kPropScores };

} // namespace battle
