// Wild fires: the direction table, the holder that clears them, the default
// flame, and a look at the effects on screen.
#include "EffectsFixture.h"

#include <cstdlib>
#include <optional>

#include "battlescene/effects/ParticleFires.h"
#include "battlescene/effects/WildFire.h"
#include "engine/RenderDevice.h"

using namespace battlescene;
using effectstest::EffectsTest;

namespace {
// One row of the direction table: the groove's offset, angle, spread and z shift from the thrower,
// and the disc's offset and start delay.
struct Row {
    int direction;
    engine::Vec2 grooveOffset;
    float grooveAngle, spread;
    int grooveZ;
    engine::Vec2 discOffset;
    float delay;
};

class WildFireDirections : public EffectsTest, public ::testing::WithParamInterface<Row> {};

// Returns the first direct child of type T, or nullptr if there is none.
template <class T>
T* childOfType(engine::Node* parent) {
    for (const auto& child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child.get())) return found;
    return nullptr;
}
} // namespace

TEST_P(WildFireDirections, GrooveAndDiscPlacedByTheTable) {
    const Row& row = GetParam();
    const std::optional<WildFire::Direction> d = WildFire::direction(row.direction);
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->grooveAngle, row.grooveAngle);
    EXPECT_FLOAT_EQ(d->grooveSpread, row.spread);
    // These three values are the same for every direction: the groove burns 4, the disc moves for
    // 2 and burns 7.
    EXPECT_FLOAT_EQ(d->grooveBurn, 4);
    EXPECT_FLOAT_EQ(d->discDelay, row.delay);
    EXPECT_FLOAT_EQ(d->discMoveTime, 2);
    EXPECT_FLOAT_EQ(d->discBurn, 7);

    engine::Node* thrower = engine::Node::create();
    thrower->setPosition(200, 150);
    // The thrower sits at z 5, so the z orders below are 5 plus the table's shift.
    objects->addChild(thrower, 5);
    effects->startWildFire(thrower, objects, "shoot", row.direction);
    auto* holder = childOfType<WildFire>(objects);
    ASSERT_NE(holder, nullptr);
    FireGroove* groove = holder->groove();
    FireCircle* disc = holder->disc();
    ASSERT_TRUE(groove && disc);
    // The groove and disc go on the target parent, objects, not on the thrower.
    EXPECT_EQ(groove->getParent(), objects);
    EXPECT_EQ(groove->getPosition().x, 200 + row.grooveOffset.x);
    EXPECT_EQ(groove->getPosition().y, 150 + row.grooveOffset.y);
    EXPECT_EQ(groove->getLocalZOrder(), 5 + row.grooveZ);
    EXPECT_EQ(disc->getPosition().x, 200 + row.discOffset.x);
    // The disc sits at local z 5 - 1000 = -995 and global z -1, and starts at scale 0.
    EXPECT_EQ(disc->getLocalZOrder(), 5 - 1000);
    EXPECT_EQ(disc->getGlobalZOrder(), -1);
    EXPECT_EQ(disc->getScale(), 0);
    EXPECT_TRUE(groove->isBlendAdditive());

    // The disc rolls out after its delay and grows to full size.
    run(row.delay + 2.2f);
    EXPECT_NEAR(disc->getScale(), 1, 1e-4);
    EXPECT_NEAR(disc->getPosition().x, 200 + row.discOffset.x + d->discMove.x, 0.5f);
    EXPECT_GT(disc->getParticleCount(), 0u);

    // Ten seconds on, the holder has cleared everything.
    run(8);
    EXPECT_EQ(childOfType<WildFire>(objects), nullptr);
    EXPECT_EQ(childOfType<FireGroove>(objects), nullptr);
    EXPECT_EQ(childOfType<FireCircle>(objects), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, WildFireDirections,
                         ::testing::Values(Row{45, {-3, 32}, -60, 1, 1, {40, -50}, 2},
                                           Row{135, {3, 32}, -120, 1, 1, {-40, -50}, 2},
                                           Row{225, {3, 32}, 210, 0.5f, -1000, {-40, 0}, 1},
                                           Row{315, {-3, 32}, -30, 0.5f, -1000, {40, 0}, 1}));

