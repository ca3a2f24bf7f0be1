// The shot effects as the battle layer makes them: what each type builds, how
// long it lives and what it follows.
#include "EffectsFixture.h"

#include "battlescene/effects/EffectDescription.h"
#include "battlescene/effects/ShootsEffectLaser.h"
#include "battlescene/effects/ShootsEffectsBullet.h"
#include "battlescene/effects/ShootsEffectsElectro.h"
#include "battlescene/effects/ShootsEffectsFire.h"
#include "battlescene/effects/ShootsEffectsFireLand.h"
#include "battlescene/effects/ShootsEffectsIce.h"
#include "battlescene/effects/ShootsEffectsLighting.h"
#include "battlescene/effects/ShootsEffectsWildFire.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "ml/xml/Macros.h"

using namespace battlescene;
using effectstest::EffectsTest;

namespace {
// A two-point route on the given layer; only the main positions are filled in.
battle::Route straightRoute(int layer, engine::Vec2 from, engine::Vec2 to) {
    battle::Route route;
    route.layer = layer;
    route.main.resize(2);
    route.main[0].position = from;
    route.main[1].position = to;
    return route;
}
} // namespace

// Pieces without a colon, such as glow, are skipped. Unset positions stay 0. An empty text gives
// an empty type, and a non-numeric duration gives 0.
TEST(EffectDescription, ReadsPairsAndIgnoresTheRest) {
    EffectDescription d =
        EffectDescription::parse("type:laser, position0:10x20,position3:-5x7,position4:9x9,offset:3x4,duration:2.5,glow");
    EXPECT_EQ(d.type, "laser");
    EXPECT_FLOAT_EQ(d.positions[0].x, 10);
    EXPECT_FLOAT_EQ(d.positions[0].y, 20);
    EXPECT_FLOAT_EQ(d.positions[1].x, 0);
    EXPECT_FLOAT_EQ(d.positions[3].x, -5);
    EXPECT_FLOAT_EQ(d.positions[3].y, 7);
    EXPECT_FLOAT_EQ(d.offset.y, 4);
    EXPECT_FLOAT_EQ(d.duration, 2.5f);
    EXPECT_EQ(EffectDescription::parse("").type, "");
    EXPECT_EQ(EffectDescription::parse("duration:soon,type:ice").duration, 0);
}

TEST_F(EffectsTest, LightningArcGoesTheFrameAfterItsTargetDies) {
    Unit* tower = addUnit(Unit::kTower, {100, 100});
    tower->setRadius(200);
    Unit* creep = addUnit(Unit::kCreep, {250, 120});
    creep->effects().electro = 1;
    effects->createShotEffect(tower, creep, "type:lighting,offset:0x40");
    ASSERT_EQ(effectsOfType<ShootsEffectsLighting>().size(), 1u);
    ShootsEffectsLighting* arc = effectsOfType<ShootsEffectsLighting>().front();
    EXPECT_EQ(arc->getLocalZOrder(), ShootsEffectsLighting::kZOrder);
    // The offset lifts the arc's start: the tower's y of 100 plus 40 gives 140.
    EXPECT_EQ(arc->getPosition().y, 140);
    // A target carrying an electro charge also gets a ShootsEffectsElectro of its own.
    ASSERT_EQ(effectsOfType<ShootsEffectsElectro>().size(), 1u);

    step();
    EXPECT_EQ(effectsOfType<ShootsEffectsLighting>().size(), 1u);
    // Once health drops to 0, the next frame removes both the arc and the electro effect and
    // clears its registry entry.
    creep->setHealth(0);
    step();
    EXPECT_TRUE(effectsOfType<ShootsEffectsLighting>().empty());
    EXPECT_TRUE(effectsOfType<ShootsEffectsElectro>().empty());
    EXPECT_EQ(ShootsEffectsElectro::on(creep), nullptr);
}

