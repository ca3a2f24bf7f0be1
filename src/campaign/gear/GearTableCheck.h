#pragma once

namespace gear {

// Teaches the description checker the gear table "ini/gearparams.xml": numbers
// that do not read, a level missing from a level table, a probability weight
// ceiling below 1 — each with file and line. Calling it again does nothing.
void registerGearTableCheck();

} // namespace gear
