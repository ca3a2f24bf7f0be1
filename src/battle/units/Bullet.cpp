/*
 * Implements a projectile that flies each readyfire step either straight at a speed or along a
 * timed arc. It resolves its hit when it dies. init copies sector-damage settings from the shooter
 * and picks an aim point from the target's body-part parameter plus a random scatter. It fixes or
 * refreshes that aim point, then starts the bullet at its launch position. readyFireUpdate moves
 * the bullet and pushes kDie on arrival. onDeath then checks the distance to the aim, hits with
 * the shooter's kind and effects, optionally sticks into the target, and drops both references.
 */
#include "battle/units/Bullet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/common/BattleRandom.h"
#include "battle/units/BattleSeams.h"
#include "ml/xml/NumberAttributes.h"
#include "ml/xml/Properties.h"
#include "ml/xml/Values.h"

namespace {

// Ids continue upwards from 450; the names registered below map XML property names onto these ids,
// which setProperty then handles.
enum BulletProperty : int { kPropTrajectory = 450, kPropParabolicHeight, kPropParabolicDuration, kPropSteering, kPropBodyPart, kPropStuck };

void registerBulletProperties() {
    // The static initializer runs once, so the names are registered on the first Bullet
    // construction only.
    static const bool done = [] {
        xmlLoader::registerProperty("trajectory", kPropTrajectory);
        xmlLoader::registerProperty("parabolicheight", kPropParabolicHeight);
        xmlLoader::registerProperty("parabolicduration", kPropParabolicDuration);
        xmlLoader::registerProperty("steering", kPropSteering);
        xmlLoader::registerProperty("bodypart", kPropBodyPart);
        xmlLoader::registerProperty("stuck", kPropStuck);
        return true;
    }();
    (void)done;
}

constexpr float kDefaultArcHeight = 200;

// Negated atan2 in degrees; for example, a vector (0, 1) gives -90 and (1, 0) gives 0.
float degreesOf(const engine::Vec2& v) { return -std::atan2(v.y, v.x) * 180.0f / std::numbers::pi_v<float>; }

} // namespace

Bullet::Bullet() {
    isBullet_ = true;
    registerBulletProperties();
    // Arcs differ a little so a burst does not land as one.
    parabolicDuration_ = 1 + (battle::random01() * 2 - 1) * 0.4f;
}

Bullet* Bullet::create(const std::string& file, Unit* shooter, Unit* target, const engine::Vec2& start,
                       float rotation) {
    Bullet* bullet = new Bullet();
    // A failed init deletes the bullet and returns null instead of handing back a half-built
    // object.
    if (bullet->init(file, shooter, target, start, rotation)) {
        bullet->autorelease();
        return bullet;
    }
    delete bullet;
    return nullptr;
}

bool Bullet::init(const std::string& file, Unit* shooter, Unit* target, const engine::Vec2& start, float rotation) {
    if (!Unit::init("", file)) return false;
    shooter_ = shooter;
    target_ = target;
    if (shooter) {
        setDamageBySector(shooter->damageBySector());
        setSectorAngle(shooter->sectorAngle());
        setAllowedLayers(shooter->allowedLayers());
    }
    setKind(kBullet);

    // The offset comes from the target's parameter named by bodypart; a missing one aims at the
    // target's position.
    targetOffset_ = bodyPartOffset();
    if (target) {
        const auto& params = target->getParamCollection();
        auto scatter = params.find("random_bullet");
        if (scatter != params.end() && !scatter->second.empty()) {
            const engine::Vec2 s = xmlvalues::toPoint(scatter->second);
            // Scatter spans half of random_bullet each way; for example, a value of (20, 10) moves
            // the aim up to ±10 in x and ±5 in y.
            targetOffset_.x += (battle::random01() * 2 - 1) * s.x * 0.5f;
            targetOffset_.y += (battle::random01() * 2 - 1) * s.y * 0.5f;
        }
    }
    start_ = start;
    // targetPoint_ is still zero here, so this first call always fixes the aim point.
    refreshTargetPoint();
    // An arc with no height given rises 200 units at its peak.
    if (trajectory_ == kParabolic && parabolicHeight_ == 0) parabolicHeight_ = kDefaultArcHeight;
    elapsed_ = 0;
    setPosition(start);
    setRotation(rotation);
    updateZOrder(start.y);
    return true;
}

bool Bullet::setProperty(int id, const std::string& value) {
    switch (id) {
    case kPropTrajectory:
        if (value == "line") trajectory_ = kLine;
        else if (value == "parabolic") trajectory_ = kParabolic;
        // An unrecognized trajectory word leaves the trajectory unchanged but still counts as
        // handled.
        return true;
    case kPropParabolicHeight: parabolicHeight_ = xmlnumbers::realText(value, parabolicHeight_, "parabolicheight"); return true;
    case kPropParabolicDuration:
        parabolicDuration_ = xmlnumbers::realText(value, parabolicDuration_, "parabolicduration");
        return true;
    case kPropSteering: steering_ = xmlvalues::toBool(value); return true;
    case kPropBodyPart: bodyPart_ = value; return true;
    case kPropStuck: stuck_ = xmlvalues::toBool(value); return true;
    default: return Unit::setProperty(id, value);
    }
}

