/*
 * Starts one level directly: checks that its map description exists, runs the launch sequence if
 * nothing has run it yet, loads the interface atlas and opens the towers, then swaps in the
 * level's loading scene, logging when that scene cannot be made.
 */
#include "shell/LevelLauncher.h"

#include "battle/board/GameBoard.h"
#include "battle/economy/mlTowersInfo.h"
#include "battlescene/loading/LevelLoadingScene.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "ml/xml/Loader.h"
#include "campaign/title/TitleLayer.h"
#include "shell/Launch.h"

namespace shell {

bool levelExists(int levelIndex) { return descriptionExists(GameBoard::mapFile(levelIndex)); }

void prepareBattle() {
    // Launching only once per process keeps the services already set up when prepareBattle is
    // called again.
    if (!isLaunched()) launchSequence();
    TitleLayer::preloadInterfaceAtlas();
    mlTowersInfo::shared().unlockTowers();
}

engine::Scene* createLevelScene(int levelIndex, int gameMode) { return LevelLoadingScene::create(levelIndex, gameMode); }

void startLevel(int levelIndex, int gameMode) {
    if (engine::Scene* scene = createLevelScene(levelIndex, gameMode)) engine::Director::getInstance()->replaceScene(scene);
    else engine::log("level " + std::to_string(levelIndex) + ": its loading scene cannot be made");
}

} // namespace shell
