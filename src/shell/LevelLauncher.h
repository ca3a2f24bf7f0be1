#pragma once
// Opens a level: its loading scene, which loads the level's atlases and then
// gives way to the battle. The developer shortcut `--level N` starts here too.

namespace engine {
class Scene;
}

namespace shell {

// Whether the level has a map file.
bool levelExists(int levelIndex);
// Types, search paths, macros, the interface atlas (which the title would have
// read, and the loading screen shows) and the towers the save has unlocked.
void prepareBattle();
// The level's loading scene; nullptr when it cannot be made.
engine::Scene* createLevelScene(int levelIndex, int gameMode);
// Replaces the running scene by the level's loading scene.
void startLevel(int levelIndex, int gameMode);

} // namespace shell
