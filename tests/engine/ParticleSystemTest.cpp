// Particle systems: settings from a description file, emission and life,
// the scheduler's time scale, and where particles stay when the emitter moves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/PropertyList.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

using namespace engine;

namespace {

// The path is built at compile time from the VELMARCH_TEST_DATA prefix.
const char* kSparks = VELMARCH_TEST_DATA "/particles/sparks.plist";

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new Director for each test, with a fresh scene that one zero-length update starts
        // running.
        Director::destroyInstance();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->updateOnly(0);
    }
    void TearDown() override {
        AutoreleasePool::shared().drain();
        Director::destroyInstance();
    }
    // At the default 0.125 s a frame, 8 frames make 1 s.
    static void run(int frames, float dt = 0.125f) {
        for (int i = 0; i < frames; ++i) Director::getInstance()->updateOnly(dt);
    }
    Scene* scene = nullptr;
};

TEST_F(ParticleSystemTest, DescriptionFileSetsTheEmitterAndEmitsMaxOverLife) {
    ParticleSystem* ps = ParticleSystem::create(kSparks);
    ASSERT_TRUE(ps);
    EXPECT_EQ(ps->getTotalParticles(), 8);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 4);  // 8 particles over a 2 s life
    EXPECT_EQ(ps->getPosition(), Vec2(160, 120));
    EXPECT_EQ(ps->getBlendMode(), BlendMode::Additive);
    ASSERT_TRUE(ps->getTexture());
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8);  // spark.png beside the description
    EXPECT_NE(ps->getTexture()->getPath().find("spark.png"), std::string::npos);
    // A description file that cannot be loaded makes create return null.
    EXPECT_EQ(ParticleSystem::create("no/such/file.plist"), nullptr);

    scene->addChild(ps);
    run(8);  // 1 s
    // 4 per second for 1 s gives 4 particles.
    EXPECT_EQ(ps->getParticleCount(), 4u);
    run(8);  // 2 s
    EXPECT_EQ(ps->getParticleCount(), 8u);
    run(8);  // the oldest die as new ones come: never more than the maximum
    EXPECT_EQ(ps->getParticleCount(), 8u);
    EXPECT_TRUE(ps->isActive());
}

TEST_F(ParticleSystemTest, StoppedSystemPlaysOutItsParticlesAndRemovesItself) {
    // The owning reference keeps the system alive after it removes itself from the scene, so it
    // can still be checked and reset.
    IntrusivePtr<ParticleSystem> ps = ParticleSystem::create(kSparks);
    ps->setAutoRemoveOnFinish(true);
    scene->addChild(ps.get());
    run(8);  // emitted at 0.25, 0.5, 0.75 and 1 s
    ps->stopSystem();
    EXPECT_FALSE(ps->isActive());
    run(10);  // 2.25 s: the first has lived its 2 s
    // The particles from 0.5, 0.75 and 1 s are still alive; the one from 0.25 s has died.
    EXPECT_EQ(ps->getParticleCount(), 3u);
    EXPECT_EQ(ps->getParent(), scene);
    run(6);  // 3 s: all gone
    EXPECT_EQ(ps->getParticleCount(), 0u);
    // With auto-remove on, the last death takes the system out of the scene.
    EXPECT_EQ(ps->getParent(), nullptr);

    ps->resetSystem();
    EXPECT_TRUE(ps->isActive());
}

TEST_F(ParticleSystemTest, DoubleTimeScaleRunsParticlesTwiceAsFast) {
    auto positionsAfter = [this](float timeScale, int frames, float dt) {
        // The same seed before each run gives both systems the same random draws, so their
        // particles can be compared one by one.
        ParticleSystem::seedRandom(11);
        ParticleSystem* ps = ParticleSystem::create(kSparks);
        scene->addChild(ps);
        Director::getInstance()->getScheduler()->setTimeScale(timeScale);
        run(frames, dt);
        std::vector<Vec2> positions = ps->getParticlePositions();
        ps->removeFromParent();
        return positions;
    };
    // Both advance in steps of 0.25 s of game time, for 1.5 s.
    std::vector<Vec2> normal = positionsAfter(1, 6, 0.25f);
    // 6 frames of 0.125 s at scale 2 give 1.5 s of game time, the same as 6 frames of 0.25 s at
    // scale 1.
    std::vector<Vec2> fast = positionsAfter(2, 6, 0.125f);
    // 4 per second for 1.5 s gives 6 particles.
    ASSERT_EQ(normal.size(), 6u);
    ASSERT_EQ(fast.size(), normal.size());
    for (size_t i = 0; i < normal.size(); ++i) {
        EXPECT_NEAR(fast[i].x, normal[i].x, 1e-3);
        EXPECT_NEAR(fast[i].y, normal[i].y, 1e-3);
    }
    EXPECT_GT(normal[0].y, 10);  // the first one has flown upwards
}

