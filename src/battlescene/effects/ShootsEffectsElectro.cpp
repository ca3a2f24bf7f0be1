/*
 * Keeps one spark loop on each charged unit and removes it once the charge ends. A map local to
 * this file links each unit to its effect. create refuses a unit that is already listed, start
 * adds the entry, and leaveRegistry drops that entry only while it still points at this effect.
 * Each frame, update checks isFinished and either moves the effect onto the unit plus offset_ or
 * unschedules, deregisters and detaches it. onExit and the destructor deregister too, so an effect
 * that is detached or destroyed does not stay listed.
 */
#include "battlescene/effects/ShootsEffectsElectro.h"

#include "battle/units/Unit.h"
#include "battlescene/effects/FrameAnimation.h"
#include "engine/ActionsInterval.h"
#include "engine/Scheduler.h"

namespace battlescene {

namespace {
// A function-local static, so the map is built on first use; the fire effect keeps a separate map
// of the same type.
ShootsEffectsElectro::Registry& electroRegistry() {
    static ShootsEffectsElectro::Registry registry;
    return registry;
}

constexpr float kSparkLoop = 0.4f;
constexpr float kBigScale = 1.5f;
} // namespace

ShootsEffectsElectro* ShootsEffectsElectro::create(Unit* target) {
    // on() both limits a unit to one effect and finds the existing one, so a second create for the
    // same unit returns nullptr instead of stacking sparks.
    if (!target || on(target)) return nullptr;
    auto* effect = new ShootsEffectsElectro();
    effect->autorelease();
    effect->start(target, electroRegistry());
    const Unit::EffectAnchors& anchors = target->effectAnchors();
    effect->offset_ = anchors.electroPos;
    // The scale is set before setAppearance because "big" multiplies the current scale: an
    // electroScale of 2 ends at 3.
    effect->setScale(anchors.electroScale);
    // Any size other than "big" falls back to "small".
    effect->setAppearance(anchors.electroSize == "big" ? "big" : "small");
    // Placed at once so the effect does not show at the origin before its first update.
    effect->follow();
    return effect;
}

ShootsEffectsElectro* ShootsEffectsElectro::on(const Unit* target) {
    auto found = electroRegistry().find(target);
    return found != electroRegistry().end() ? found->second : nullptr;
}

ShootsEffectsElectro::~ShootsEffectsElectro() { leaveRegistry(); }

bool ShootsEffectsElectro::start(Unit* target, Registry& registry) {
    // emplace leaves an existing entry untouched and reports false; registry_ then stays null, so
    // leaveRegistry never touches the other effect's entry.
    if (!registry.emplace(target, this).second) return false;
    registry_ = &registry;
    initWithTexture(nullptr, engine::Rect(), false);
    target_ = target;
    setLocalZOrder(kZOrder);
    return true;
}

void ShootsEffectsElectro::leaveRegistry() {
    if (!registry_) return;
    auto found = registry_->find(target_.get());
    // Erases only its own entry; an entry held by another effect stays.
    if (found != registry_->end() && found->second == this) registry_->erase(found);
    registry_ = nullptr;
}

void ShootsEffectsElectro::setAppearance(const std::string& name) {
    loop(numberedFrames("effects::spark_", 1, 12, 4, ".png"), kSparkLoop);
    // Multiplies rather than sets, so the scale from the unit's anchors is kept.
    if (name == "big") setScale(getScaleX() * kBigScale);
}

void ShootsEffectsElectro::loop(const std::vector<std::string>& frames, float duration) {
    // Replaces any running loop, so a second call switches animations instead of running two; with
    // no frames nothing plays.
    stopAllActions();
    engine::Animation* animation = createFrameAnimation(frames, duration);
    if (!animation) return;
    setSpriteFrame(animation->getFrames().front().getSpriteFrame());
    runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
}

bool ShootsEffectsElectro::isFinished() const {
    const EffectRecord& effects = target_->effects();
    // The small margins keep float noise near 1 and 0 from deciding whether the effect ends.
    return !target_->isRunning() || target_->health() <= 0 || effects.electroResist > 1.01f ||
           effects.electro <= 0.001f;
}

void ShootsEffectsElectro::follow() { setPosition(target_->getPosition() + offset_); }

void ShootsEffectsElectro::update(float) {
    // Unschedules and deregisters before removeFromParent, and the return keeps follow from
    // running after removal.
    if (isFinished()) {
        unscheduleUpdate();
        leaveRegistry();
        removeFromParent();
        return;
    }
    follow();
}

void ShootsEffectsElectro::onExit() {
    leaveRegistry();
    engine::Sprite::onExit();
}

// Scheduled on entry: an effect that never joins the board never runs.
void ShootsEffectsElectro::onEnter() {
    // The hasUpdate check keeps an effect that enters again from being scheduled twice.
    if (!getScheduler()->hasUpdate(this)) scheduleUpdate();
    engine::Sprite::onEnter();
}

} // namespace battlescene
