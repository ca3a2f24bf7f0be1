/*
 * Gives each battle-scene test a running director over the source resource folder, a fresh save
 * folder, reset battle services, English texts and a fixed 1366×768 design size, and undoes all of
 * it in TearDown. Tests call open() to build a GameScene for a level, run it on the director and
 * play it in fixed 1/60 s frames through step(). setGold() sets the gold directly. SetUp has to
 * run before any GameScene is created, because the resources, atlases and director the scene needs
 * are set up there.
 */
#pragma once
// A battle of the shipped level 1 on a running director, over a fresh save;
// time is advanced by hand.
#include <gtest/gtest.h>

#include <memory>

#include "battle/economy/ScoreCounter.h"
#include "battle/economy/mlTowersInfo.h"
#include "battle/headless/BattleRunner.h"
#include "battlescene/GameLayer.h"
#include "battlescene/GameScene.h"
#include "engine/AutoreleaseScope.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "ml/StoreTestFolder.h"
#include "ml/resources/ImageManager.h"
#include "ml/resources/Language.h"
#include "ml/xml/Values.h"
#include "battle/events/BattleTypes.h"

class BattleSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        // The previous root and search paths are kept so that TearDown can put them back for any
        // test that runs outside this fixture.
        oldRoot_ = files->getResourceRoot();
        oldPaths_ = files->getSearchPaths();
        files->setResourceRoot(VELMARCH_SOURCE_RESOURCES);
        files->setSearchPaths({});
        // Lookups cached under the earlier root would otherwise still resolve to the old files.
        files->purgeCachedEntries();
        store_ = std::make_unique<StoreTestFolder>();
        battle::BattleRunner::resetBattleServices();
        battle::registerBattleTypes();
        mlTowersInfo::shared().unlockTowers();
        // Destroyed first, so that shared() builds a new instance instead of keeping the language
        // of an earlier test.
        Language::destroyInstance();
        Language::shared().setLanguage("en");
        xmlvalues::setDesignSizeForTests({1366, 768});
        // The interface's pictures: a wave icon is not made without its own.
        for (const char* atlas : {"images", "creeps", "towers"})
            ImageManager::shared().loadAtlas(std::string("images/") + atlas + ".plist", atlas);
        // Each test gets a new director, so no scene or time scale carries over from the test
        // before.
        engine::Director::destroyInstance();
        director = engine::Director::getInstance();
        // The interface's pictures (wave icons, buttons) come from this atlas.
        ImageManager::shared().loadAtlas("images/images.plist", "images");
    }

    void TearDown() override {
        // The scene is released before the director is destroyed, and the autorelease pool is
        // drained only after both are gone.
        scene = nullptr;
        engine::Director::destroyInstance();
        engine::AutoreleasePool::shared().drain();
        battle::BattleRunner::resetBattleServices();
        Language::destroyInstance();
        ImageManager::destroyInstance();
        store_.reset();
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(oldRoot_);
        files->setSearchPaths(oldPaths_);
        files->purgeCachedEntries();
    }

    // Opens the level and plays its first `seconds`.
    GameLayer* open(int level, float seconds = 1.5f) {
        scene = GameScene::create(level, 0);
        // Gives nullptr when the scene cannot be created, for example for a level that does not
        // exist; callers assert on that.
        if (!scene) return nullptr;
        director->runWithScene(scene.get());
        step(seconds);
        return GameLayer::current();
    }

    void step(float seconds) {
        // Plays whole frames of 1/60 s until the summed time reaches `seconds`, so 1.5 comes to
        // about 90 frames, depending on float rounding.
        for (float t = 0; t < seconds; t += 1.0f / 60) director->mainLoop(1.0f / 60);
    }

    static void setGold(int amount) {
        ScoreCounter& counter = ScoreCounter::shared();
        // Adds the difference to reach `amount`: holding 250, setGold(10) adds -240.
        counter.add(ScoreCounter::kGold, amount - counter.amount(ScoreCounter::kGold), false);
    }

    engine::Director* director = nullptr;
    engine::IntrusivePtr<GameScene> scene;

private:
    std::unique_ptr<StoreTestFolder> store_;
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};