TEST_F(ParticleSystemTest, FreeParticlesStayInTheWorldWhenTheEmitterMoves) {
    struct Case {
        ParticleSystem::PositionType type;
        float worldShift;  // how far the particles move on screen when the emitter moves by 50
    };
    // Free particles keep their world place when the emitter moves; grouped ones shift with it by
    // the full 50.
    for (Case c : {Case{ParticleSystem::PositionType::Free, 0}, Case{ParticleSystem::PositionType::Grouped, 50}}) {
        ParticleSystem* ps = ParticleSystem::create(kSparks);
        ps->setPositionType(c.type);
        scene->addChild(ps);
        run(4);
        auto world = [ps] {
            std::vector<Vec2> w;
            // Particle positions are read in the emitter's space and converted to world space, so
            // moving the emitter shows up here.
            for (Vec2 p : ps->getParticlePositions()) w.push_back(ps->convertToWorldSpace(p));
            return w;
        };
        std::vector<Vec2> before = world();
        // Four frames of 0.125 s make 0.5 s at 4 per second, which is 2 particles.
        ASSERT_EQ(before.size(), 2u);
        ps->setPositionX(ps->getPositionX() + 50);
        std::vector<Vec2> after = world();
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_NEAR(after[i].x - before[i].x, c.worldShift, 1e-3);
            EXPECT_NEAR(after[i].y, before[i].y, 1e-3);
        }
        ps->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, RadiusEmitterAndBuiltInFire) {
    const char* orbit = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>emitterType</key><integer>1</integer><key>maxParticles</key><integer>4</integer>
 <key>particleLifespan</key><real>1</real><key>maxRadius</key><real>100</real>
 <key>minRadius</key><real>20</real><key>rotatePerSecond</key><real>90</real>
 <key>startParticleSize</key><real>8</real><key>blendFuncSource</key><integer>770</integer>
 <key>blendFuncDestination</key><integer>771</integer>
</dict></plist>)";
    auto dict = parsePropertyList(orbit);
    ASSERT_TRUE(dict);
    // Created with zero particles; initWithDictionary then takes the count and the other settings
    // from the parsed dictionary.
    ParticleSystem* ps = ParticleSystem::createWithTotalParticles(0);
    ASSERT_TRUE(ps->initWithDictionary(*dict));
    EXPECT_EQ(ps->getBlendMode(), BlendMode::Normal);
    EXPECT_EQ(ps->getTexture(), ParticleSystem::getDefaultTexture());  // no texture named
    scene->addChild(ps);
    // Two frames of 0.125 s at 4 particles over a 1 s life emit one particle.
    run(2);  // one particle, just emitted at radius 100
    ASSERT_EQ(ps->getParticleCount(), 1u);
    run(4);  // half its life later: halfway to radius 20
    Vec2 p = ps->getParticlePositions().front();
    // Half of the 1 s life takes the radius halfway from 100 to 20, which is 60, measured from the
    // emitter's origin.
    EXPECT_NEAR(p.length(), 60, 1e-2);

    ParticleFire* fire = ParticleFire::create();
    EXPECT_EQ(fire->getBlendMode(), BlendMode::Additive);
    // The built-in fire sits at the horizontal centre of the window, 60 up.
    EXPECT_EQ(fire->getPosition(), Vec2(Director::getInstance()->getWinSize().width / 2, 60));
    scene->addChild(fire);
    run(2);
    EXPECT_GT(fire->getParticleCount(), 0u);
}

} // namespace
