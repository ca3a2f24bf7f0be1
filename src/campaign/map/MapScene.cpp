/*
 * Builds the map screen around a MapLayer and a currency strip, and keeps the strip's numbers in
 * step with ScoreCounter. Listeners are added on entry and removed on exit under the same id,
 * because they capture the scene. An entry hook shared by every map scene runs after each entry.
 * Popping back to the map alone lets the layer answer again.
 */
#include "campaign/map/MapScene.h"

#include "battle/economy/ScoreCounter.h"
#include "battlescene/hud/ScoreLayer.h"
#include "campaign/map/MapLayer.h"
#include "campaign/dialogs/RateMe.h"
#include "engine/Log.h"
#include "ml/widgets/Text.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NodePath.h"

namespace {
constexpr int kStripListener = 16;  // the strip's id among the counter's listeners

MapScene::EntryHook& dailyAwardHook() {
    // A function-local static, so the hook exists before any scene is made and one setting serves
    // every scene.
    static MapScene::EntryHook hook;
    return hook;
}
}

void MapScene::setDailyAwardHook(EntryHook hook) { dailyAwardHook() = std::move(hook); }

MapScene* MapScene::create(Entry entry) {
    auto* scene = new MapScene();
    // The scene is not autoreleased yet, so a failure deletes it outright.
    if (!scene->initWithMainLayer(nullptr) || !scene->initMap(entry)) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool MapScene::initMap(Entry entry) {
    map_ = MapLayer::create();
    setMainLayer(map_.get());
    setShadowResource("images/square.png");

    // A missing strip file is only logged; the strip is created anyway.
    if (!descriptionExists(kCurrencyStrip))
        engine::log(std::string("map: currency strip not found [") + kCurrencyStrip + "]");
    strip_ = ScoreLayer::create(kCurrencyStrip);
    strip_->setName("scores");
    pushLayer(strip_.get(), false);
    refreshCurrencies();

    // Rebuild short-circuits the test, so such an entry is never counted by the rate prompt's
    // rule.
    if (entry == Entry::Visit && RateMe::countEntryAndDecide()) pushLayer(RateMe::create(), true);
    return true;
}

void MapScene::refreshCurrencies() {
    if (!strip_) return;
    for (int k = 0; k < ScoreCounter::kCount; ++k)
        if (auto* text = dynamic_cast<Text*>(getNodeByPath(strip_.get(), "scores_" + std::to_string(k))))
            text->setString(std::to_string(ScoreCounter::shared().amount(k)));
}

void MapScene::onEnter() {
    SmartScene::onEnter();
    for (int k = 0; k < ScoreCounter::kCount; ++k)
        ScoreCounter::shared().addListener(k, kStripListener, [this](int) { refreshCurrencies(); });
    refreshCurrencies();
    if (dailyAwardHook()) dailyAwardHook()(*this);
}

void MapScene::onExit() {
    for (int k = 0; k < ScoreCounter::kCount; ++k) ScoreCounter::shared().removeListener(k, kStripListener);
    SmartScene::onExit();
}

void MapScene::onLevelPopped(engine::Layer* leavingLayer) {
    SmartScene::onLevelPopped(leavingLayer);
    // Back to the map alone: its menu and flags answer again.
    if (getLevels().size() <= 1 && map_) map_->onBackOnTop();
}
