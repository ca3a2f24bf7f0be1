/*
 * Handles the level-end and pause actions that reach into the running battle: the entry cost, a
 * restart, and pushing a layer above the score strip.
 */
#include "battlescene/levelend/LevelReplay.h"

#include "battle/economy/ScoreCounter.h"
#include "battlescene/levelend/BattleExits.h"
#include "battlescene/GameLayer.h"
#include "battlescene/GameScene.h"
#include "battlescene/loading/LevelParams.h"
#include "engine/ActionsInstant.h"
#include "engine/Director.h"
#include "engine/IntrusivePtr.h"
#include "ml/widgets/SmartScene.h"

namespace battlescene {

int runningLevelEntryCost() {
    GameLayer* layer = GameLayer::current();
    if (!layer) return 0;
    // Hard mode is passed as a flag, so the same level can cost a different amount.
    return LevelParams::shared().entryCost(layer->board().levelIndex(), layer->board().gameMode() == GameBoard::kHard);
}

void replayLevel(engine::Layer* dialog) {
    GameLayer* layer = GameLayer::current();
    auto* scene = layer ? dynamic_cast<GameScene*>(engine::Director::getInstance()->getRunningScene()) : nullptr;
    // Without a running battle, the dialog is only closed.
    if (!layer || !scene) {
        if (dialog) dialog->removeFromParent();
        return;
    }
    // With enough entry tickets the restart is queued on the scene; otherwise a shop with free
    // offers opens.
    if (ScoreCounter::shared().amount(ScoreCounter::kEntry) >= runningLevelEntryCost()) {
        // After the button's own handling: the restart takes the old battle apart.
        engine::IntrusivePtr<engine::Layer> keep(dialog);
        // keep holds the dialog alive until the queued call removes it.
        scene->runAction(engine::CallFunc::create([scene, keep] {
            if (keep) keep->removeFromParent();
            scene->restart();
        }));
        return;
    }
    if (engine::Layer* shop = createShop(true)) scene->pushLayer(shop, true);
}

void pushOverBattle(engine::Layer* layer) {
    auto* scene = dynamic_cast<SmartScene*>(engine::Director::getInstance()->getRunningScene());
    if (!scene || !layer) return;
    scene->pushLayer(layer, true);
    // Above the score strip, with the shadow between them.
    if (!scene->getShadows().empty()) scene->reorderChild(scene->getShadows().back().get(), GameScene::kScoresZ + 1);
    scene->reorderChild(layer, GameScene::kScoresZ + 2);
}

} // namespace battlescene
