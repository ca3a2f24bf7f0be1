#pragma once

namespace shell {

// Registers the game's own node and event types with the factory (after the
// framework's, which the factory registers itself).
void registerGameTypes();

} // namespace shell
