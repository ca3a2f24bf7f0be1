/*
 * Gives each effects test a fresh offscreen director at 400x300 with resources searched in the
 * source tree. It also runs a scene whose "objects" node holds the units and an Effects built on
 * that node, which reads its routes from the fixture's routes vector. Tests drive time by hand
 * with step or run, add units with addUnit, and find effects by scanning the objects node's
 * children by type. SetUp seeds the effect random generator and resets the frame animation log,
 * and non-debug log lines are collected in logged. TearDown undoes all of this and restores the
 * previous search paths.
 */
#pragma once
// A running offscreen scene with an "objects" node, units on it and the
// effects made for it; frames are stepped by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/units/Unit.h"
#include "battlescene/effects/EffectRandom.h"
#include "battlescene/effects/Effects.h"
#include "battlescene/effects/FrameAnimation.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "ml/xml/Loader.h"

namespace effectstest {

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dropping any director left by an earlier test means every test starts from a new one.
        engine::Director::destroyInstance();
        auto view = engine::View::createOffscreen(400, 300);
        ASSERT_TRUE(view);
        view->setDesignResolutionSize(400, 300);
        engine::Director::getInstance()->setView(view.release());
        auto* files = engine::FileUtils::getInstance();
        oldPaths_ = files->getSearchPaths();
        files->setSearchPaths({"", VELMARCH_SOURCE_RESOURCES});
        scene = engine::Scene::create();
        objects = engine::Node::create();
        scene->addChild(objects);
        engine::Director::getInstance()->runWithScene(scene);
        // One frame is stepped before the effects are created.
        step();
        // The lambda returns a reference to routes, so a test may reassign routes after SetUp and
        // later shots see the new set.
        effects = std::make_unique<battlescene::Effects>(objects, [this]() -> const std::vector<battle::Route>& {
            return routes;
        });
        // A fixed seed makes random placements, such as ice patch points, repeat from run to run.
        battlescene::seedEffectRandom(7);
        battlescene::resetFrameAnimationLog();
        engine::setLogSink([this](const std::string& message, bool debug) {
            if (!debug) logged.push_back(message);
        });
    }
    void TearDown() override {
        engine::setLogSink({});
        // Releasing the held units before the director is destroyed.
        for (auto& unit : units) unit->reset();
        units.clear();
        effects.reset();
        objects = nullptr;
        scene = nullptr;
        engine::Director::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths(oldPaths_);
    }

    void step(float dt = 1.0f / 60) { engine::Director::getInstance()->mainLoop(dt); }
    void run(float seconds) {
        // Steps whole 0.1 s frames while t is below seconds, so a time that is not a multiple of
        // 0.1 rounds up: run(0.25f) steps three frames, 0.3 s.
        for (float t = 0; t < seconds; t += 0.1f) step(0.1f);
    }

    Unit* addUnit(int kind, engine::Vec2 position, float health = 10) {
        Unit* unit = Unit::create();
        unit->setKind(kind);
        unit->setPosition(position);
        // Health goes in through the XML property setter as text, e.g. "10.000000" from
        // std::to_string.
        xmlLoader::set_property(unit, "health", std::to_string(health));
        objects->addChild(unit);
        // The intrusive reference keeps a unit alive after a test removes it from objects, until
        // TearDown.
        units.emplace_back(unit);
        return unit;
    }

    template <class T>
    std::vector<T*> effectsOfType() const {
        std::vector<T*> found;
        for (const auto& child : objects->getChildren())
            if (auto* effect = dynamic_cast<T*>(child.get())) found.push_back(effect);
        return found;
    }

    // Counts logged lines that contain part; a line counts once even if part appears in it twice.
    size_t loggedWith(const std::string& part) const {
        size_t count = 0;
        for (const auto& line : logged) count += line.find(part) != std::string::npos;
        return count;
    }

    engine::Scene* scene = nullptr;
    engine::Node* objects = nullptr;
    std::unique_ptr<battlescene::Effects> effects;
    std::vector<battle::Route> routes;
    std::vector<engine::IntrusivePtr<Unit>> units;
    std::vector<std::string> logged;

private:
    std::vector<std::string> oldPaths_;
};

} // namespace effectstest