engine::Vec2 Bullet::bodyPartOffset() const {
    if (!target_) return {};
    const auto& params = target_->getParamCollection();
    auto it = params.find(bodyPart_);
    return it == params.end() ? engine::Vec2() : xmlvalues::toPoint(it->second);
}

void Bullet::refreshTargetPoint() {
    if (!target_) return;
    // A zero point counts as unset, so a non-steering bullet locks its first aim while a steering
    // one follows the target every step.
    if ((targetPoint_.x == 0 && targetPoint_.y == 0) || steering_)
        targetPoint_ = target_->getPosition() + targetOffset_;
}

void Bullet::readyFireUpdate(float dt) {
    if (!target_) return;
    // hold keeps the bullet alive through this update even if pushing kDie releases its other
    // references.
    engine::IntrusivePtr<Unit> hold(this);
    refreshTargetPoint();
    const engine::Vec2 old = getPosition();
    engine::Vec2 next = old;
    bool arrived = false;
    if (trajectory_ == kLine) {
        const engine::Vec2 d = targetPoint_ - old;
        if (radius() * radius() >= d.lengthSquared()) {
            next = targetPoint_;
            arrived = true;
        } else {
            // Covering the whole remaining distance lands on the point: a steering bullet
            // would otherwise chase a target that moves more than its radius per step forever.
            const float remaining = d.length();
            // For example, a speed of 300, dt of 0.1 and 20 units remaining give a step of 20,
            // which lands on the point.
            const float step = std::min(mover_.currentSpeed() * dt, remaining);
            next = old + d.normalized() * step;
            if (step >= remaining) {
                next = targetPoint_;
                arrived = true;
            }
        }
        setRotation(degreesOf(targetPoint_ - next));
    } else if (trajectory_ == kParabolic) {
        elapsed_ += dt;
        // k is the fraction of flight time, capped at 1; a zero duration lands at once.
        const float k = parabolicDuration_ > 0 ? std::min(elapsed_ / parabolicDuration_, 1.0f) : 1.0f;
        // Rise is 0 at k = 0 and k = 1 and peaks at k = 0.5; with a height of 200, k = 0.25 gives
        // (1 − 0.25)·200 = 150.
        const float rise = (1 - (2 * k - 1) * (2 * k - 1)) * parabolicHeight_;
        next = start_ + (targetPoint_ - start_) * k + engine::Vec2(0, rise);
        arrived = k >= 1;
        setRotation(degreesOf(next - old));
    }
    setPosition(next);
    updateZOrder(next.y);
    // Arrival only queues death; the hit itself is worked out in onDeath.
    if (arrived) pushEvent(kDie);
}

void Bullet::onDeath() {
    engine::IntrusivePtr<Unit> hold(this);
    // With no shooter, the bullet dies without hitting anything.
    if (!shooter_) return;
    float distance = 0;
    if (target_) {
        const engine::Vec2 aim = target_->getPosition() + bodyPartOffset();
        distance = getPosition().distance(aim);
    }
    effects_ = shooter_->effects();
    // Sector damage hits regardless of distance; otherwise the bullet must end within its radius
    // of the target's current aim point.
    const bool hit = (target_ && radius() > distance) || damageBySector();
    if (hit) {
        // Taking the shooter's kind makes the hit count as the shooter's own.
        setKind(shooter_->kind());
        if (target_ || damageBySector()) hitDirectly(target_.get());
        deathConsequences();
        if (stuck_ && target_) stickIntoTarget();
    }
    // Dropping both references keeps a dead bullet from holding its shooter or target alive.
    shooter_.reset();
    target_.reset();
}

void Bullet::stickIntoTarget() {
    // The bullet goes onto the target's bullet_node child when there is one, else onto the target
    // itself.
    engine::Node* holder = target_->getChildByName("bullet_node");
    if (!holder) holder = target_.get();
    // The world position is kept so the bullet stays where it was on screen after changing parent.
    const engine::Vec2 world = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
    engine::IntrusivePtr<Unit> hold(this);
    if (getParent()) removeFromParentAndCleanup(false);
    holder->addChild(this, -10);
    setPosition(holder->convertToNodeSpace(world));
}

void Bullet::reset() {
    Unit::reset();
    shooter_.reset();
    target_.reset();
}

void Bullet::addKill() {
    // Only credited while the shooter is still held; onDeath drops it once the hit is resolved.
    if (shooter_) shooter_->addKill();
}

void Bullet::addDamageDealt(float amount) {
    if (shooter_) shooter_->addDamageDealt(amount);
}
