#pragma once

namespace battle {

// Teaches the description checker to read every number of level maps, unit
// files and the tower table the way the game does and to report, with file
// and line, any that is not clean ("2O", "9.5.0", "six") and any count beyond
// what the game accepts. It never claims a file: the other checks of the
// same file still run. Calling it again does nothing.
void registerNumberChecks();

} // namespace battle