TEST_F(EffectsTest, LightningArcStretchesToItsTargetWithTheFramesForItsLength) {
    // A white 100x16 texture is registered under tesla_lighting frames 1 to 12, skipping 8, so the
    // long arc has frames to build from.
    std::vector<uint8_t> pixels(100 * 16 * 4, 255);
    engine::IntrusivePtr<engine::Texture> texture(engine::Texture::createWithPixels(100, 16, pixels.data(), "arc"));
    auto* cache = engine::SpriteFrameCache::getInstance();
    const std::vector<std::string> names = numberedFrames("tesla_lighting::", 1, 12, 1, ".png", {8});
    for (const auto& name : names)
        cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture.get(), engine::Rect(0, 0, 100, 16)), name);

    Unit* tower = addUnit(Unit::kTower, {100, 100});
    tower->setRadius(200);
    // Offsets of 120 and 90 give a distance of sqrt(120² + 90²) = 150.
    Unit* creep = addUnit(Unit::kCreep, {220, 190});  // 150 away: the long arc
    creep->getParamCollection()["head"] = "0x30";
    effects->createShotEffect(tower, creep, "type:lighting");
    ShootsEffectsLighting* arc = effectsOfType<ShootsEffectsLighting>().front();
    EXPECT_EQ(arc->getContentSize().width, 100);
    // With a head of 0x30 the first aim point is (220, 220): 120 right and 120 up, length 169.7,
    // over a width of 100.
    EXPECT_NEAR(arc->getScaleX(), std::hypot(120.0f, 120.0f) / 100, 1e-3);  // first to the head
    EXPECT_EQ(arc->getBlendMode(), engine::BlendMode::Additive);
    step();
    // The next frame aims at the unit: 150 / 100 = 1.5 across, while the y scale of 1 / 1.5 keeps
    // the arc's area; atan2(90, 120) is 36.87°, and it is negative because positive rotation turns
    // clockwise.
    EXPECT_NEAR(arc->getScaleX(), 1.5f, 1e-3);  // then to the unit itself
    EXPECT_NEAR(arc->getScaleY(), 1 / 1.5f, 1e-3);
    EXPECT_NEAR(arc->getRotation(), -36.87f, 0.01f);
    EXPECT_EQ(loggedWith("tesla_lighting"), 0u);

    Unit* near = addUnit(Unit::kCreep, {150, 100});  // 50 away: the short arc, whose frames are missing here
    effects->createShotEffect(tower, near, "type:lighting");
    // Within 50 units the short-arc frames are used. Their absence is logged once, under the first
    // name s1.
    EXPECT_EQ(loggedWith("cannot create animation. Path [tesla_lighting::s1.png]"), 1u);
    for (const auto& name : names) cache->removeSpriteFrameByName(name);
}

TEST_F(EffectsTest, LightningArcLivesAQuarterSecondAndFollowsTheShooter) {
    Unit* tower = addUnit(Unit::kTower, {100, 100});
    Unit* creep = addUnit(Unit::kCreep, {150, 100});
    effects->createShotEffect(tower, creep, "type:lighting");
    // Moving the tower after the shot checks that the arc follows the shooter on the next step.
    tower->setPosition({110, 100});
    step(0.1f);
    ASSERT_EQ(effectsOfType<ShootsEffectsLighting>().size(), 1u);
    EXPECT_EQ(effectsOfType<ShootsEffectsLighting>().front()->getPositionX(), 110);
    // 0.1 + 0.2 = 0.3 s, past the arc's quarter-second life.
    step(0.2f);
    EXPECT_TRUE(effectsOfType<ShootsEffectsLighting>().empty());
}

TEST_F(EffectsTest, SecondFireHitAddsNoSecondFire) {
    Unit* tower = addUnit(Unit::kTower, {100, 100});
    Unit* creep = addUnit(Unit::kCreep, {200, 100});
    xmlLoader::set_property(creep, "name", "creep");
    creep->effects().fire = 2;
    effects->createShotEffect(tower, creep, "type:fire");
    // A second fire on an already burning target is absorbed, and the registry returns the single
    // fire for that creep.
    effects->createShotEffect(tower, creep, "type:fire");
    ASSERT_EQ(effectsOfType<ShootsEffectsFire>().size(), 1u);
    ShootsEffectsFire* fire = effectsOfType<ShootsEffectsFire>().front();
    EXPECT_EQ(ShootsEffectsFire::on(creep), fire);
    EXPECT_EQ(ShootsEffectsElectro::on(creep), nullptr);  // a registry of its own
    EXPECT_EQ(fire->getLocalZOrder(), ShootsEffectsFire::kZOrder);

    creep->setPosition({220, 90});
    step();
    // The fire follows the creep to x 220 on the next frame.
    EXPECT_EQ(fire->getPosition().x, 220);

    // Put out: gone, and the next hit lights a new one.
    creep->effects().fire = 0;
    // With the fire count at 0, the next frame removes the effect and its registry entry, so a
    // later hit may light one again.
    step();
    EXPECT_TRUE(effectsOfType<ShootsEffectsFire>().empty());
    EXPECT_EQ(ShootsEffectsFire::on(creep), nullptr);
    creep->effects().fire = 1;
    effects->createShotEffect(tower, creep, "type:fire");
    EXPECT_EQ(effectsOfType<ShootsEffectsFire>().size(), 1u);
}

