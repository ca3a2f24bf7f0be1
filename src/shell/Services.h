#pragma once
// Tears the process-wide services down at exit, in one fixed order:
//   1. the director: the scenes end first, so no node outlives a service it
//      may still speak to on its way out (listeners, counters, sounds);
//   2. the game's tables and counters (levels, waves, currencies, towers, units);
//   3. the platform services (analytics, local answers);
//   4. the framework: sounds (stopped while the device is still open), texts,
//      images, the numeric table, the store, the type factory;
//   5. the engine: sprite frames, the audio device, the file finder last.
// The autorelease pool is never destroyed (objects still waiting at exit stay
// reachable). Each service's destructor asks only existing() of others, so
// nothing is created again on the way down.
namespace shell {

void shutdownServices();

} // namespace shell
