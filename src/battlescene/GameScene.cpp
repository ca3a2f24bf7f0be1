/*
 * Builds the battle scene around one GameLayer: it makes the layer, sets it as the main layer,
 * puts the scores node over it, loads the level into the layer's board and starts a battle track.
 * A restart tears the old layer down and repeats these steps with the stored level index and game
 * mode, carrying the creep total over to the new layer.
 */
#include "battlescene/GameScene.h"

#include "battle/common/BattleRandom.h"
#include "battlescene/GameLayer.h"
#include "battlescene/menus/MenuTower.h"
#include "battlescene/hud/ScoresNode.h"
#include "battlescene/map/TowerPlace.h"
#include "engine/Director.h"
#include "ml/resources/AudioEngine.h"
#include "ml/xml/Macros.h"

GameScene* GameScene::create(int levelIndex, int gameMode) {
    auto* scene = new GameScene();
    if (scene->initWithLevel(levelIndex, gameMode)) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool GameScene::initWithLevel(int levelIndex, int gameMode) {
    if (!initWithMainLayer(nullptr)) return false;
    levelIndex_ = levelIndex;
    gameMode_ = gameMode;
    layer_ = GameLayer::create();
    if (!layer_) return false;
    setMainLayer(layer_.get());
    setShadowResource("images/square.png");
    addScores();
    layer_->board().loadLevel(levelIndex, gameMode);
    // The hero button needs a hero, so it is made only once the loaded level has one; otherwise it
    // comes later.
    if (layer_->board().hero()) layer_->createHeroIcon();
    playBattleMusic(false);
    return true;
}

std::string GameScene::battleMusic(bool restart, int draw) {
    // With a non-negative draw of 7, opening the level gives 7 % 3 = 1, so track 2; a restart
    // gives 7 % 2 = 1, so track 2 as well.
    const int k = 1 + draw % (restart ? 2 : 3);
    return "##music_battle" + std::to_string(k) + "##";
}

void GameScene::playBattleMusic(bool restart) {
    AudioEngine::shared().playMusic(xmlLoader::macros::parse(battleMusic(restart, battle::randomInt())));
}

void GameScene::addScores() {
    if (scores_) scores_->removeFromParent();
    scores_ = ScoresNode::create();
    scores_->setPosition(0, engine::Director::getInstance()->getVisibleSize().height);
    addChild(scores_.get(), kScoresZ);
}

void GameScene::restart() {
    // Read before the old layer goes, since a new layer starts with a zero total.
    const int creeps = layer_ ? layer_->creepTotal() : 0;
    if (layer_) {
        layer_->menuTower()->setUnit(nullptr);
        layer_->menuTower()->close();
        layer_->unscheduleUpdate();
        layer_->board().clear();
        layer_->removeAllChildren();
        layer_->removeFromParent();
    }
    // The new level starts at normal speed whatever the old one was set to.
    engine::Director::getInstance()->setTimeScale(1);
    layer_ = nullptr;
    layer_ = GameLayer::create();
    if (!layer_) return;
    layer_->setCreepTotal(creeps);
    setMainLayer(layer_.get());
    addScores();
    layer_->board().loadLevel(levelIndex_, gameMode_);
    if (layer_->board().hero()) layer_->createHeroIcon();
    playBattleMusic(true);
}
