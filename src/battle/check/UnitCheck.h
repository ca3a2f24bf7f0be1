#pragma once

namespace battle {

// Teaches the description checker about unit files (root element <unit>):
// a machine without a start state, a "die" that cannot reach "death", a
// bullet file that does not exist.
void registerUnitChecks();

} // namespace battle
