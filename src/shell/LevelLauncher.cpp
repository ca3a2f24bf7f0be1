#include "shell/LevelLauncher.h"

#include "battle/board/GameBoard.h"
#include "battle/economy/mlTowersInfo.h"
#include "battlescene/GameScene.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/resources/ImageManager.h"
#include "ml/xml/Loader.h"
#include "shell/Previewer.h"

namespace shell {

const std::vector<std::string>& battleAtlases() {
    static const std::vector<std::string> atlases{"images", "towers", "creeps", "effects", "splash", "tesla_lighting"};
    return atlases;
}

bool levelExists(int levelIndex) { return descriptionExists(GameBoard::mapFile(levelIndex)); }

void prepareBattle() {
    Previewer::prepareContent();
    loadBattleAtlases();
    mlTowersInfo::shared().unlockTowers();
}

void loadBattleAtlases() {
    auto* files = engine::FileUtils::getInstance();
    for (const std::string& atlas : battleAtlases()) {
        const std::string path = "images/" + atlas + ".plist";
        if (files->isFileExist(path)) ImageManager::shared().loadAtlas(path, atlas);
        else engine::log("atlas not found [" + path + "]; its pictures stay empty");
    }
}

engine::Scene* createBattleScene(int levelIndex, int gameMode) { return GameScene::create(levelIndex, gameMode); }

} // namespace shell
