#pragma once
// The board's rules for who may shoot whom: target validity, target choice in
// board order with sticky targets, area damage and the sector test. The target
// search looks only at the map squares a shooter's range touches, then takes
// what it found in board order, as a plain walk of the list would.
#include "battle/units/Unit.h"
#include "engine/Geometry.h"

namespace battle {

class BattleField;

// Inside the flattened ellipse: radius^2 >= dx^2 + (1.5 dy)^2.
bool inRange(const Unit& shooter, const engine::Vec2& position);
bool canTarget(Unit* candidate, Unit* shooter, const engine::Size& mapSize);
// For every shooter in list order: drop targets no longer valid, then take
// new ones from the start of the list up to its maximum.
void assignTargets(const Unit::Targets& units, const engine::Size& mapSize);
// Hits every enemy of the attacker in its range (and sector when it damages by sector).
void damageArea(Unit* attacker, const Unit::Targets& units, BattleField* field);
bool isInSector(const Unit* candidate, const Unit* attacker);

} // namespace battle
