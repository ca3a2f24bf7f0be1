#pragma once
// The ways into the garage from the other screens, and the developer's gear.
namespace inventory {

// Pushes the inventory scene over the running one ("close" pops back).
void openGarage();
// F5 on the map: the inventory grows to 100 places and gets five items each
// of "power", "rate", "radius" and "crit" and one "critvalue", all at level 10.
void addDeveloperGear();

} // namespace inventory