TEST_F(EffectsTest, TargetEffectsEndWhenTheTargetResistsOrLeaves) {
    struct Case {
        const char* name;
        std::function<void(Unit*)> change;
    };
    // Each case ends the electro effect by the next frame: resistance above 1, a charge of nearly
    // nothing, or the target taken off its parent.
    const Case cases[] = {
        {"resists", [](Unit* u) { u->effects().electroResist = 1.02f; }},
        {"charge spent", [](Unit* u) { u->effects().electro = 0.001f; }},
        {"left the field", [](Unit* u) { u->removeFromParent(); }},
    };
    Unit* tower = addUnit(Unit::kTower, {100, 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* creep = addUnit(Unit::kCreep, {200, 100});
        creep->effects().electro = 1;
        effects->createShotEffect(tower, creep, "type:lighting");
        step();
        ASSERT_NE(ShootsEffectsElectro::on(creep), nullptr);
        c.change(creep);
        step();
        EXPECT_EQ(ShootsEffectsElectro::on(creep), nullptr);
        EXPECT_TRUE(effectsOfType<ShootsEffectsElectro>().empty());
    }
}

TEST_F(EffectsTest, IceTowerLaysPatchesOnlyNearGroundRoutes) {
    Unit* tower = addUnit(Unit::kTower, {200, 150});
    tower->setRadius(250);
    tower->effects().velocityTime = 3;
    // None of these three routes qualifies for patches: a sky route and a kAny route through the
    // tower's row, and an earth route 450 units away.
    routes = {straightRoute(Unit::kSky, {0, 150}, {400, 150}), straightRoute(Unit::kAny, {0, 150}, {400, 150}),
              straightRoute(Unit::kEarth, {0, 600}, {400, 600})};

    effects->createShotEffect(tower, nullptr, "type:ice");
    EXPECT_TRUE(effectsOfType<ShootsEffectsIce>().empty()) << "far routes and sky routes get no patch";

    // An earth route straight through the tower's row at y 150 finally gets patches.
    routes.push_back(straightRoute(Unit::kEarth, {0, 150}, {400, 150}));
    effects->createShotEffect(tower, nullptr, "type:ice");
    std::vector<ShootsEffectsIce*> patches = effectsOfType<ShootsEffectsIce>();
    ASSERT_FALSE(patches.empty());
    for (ShootsEffectsIce* patch : patches) {
        // Each patch lies within kRouteDistance of the road and within the tower's radius across.
        EXPECT_LT(std::abs(patch->getPositionY() - 150), ShootsEffectsIce::kRouteDistance);
        EXPECT_LT(std::abs(patch->getPositionX() - 200), 250);
        EXPECT_EQ(patch->getLocalZOrder(), ShootsEffectsIce::kZOrder);
        EXPECT_FLOAT_EQ(patch->lifetime(), 6);
    }
    EXPECT_EQ(ShootsEffectsIce::patchesOf(tower).size(), patches.size());

    // A second shot renews the same patches.
    run(2);
    // A second shot after 2 s renews the existing patches, resetting their age to about 0, rather
    // than laying more.
    effects->createShotEffect(tower, nullptr, "type:ice");
    EXPECT_EQ(effectsOfType<ShootsEffectsIce>().size(), patches.size());
    EXPECT_LT(patches.front()->age(), 0.01f);

    // Left alone they fade and go, and the tower may lay new ones.
    run(5.3f);
    EXPECT_NEAR(patches.front()->getOpacity(), 140, 25);
    // Another second takes them past their 6 s lifetime. They are removed, and the tower's patch
    // list empties so that new ones may be laid.
    run(1);
    EXPECT_TRUE(effectsOfType<ShootsEffectsIce>().empty());
    EXPECT_TRUE(ShootsEffectsIce::patchesOf(tower).empty());
}

TEST_F(EffectsTest, IceTowerWithinItsFirstRingLaysNoPatch) {
    Unit* tower = addUnit(Unit::kTower, {200, 150});
    // A radius of 0 leaves no ring that fits, so twenty shots lay nothing.
    tower->setRadius(0);
    tower->effects().velocityTime = 3;
    routes = {straightRoute(Unit::kEarth, {0, 150}, {400, 150})};
    for (int shot = 0; shot < 20; ++shot) effects->createShotEffect(tower, nullptr, "type:ice");
    EXPECT_TRUE(effectsOfType<ShootsEffectsIce>().empty());
}

TEST_F(EffectsTest, PatchPointsLieOnFlattenedRingsWithinTheRadius) {
    const battle::Route road = straightRoute(Unit::kSea, {-1000, 0}, {1000, 0});
    for (int draw = 0; draw < 20; ++draw) {
        for (const engine::Vec2& p : ShootsEffectsIce::patchPoints({0, 0}, 300, {road})) {
            // Rings are flattened vertically; scaling y by 1.5 turns them back into circles of
            // radius below 300.
            const float ring = std::hypot(p.x, p.y * 1.5f);
            EXPECT_LT(ring, 300);
            // 90 · 2 / 2π ≈ 28.65 is the radius whose circumference is two 90-unit steps, the
            // smallest ring allowed.
            EXPECT_GE(ring, 90.0f * 2 / 6.2832f - 0.01f);  // a ring needs two points or more
            EXPECT_LT(std::abs(p.y), ShootsEffectsIce::kRouteDistance);
        }
    }
}

TEST_F(EffectsTest, FireLandBurnsWhereTheShotLands) {
    Unit* tower = addUnit(Unit::kTower, {100, 100});
    tower->effects().velocityTime = 2;
    Unit* creep = addUnit(Unit::kCreep, {180, 60});
    effects->createShotEffect(tower, creep, "type:fire_land");
    auto patches = effectsOfType<ShootsEffectsFireLand>();
    ASSERT_EQ(patches.size(), 1u);
    // The patch burns at the target's x of 180, not at the tower.
    EXPECT_EQ(patches.front()->getPosition().x, 180);
    EXPECT_EQ(patches.front()->descriptionPath(), "ini/units/towers/tesla_effect.xml");
    // Its description fades it in at one of three sizes.
    run(0.5f);
    // After 0.5 s the fade-in has reached opacity 200, at a scale between 1.1 and 1.3.
    EXPECT_EQ(patches.front()->getOpacity(), 200);
    EXPECT_GE(patches.front()->getScale(), 1.1f);
    EXPECT_LE(patches.front()->getScale(), 1.3f);
    EXPECT_EQ(patches.front()->getBlendMode(), engine::BlendMode::Additive);
    // The "index" macro used while reading the description is not left defined afterwards.
    EXPECT_FALSE(xmlLoader::macros::has("index"));
    // Only missing-frame lines about fire_patch.png are tolerated.
    for (const auto& line : logged)  // no atlases are loaded here
        if (line.find("fire_patch.png") == std::string::npos) ADD_FAILURE() << line;
    // By 4.2 s the patch is gone.
    run(3.7f);
    EXPECT_TRUE(effectsOfType<ShootsEffectsFireLand>().empty());
}

TEST_F(EffectsTest, SplashLaserAndBurstRemoveThemselves) {
    Unit* tower = addUnit(Unit::kTower, {100, 100});
    Unit* creep = addUnit(Unit::kCreep, {200, 100});
    effects->createShotEffect(tower, creep, "type:bullet");
    effects->createShotEffect(tower, creep, "type:laser,position0:0x30,position2:5x5");
    effects->createShotEffect(tower, creep, "type:wildfire,offset:0x20,duration:1");
    ASSERT_EQ(effectsOfType<ShootsEffectsBullet>().size(), 1u);
    ASSERT_EQ(effectsOfType<ShootsEffectLaser>().size(), 1u);
    ASSERT_EQ(effectsOfType<ShootsEffectsWildFire>().size(), 1u);

    ShootsEffectsBullet* splash = effectsOfType<ShootsEffectsBullet>().front();
    // The splash lands scattered around the target, within 25 units across and 8 up or down.
    EXPECT_LE(std::abs(splash->getPositionX() - 200), 25);
    EXPECT_LE(std::abs(splash->getPositionY() - 100), 8);
    // No z of its own: it sorts by its height on the board.
    EXPECT_EQ(splash->getLocalZOrder(), -static_cast<int>(std::lround(splash->getPositionY())));

    ShootsEffectLaser* laser = effectsOfType<ShootsEffectLaser>().front();
    // At facing angle 0, position0's 0x30 raises the muzzle to y 130.
    EXPECT_EQ(laser->getPosition().y, 130);
    // From (100, 130) to (200, 120), atan(10 / 100) is 5.71°.
    EXPECT_NEAR(laser->getRotation(), 5.71f, 0.05f);  // to (200, 120): a little down, so clockwise
    EXPECT_EQ(laser->getColor(), engine::Color3B(255, 0, 0));

    // After 0.6 s the splash and the laser are gone, while the wildfire's 1 s duration keeps it
    // until the later 1.5 s run.
    run(0.6f);
    EXPECT_TRUE(effectsOfType<ShootsEffectsBullet>().empty());
    EXPECT_TRUE(effectsOfType<ShootsEffectLaser>().empty());
    EXPECT_EQ(effectsOfType<ShootsEffectsWildFire>().size(), 1u);
    run(1.5f);
    EXPECT_TRUE(effectsOfType<ShootsEffectsWildFire>().empty());
}

TEST_F(EffectsTest, LaserStartsAtTheMuzzleTheShooterFaces) {
    const struct {
        unsigned facing;
        float y;
    } cases[] = {{0, 10}, {45, 10}, {135, 11}, {225, 12}, {315, 13}};
    Unit* tower = addUnit(Unit::kTower, {100, 100});
    Unit* creep = addUnit(Unit::kCreep, {300, 100});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.facing);
        tower->mover().setCurrentAngle(c.facing);
        effects->createShotEffect(tower, creep, "type:laser,position0:0x10,position1:0x11,position2:0x12,position3:0x13");
        EXPECT_EQ(effectsOfType<ShootsEffectLaser>().back()->getPositionY(), 100 + c.y);
    }
}

