#pragma once
// Opens a level's battle directly, before the campaign map and the loading
// screen exist (kept afterwards as a developer shortcut).
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace shell {

// The battle atlases, loaded in this order under their own names as aliases.
const std::vector<std::string>& battleAtlases();
// Whether the level has a map file.
bool levelExists(int levelIndex);
// Types, search paths, macros, the battle atlases and the towers the save has unlocked.
void prepareBattle();
// The battle atlases only (a level started from the campaign map).
void loadBattleAtlases();
engine::Scene* createBattleScene(int levelIndex, int gameMode);

} // namespace shell
