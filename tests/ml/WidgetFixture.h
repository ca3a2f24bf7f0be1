/*
 * Gives widget tests a fresh Director and scene, a per-test resource root holding a small language
 * table and PNG buttons, and hand-driven touches and scheduler time. SetUp writes the files before
 * the Language and ImageManager singletons are recreated. TearDown destroys the singletons before
 * it puts back the saved file search state and removes the folder.
 */
#pragma once
// A running scene over a throwaway resource folder with English and Russian
// texts, small button images and a fresh save; input and time are driven by hand.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "StoreTestFolder.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "ml/resources/AudioEngine.h"
#include "ml/resources/ImageManager.h"
#include "ml/resources/Language.h"
#include "ml/xml/Values.h"

class WidgetFixture : public ::testing::Test {
protected:
    using Code = engine::EventTouch::EventCode;

    // The old root and search paths are kept so TearDown can put them back. The folder is named
    // after the test and cleared first, so leftovers from an earlier run of the same test don't
    // leak in.
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        oldRoot_ = files->getResourceRoot();
        oldPaths_ = files->getSearchPaths();
        root_ = std::filesystem::path(::testing::TempDir()) /
                ("widgets_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        files->setResourceRoot(root_.string());
        files->setSearchPaths({});
        store_ = std::make_unique<StoreTestFolder>();

        // The id row names the languages in column order, en then ru, and each other row gives its
        // text in that order.
        write("lang/languages.xml",
              "<l><r><k>id</k><c>en</c><c>ru</c></r>"
              "<r><k>title</k><c>Hello</c><c>Privet</c></r>"
              "<r><k>play</k><c>Play</c><c>Igrat</c></r></l>");
        write("lang/languages_ext.xml", "<l/>");
        write("lang/lang.xml", "<lang default=\"en\"/>");
        writeImage("images/button.png", 120, 60);
        writeImage("images/wide.png", 200, 80);
        writeImage("images/icon.png", 10, 10);

        // The singletons are destroyed only after the files exist, so the fresh instances read
        // this folder.
        Language::destroyInstance();
        ImageManager::destroyInstance();
        Language::shared().setLanguage("en");
        xmlvalues::setDesignSizeForTests({1366, 768});

        // A new Director runs the empty scene for one 1/60 s frame before the test starts.
        engine::Director::destroyInstance();
        director = engine::Director::getInstance();
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(1.0f / 60);
    }

    void TearDown() override {
        AudioEngine::destroyInstance();
        engine::AutoreleasePool::shared().drain();
        engine::Director::destroyInstance();
        Language::destroyInstance();
        ImageManager::destroyInstance();
        store_.reset();
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(oldRoot_);
        files->setSearchPaths(oldPaths_);
        std::filesystem::remove_all(root_);
    }

    // Creates parent folders as needed, then purges the file cache so a later lookup sees the new
    // text.
    void write(const std::string& name, const std::string& text) {
        auto path = root_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    void writeImage(const std::string& name, int width, int height) {
        auto path = root_ / name;
        std::filesystem::create_directories(path.parent_path());
        // A solid opaque fill at the given size. A failed create or save fails the test and
        // returns from this helper.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface);
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 100, 50, 255));
        ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
        SDL_FreeSurface(surface);
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    void touch(Code code, engine::Vec2 at, int id = 0) { director->getEventDispatcher()->simulateTouch(code, id, at); }
    // A press at `from`, moves through `path`, released at the last point.
    void drag(engine::Vec2 from, std::initializer_list<engine::Vec2> path) {
        // With an empty path, Ended comes at `from`.
        touch(Code::Began, from);
        engine::Vec2 last = from;
        for (engine::Vec2 p : path) touch(Code::Moved, last = p);
        touch(Code::Ended, last);
    }
    // Steps the scheduler by the given seconds in one call, without running the Director's main
    // loop.
    void advance(float seconds) { director->getScheduler()->update(seconds); }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;

private:
    std::filesystem::path root_;
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
    // Owned here and reset in TearDown before the resource root is restored.
    std::unique_ptr<StoreTestFolder> store_;
};