TEST_F(EffectsTest, WildFireOutsideTheTableStartsNothing) {
    engine::Node* thrower = engine::Node::create();
    objects->addChild(thrower);
    const size_t before = objects->getChildrenCount();
    // Only 45, 135, 225 and 315 are in the table, so these start nothing; a null target parent at
    // 45 starts nothing either.
    for (int direction : {0, 90, 180, 270, 46, -45})
        effects->startWildFire(thrower, objects, "shoot", direction);
    effects->startWildFire(thrower, nullptr, "shoot", 45);
    EXPECT_EQ(objects->getChildrenCount(), before);
    EXPECT_EQ(thrower->getChildrenCount(), 0u);
}

TEST_F(EffectsTest, WildFireOtherActionLightsAFlameOnTheNode) {
    engine::Node* thrower = engine::Node::create();
    objects->addChild(thrower);
    // Any action other than "shoot" lights a Fire on the thrower itself at z 101 and (70, 102).
    effects->startWildFire(thrower, objects, "idle", 0);
    auto* flame = childOfType<Fire>(thrower);
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->getLocalZOrder(), 101);
    EXPECT_EQ(flame->getPosition().x, 70);
    EXPECT_EQ(flame->getPosition().y, 102);
}

TEST_F(EffectsTest, GrooveGrowsAlongItsAngleAndStops) {
    FireGroove* groove = FireGroove::create(180, 1, 1);
    ASSERT_NE(groove, nullptr);
    groove->setPosition(300, 100);
    objects->addChild(groove);
    EXPECT_FLOAT_EQ(groove->currentLength(), 0);
    run(0.5f);
    // After 0.5 s the groove has grown to about half of kLength.
    EXPECT_NEAR(groove->currentLength(), FireGroove::kLength / 2, 2);
    run(0.6f);
    // Flames along the line to the left, none far to the right.
    float left = 0, right = 0;
    for (const auto& p : groove->getParticles()) left = std::min(left, p.pos.x), right = std::max(right, p.pos.x);
    // By 1.1 s flames reach past 70% of the length to the left of the origin, and none lie beyond
    // 30 units to the right.
    EXPECT_LT(left, -FireGroove::kLength * 0.7f);
    EXPECT_LT(right, 30);
    run(1);
    // After 2.1 s the groove has stopped emitting.
    EXPECT_FALSE(groove->isActive());
}

// The effects drawn: a laser, a wild fire and a burst over a dark board. Set
// VELMARCH_EFFECTS_SHOT to a PNG path to keep the picture.
TEST_F(EffectsTest, EffectsLightTheScreen) {
    Unit* tower = addUnit(Unit::kTower, {80, 150});
    Unit* creep = addUnit(Unit::kCreep, {320, 150});
    engine::Node* thrower = engine::Node::create();
    thrower->setPosition(200, 200);
    objects->addChild(thrower);
    effects->startWildFire(thrower, objects, "shoot", 315);
    effects->createShotEffect(tower, creep, "type:wildfire,offset:0x-60,duration:3");
    run(2);
    effects->createShotEffect(tower, creep, "type:laser,position0:0x20");
    step(0.05f);
    step(0.05f);

    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    auto& device = engine::Director::getInstance()->getView()->getDevice();
    ASSERT_TRUE(device.readPixels(rgba, w, h));
    if (const char* path = std::getenv("VELMARCH_EFFECTS_SHOT")) device.saveScreenshot(path);
    // Converts a y counted up from the bottom into the buffer's row order, in which y of 0 is row
    // h - 1.
    auto at = [&](int x, int yUp) { return &rgba[(static_cast<size_t>(h - 1 - yUp) * w + x) * 4]; };
    // The laser: red on black halfway along.
    EXPECT_GT(at(140, 170)[0], 40);
    EXPECT_LT(at(140, 170)[1], 10);
    // The flames: bright where the disc burns.
    int lit = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) lit += at(x, y)[0] > 100 && at(x, y)[1] > 30;
    EXPECT_GT(lit, 200);
}
