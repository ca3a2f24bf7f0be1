#pragma once
// A projectile: flies on a line or an arc towards a point on its target, and
// on impact hits with the shooter's damage and effects of that moment. It
// flies in its machine's "readyfire" state and hits on entering "death".
#include <string>

#include "battle/units/Unit.h"

class Bullet : public Unit {
public:
    enum Trajectory { kLine = 0, kParabolic = 1 };

    // Loads the bullet file and aims at the target; null when the file cannot be loaded.
    static Bullet* create(const std::string& file, Unit* shooter, Unit* target, const engine::Vec2& start,
                          float rotation);
    bool init(const std::string& file, Unit* shooter, Unit* target, const engine::Vec2& start, float rotation);

    void reset() override;
    // The kill belongs to the shooter.
    void addKill() override;
    void addDamageDealt(float amount) override;
    bool setProperty(int id, const std::string& value) override;
    using Unit::setProperty;

    Unit* shooter() const { return shooter_.get(); }
    Unit* bulletTarget() const { return target_.get(); }
    int trajectory() const { return trajectory_; }
    bool steering() const { return steering_; }
    bool stuck() const { return stuck_; }
    float parabolicHeight() const { return parabolicHeight_; }
    float parabolicDuration() const { return parabolicDuration_; }
    void setParabolicDuration(float seconds) { parabolicDuration_ = seconds; }
    const engine::Vec2& targetPoint() const { return targetPoint_; }
    const engine::Vec2& targetOffset() const { return targetOffset_; }

protected:
    Bullet();
    using Unit::init;

    void readyFireUpdate(float dt) override;
    void onDeath() override;

private:
    void refreshTargetPoint();
    engine::Vec2 bodyPartOffset() const;
    void stickIntoTarget();

    engine::IntrusivePtr<Unit> shooter_, target_;
    engine::Vec2 start_, targetOffset_, targetPoint_;
    int trajectory_ = kLine;
    bool steering_ = false, stuck_ = false;
    std::string bodyPart_;
    float parabolicHeight_ = 0, parabolicDuration_ = 1, elapsed_ = 0;
};
