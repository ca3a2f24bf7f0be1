/*
 * Exercises bullets fired from a tower at a creep on the battle fixture. SetUp seeds the battle
 * random generator, makes a shooter with damage 3 at the origin and a creep with 10 health at
 * (100, 0), and logs the creep's on_die into the shared log. launch builds a bullet from
 * bullet.xml aimed at that creep, holds it in keep and adds the bullet's own on_die and on_shoot
 * to the same log, so the log shows whose events fired and in what order. fly then steps the
 * bullet until it dies, and each test checks damage, landing point, parent or kill counts.
 */
#include <gtest/gtest.h>

#include "battle/BattleFixtures.h"
#include "engine/FileUtils.h"
#include "battle/common/BattleRandom.h"
#include "battle/units/Bullet.h"
#include "battle/units/Targeting.h"

using battletest::BattleTest;
using engine::IntrusivePtr;
using engine::Vec2;

namespace {

class BulletTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        // A fixed seed makes any random choice during a flight repeat on every run.
        battle::seedRandom(7);
        shooter = makeUnit(Unit::kTower, {0, 0});
        shooter->effects().damage = 3;
        target = makeUnit(Unit::kCreep, {100, 0}, 10);
        battletest::listen(target, &log, {"on_die"});
    }
    Bullet* launch() {
        Bullet* bullet = Bullet::create(battletest::dataFile("bullet.xml"), shooter, target, {0, 0}, 0);
        // Storing the bullet in keep lets the fixture hold it for the whole test, not only for
        // this call.
        keep.emplace_back(bullet);
        battletest::listen(bullet, &log, {"on_die", "on_shoot"});
        return bullet;
    }
    // Flies until the bullet is in "death" or the frames run out.
    void fly(Bullet* bullet, float dt, int frames) {
        // Stopping at death keeps updates from running on a spent bullet; the frame cap ends a
        // bullet that never dies.
        for (int i = 0; i < frames && !bullet->isInState(MachineUnit::kDeath); ++i) bullet->update(dt);
    }

    Unit* shooter = nullptr;
    Unit* target = nullptr;
    std::vector<std::string> log;
};

// Damage is read at impact, not at launch: raising it from 3 to 4 in flight leaves the creep at 10
// - 4 = 6.
TEST_F(BulletTest, LineBulletHitsWithTheShootersCurrentDamage) {
    Bullet* bullet = launch();
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->kind(), Unit::kBullet);
    EXPECT_TRUE(bullet->isInState(MachineUnit::kReadyFire));
    shooter->effects().damage = 4;  // changed during the flight
    fly(bullet, 0.1f, 20);
    ASSERT_TRUE(bullet->isInState(MachineUnit::kDeath));
    EXPECT_FLOAT_EQ(target->health(), 6);
    // After impact the bullet reports the tower kind instead of the bullet kind.
    EXPECT_EQ(bullet->kind(), Unit::kTower);
    EXPECT_EQ(bullet->shooter(), nullptr) << "released after impact";
    // Only the bullet's on_die is logged; the creep survives with 6 health, so its on_die never
    // fires.
    EXPECT_EQ(log, std::vector<std::string>{"on_die"}) << "the bullet dies; it never shoots";
    EXPECT_EQ(field.shotsAt, std::vector<Unit*>{target});
}

// With radius 0 the bullet still flies to the aim point and dies there, but it hurts nobody and
// not even its own on_die reaches the log.
TEST_F(BulletTest, RadiusZeroNeverHits) {
    Bullet* bullet = launch();
    xmlLoader::set_property(bullet, "radius", "0");
    fly(bullet, 0.1f, 20);
    ASSERT_TRUE(bullet->isInState(MachineUnit::kDeath));
    EXPECT_EQ(bullet->getPosition(), Vec2(100, 0)) << "landed on the aim point";
    EXPECT_FLOAT_EQ(target->health(), 10);
    EXPECT_TRUE(log.empty());
}

