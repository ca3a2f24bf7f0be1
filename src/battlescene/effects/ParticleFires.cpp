/*
 * Sets up the engine's fire particle system as a small ground flame. Two shapes derive from it by
 * overriding initParticle: a disc moved by actions, and a line whose reach grows with age_. update
 * advances age_ before handing the frame to the base update. All three share one texture lookup,
 * which logs once when the image is missing.
 */
#include "battlescene/effects/ParticleFires.h"

#include <cmath>
#include <numbers>

#include "battlescene/effects/EffectRandom.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"

namespace battlescene {

namespace {
const char* const kFireImage = "images/fire.png";
constexpr int kFlameParticles = 60;
constexpr int kCircleParticles = 70;
constexpr int kGrooveParticles = 80;

engine::Texture* fireTexture() {
    engine::Texture* texture = engine::Director::getInstance()->getTextureCache()->addImage(kFireImage);
    static bool reported = false;
    // The static flag keeps the missing-image line to one per run.
    if (!texture && !reported) {
        reported = true;
        engine::log(std::string("fire particles: no image [") + kFireImage + "], drawn with the plain dot");
    }
    return texture;
}
} // namespace

bool Fire::initFlame(int maxParticles) {
    if (!initFire(maxParticles)) return false;
    // Smaller than the engine's bonfire: these burn on the ground of the board.
    engine::ParticleEmitterConfig c = getConfig();
    c.life = 0.9f;
    c.lifeVar = 0.3f;
    // Emitting the maximum over the life keeps the pool about full: 60 particles living 0.9 s
    // gives about 67 per second.
    c.emissionRate = static_cast<float>(maxParticles) / c.life;
    c.speed = 45;
    c.speedVar = 15;
    c.positionVar = {10, 4};
    c.startSize = 26;
    c.startSizeVar = 8;
    c.endSize = 8;
    c.endSizeVar = 4;
    c.blend = engine::BlendMode::Additive;
    setConfig(c);
    // Flames belong to the board: when the map scrolls they go with it.
    setPositionType(PositionType::Relative);
    if (engine::Texture* texture = fireTexture()) setTexture(texture);
    return true;
}

Fire* Fire::create() {
    auto* fire = new Fire();
    fire->autorelease();
    return fire->initFlame(kFlameParticles) ? fire : nullptr;
}

FireCircle* FireCircle::create(const engine::Vec2& move, float delay, float moveTime, float burnTime) {
    auto* fire = new FireCircle();
    fire->autorelease();
    if (!fire->initFlame(kCircleParticles)) return nullptr;
    // The disc starts at scale 0 and not emitting; the CallFunc after the delay restarts emission
    // while it moves and grows.
    fire->setScale(0);
    fire->stopSystem();
    fire->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::CallFunc::create([fire] { fire->resetSystem(); }),
        engine::Spawn::create(engine::MoveBy::create(moveTime, move), engine::ScaleTo::create(moveTime, 1)),
        engine::DelayTime::create(burnTime), engine::CallFunc::create([fire] { fire->stopSystem(); })));
    return fire;
}

void FireCircle::initParticle(Particle& particle) {
    Fire::initParticle(particle);
    // Uniform over the disc: the square root keeps the middle from crowding.
    const float angle = effectRandomBelow(0, 2 * std::numbers::pi_v<float>);
    const float radius = std::sqrt(effectRandom(0, 1)) * kRadius;
    // Dividing y by 1.5 squashes the disc into a flat ellipse: radius 28 reaches at most 28 across
    // and about 18.7 up or down.
    particle.pos = {radius * std::cos(angle), radius * std::sin(angle) / 1.5f};
}

FireGroove* FireGroove::create(float angle, float spreadTime, float burnTime) {
    auto* fire = new FireGroove();
    fire->autorelease();
    if (!fire->initFlame(kGrooveParticles)) return nullptr;
    const float radians = angle * std::numbers::pi_v<float> / 180;
    fire->direction_ = {std::cos(radians), std::sin(radians)};
    fire->spreadTime_ = spreadTime;
    fire->burnTime_ = burnTime;
    fire->setDuration(spreadTime + burnTime);
    return fire;
}

float FireGroove::currentLength() const {
    // With no spread time the line is full from the start; with spread 2 s and age 0.5 s it is 80
    // * 0.25 = 20 long.
    if (spreadTime_ <= 0 || age_ >= spreadTime_) return kLength;
    return kLength * age_ / spreadTime_;
}

void FireGroove::update(float dt) {
    // age_ goes up first, so particles born in this frame use the new length.
    age_ += dt;
    Fire::update(dt);
}

void FireGroove::initParticle(Particle& particle) {
    Fire::initParticle(particle);
    const float along = effectRandom(0, 1) * currentLength();
    const engine::Vec2 across(-direction_.y, direction_.x);
    // Each particle sits at a random point along the current length, up to 5 units to either side
    // of the line.
    particle.pos = direction_ * along + across * effectRandom(-5, 5);
}

} // namespace battlescene