TEST_F(EffectsTest, UnknownOrEmptyDescriptionBuildsNothingAndSaysSoOnce) {
    Unit* tower = addUnit(Unit::kTower, {100, 100});
    Unit* creep = addUnit(Unit::kCreep, {200, 100});
    const size_t before = objects->getChildrenCount();
    // An empty text, an unknown type twice and shots without units all add no child. The unknown
    // type is logged only once.
    effects->createShotEffect(tower, creep, "");
    effects->createShotEffect(tower, creep, "type:plasma");
    effects->createShotEffect(tower, creep, "type:plasma");
    effects->createShotEffect(nullptr, nullptr, "type:lighting");
    effects->createShotEffect(nullptr, nullptr, "type:ice");
    EXPECT_EQ(objects->getChildrenCount(), before);
    EXPECT_EQ(loggedWith("[plasma]"), 1u);
}

TEST_F(EffectsTest, AnimationSkipsMissingFramesAndReportsAnEmptyOneOnce) {
    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    engine::IntrusivePtr<engine::Texture> texture(engine::Texture::createWithPixels(4, 4, pixels.data(), "frames"));
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture.get(), engine::Rect(0, 0, 4, 4)), "test_fx_1.png");
    cache->addSpriteFrame(engine::SpriteFrame::createWithTexture(texture.get(), engine::Rect(0, 0, 2, 2)), "test_fx_3.png");

    // Frame 2 is missing, so the animation keeps frames 1 and 3 and its total duration stays at
    // 0.5 s.
    engine::Animation* some = createFrameAnimation(numberedFrames("test_fx_", 1, 3, 1, ".png"), 0.5f);
    ASSERT_NE(some, nullptr);
    EXPECT_EQ(some->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(some->getDuration(), 0.5f);
    EXPECT_TRUE(logged.empty());

    // With padding 4 every name is missing. Both calls return nullptr, but the log names the first
    // frame, 0001, only once.
    EXPECT_EQ(createFrameAnimation(numberedFrames("test_gone_", 1, 3, 4, ".png"), 0.5f), nullptr);
    EXPECT_EQ(createFrameAnimation(numberedFrames("test_gone_", 1, 3, 4, ".png"), 0.5f), nullptr);
    EXPECT_EQ(loggedWith("cannot create animation. Path [test_gone_0001.png]"), 1u);

    // The effects built on missing atlases still come and go.
    Unit* tower = addUnit(Unit::kTower, {100, 100});
    Unit* creep = addUnit(Unit::kCreep, {200, 100});
    // Three splashes on a missing atlas still come and go, with a single log line.
    for (int i = 0; i < 3; ++i) effects->createShotEffect(tower, creep, "type:bullet");
    EXPECT_EQ(loggedWith("cannot create animation. Path [splash::splash1_0001.png]"), 1u);
    cache->removeSpriteFrameByName("test_fx_1.png");
    cache->removeSpriteFrameByName("test_fx_3.png");
}

TEST(FrameNames, NumberedWithGapsAndPadding) {
    // The set {8} lists frame numbers to skip. Padding 1 adds no zeros, while padding 4 turns 11
    // into 0011.
    EXPECT_EQ(numberedFrames("tesla_lighting::", 7, 9, 1, ".png", {8}),
              (std::vector<std::string>{"tesla_lighting::7.png", "tesla_lighting::9.png"}));
    EXPECT_EQ(numberedFrames("splash::splash1_", 11, 11, 4, ".png"),
              (std::vector<std::string>{"splash::splash1_0011.png"}));
    EXPECT_EQ(numberedFrames("s", 1, 5, 1, ".png").size(), 5u);
}