// The flight lasts 0.6 s: after half of it the bullet is halfway across (x 50) at the full height
// of 80, and after the other half it lands at (100, 0) and deals 3, leaving 7.
TEST_F(BulletTest, ParabolicPeakAtHalfTheDuration) {
    Bullet* bullet = launch();
    xmlLoader::set_property(bullet, "trajectory", "parabolic");
    xmlLoader::set_property(bullet, "parabolicheight", "80");
    bullet->setParabolicDuration(0.6f);
    bullet->update(0.3f);
    EXPECT_NEAR(bullet->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(bullet->getPositionY(), 80, 1e-3);
    EXPECT_TRUE(bullet->isInState(MachineUnit::kReadyFire));
    bullet->update(0.3f);
    EXPECT_TRUE(bullet->isInState(MachineUnit::kDeath));
    EXPECT_NEAR(bullet->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(bullet->getPositionY(), 0, 1e-3);
    EXPECT_FLOAT_EQ(target->health(), 7);
}

// The creep moves from (100, 0) to (100, 50) after one frame; without steering the bullet lands on
// the old point and misses (health 10), with steering it follows and hits for 3 (health 7).
TEST_F(BulletTest, SteeringFollowsAMovingTarget) {
    struct Case {
        const char* steering;
        Vec2 landing;
        float health;
    } cases[] = {{"no", {100, 0}, 10}, {"yes", {100, 50}, 7}};
    for (const Case& c : cases) {
        // Health and position are reset on each pass so the second case does not inherit the first
        // one's damage or move.
        xmlLoader::set_property(target, "health", "10");
        target->setPosition(Vec2(100, 0));
        Bullet* bullet = launch();
        xmlLoader::set_property(bullet, "steering", c.steering);
        // One frame of flight before the move, so the bullet has already taken its first aim.
        bullet->update(0.1f);
        target->setPosition(Vec2(100, 50));
        fly(bullet, 0.1f, 30);
        ASSERT_TRUE(bullet->isInState(MachineUnit::kDeath)) << c.steering;
        EXPECT_NEAR(bullet->getPositionX(), c.landing.x, 1e-3) << c.steering;
        EXPECT_NEAR(bullet->getPositionY(), c.landing.y, 1e-3) << c.steering;
        EXPECT_FLOAT_EQ(target->health(), c.health) << c.steering;
    }
}

// With damage 20 the creep at 10 dies, and the kill is counted on the shooter, twice, not on the
// bullet.
TEST_F(BulletTest, BulletKillCountsTwiceForTheShooter) {
    shooter->effects().damage = 20;
    Bullet* bullet = launch();
    fly(bullet, 0.1f, 20);
    EXPECT_LE(target->health(), 0);
    EXPECT_EQ(shooter->killCount(), 2);
    EXPECT_EQ(bullet->killCount(), 0);
}

TEST_F(BulletTest, AimsAtTheBodyPartAndSticksInTheTarget) {
    // This chest parameter moves the aim point from the creep's origin to (100, 20).
    target->getParamCollection()["chest"] = "0x20";
    // A shared parent lets the bullet be moved under the target once it sticks.
    IntrusivePtr<engine::Node> layer(engine::Node::create());
    Bullet* bullet = Bullet::create(battletest::dataFile("arrow.xml"), shooter, target, {0, 0}, 0);
    ASSERT_NE(bullet, nullptr);
    layer->addChild(bullet);
    layer->addChild(target);
    EXPECT_EQ(bullet->targetPoint(), Vec2(100, 20));
    fly(bullet, 0.05f, 10);
    ASSERT_TRUE(bullet->isInState(MachineUnit::kDeath));
    EXPECT_FLOAT_EQ(target->health(), 7);
    EXPECT_EQ(bullet->getParent(), target);
    EXPECT_EQ(bullet->getLocalZOrder(), -10);
    // The point (100, 20) in the layer becomes (0, 20) relative to the target at (100, 0).
    EXPECT_EQ(bullet->getPosition(), Vec2(0, 20)) << "same place, now in the target's space";
}

// After reset, restarting and updating, the bullet has not moved and a pushed die event deals no
// damage.
TEST_F(BulletTest, ResetBulletDoesNothing) {
    Bullet* bullet = launch();
    bullet->reset();
    bullet->start(MachineUnit::kReadyFire);
    bullet->update(0.1f);
    EXPECT_EQ(bullet->getPosition(), Vec2(0, 0));
    bullet->pushEvent(MachineUnit::kDie);
    EXPECT_FLOAT_EQ(target->health(), 10);
}

TEST_F(BulletTest, ShooterWithBulletFileLaunchesOnePerTarget) {
    // A description names its bullet inside the resources.
    auto* files = engine::FileUtils::getInstance();
    // The old root is kept so the destructor below can put it back.
    const std::string oldRoot = files->getResourceRoot();
    files->setResourceRoot(battletest::dataFile(""));
    files->purgeCachedEntries();
    // The destructor runs on every exit from the test, including an ASSERT failure returning
    // early, so later tests get the old resource root and a fresh cache.
    struct RestoreRoot {
        std::string root;
        ~RestoreRoot() {
            engine::FileUtils::getInstance()->setResourceRoot(root);
            engine::FileUtils::getInstance()->purgeCachedEntries();
        }
    } restore{oldRoot};
    xmlLoader::set_property(shooter, "bullet", "bullet.xml");
    xmlLoader::set_property(shooter, "radius", "200");
    xmlLoader::set_property(shooter, "maxtargets", "2");
    // With the shooter at (50, 50) these parameters make the bullet start at (50, 60).
    xmlLoader::set_property(shooter, "bullet_params0", "0,0,0x10");
    shooter->setLevel(3);
    shooter->setPosition(Vec2(50, 50));
    target->setPosition(Vec2(100, 50));
    Unit* other = makeUnit(Unit::kCreep, {60, 60});
    field.board = {shooter, target, other};
    // Both creeps lie within radius 200 and maxtargets is 2, so both become targets.
    battle::assignTargets(field.board, field.mapSize());
    ASSERT_EQ(shooter->targets().size(), 2u);
    shooter->fire(0);
    // fire adds one bullet per target to field.added; the first is aimed at target and carries the
    // shooter's kind and level 3.
    ASSERT_EQ(field.added.size(), 2u);
    auto* bullet = dynamic_cast<Bullet*>(field.added[0].get());
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->kind(), Unit::kTower);
    EXPECT_EQ(bullet->level(), 3);
    EXPECT_EQ(bullet->getPosition(), Vec2(50, 60));
    EXPECT_EQ(bullet->bulletTarget(), target);
}

} // namespace
