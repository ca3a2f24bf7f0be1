/*
 * Builds the wave-start icon from three layers: a clickable button face at z 1, a radial progress
 * ring over it at z 2 and an arrow under it at z 0. update advances the countdown each frame and
 * fills the ring. Whichever comes first, a click or the end of the countdown, sets done_ and calls
 * its handler, so at most one handler runs per icon.
 */
#include "battlescene/WaveIcon.h"

#include "battlescene/SceneImages.h"
#include "engine/ActionsInterval.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "ml/widgets/mlMenuItem.h"

WaveIcon* WaveIcon::create(float duration, Handler onClick, Handler onTimeUp) {
    auto* icon = new WaveIcon();
    if (icon->initWith(duration, std::move(onClick), std::move(onTimeUp))) {
        icon->autorelease();
        return icon;
    }
    delete icon;
    return nullptr;
}

bool WaveIcon::initWith(float duration, Handler onClick, Handler onTimeUp) {
    if (!Node::init()) return false;
    duration_ = duration;
    onClick_ = std::move(onClick);
    onTimeUp_ = std::move(onTimeUp);
    const std::string face = battlescene::sceneImageName("wave_direction1.png");
    mlMenuItem* button = mlMenuItem::create(face, face, "", "", "", [this](engine::Ref*) { click(); });
    button->setName("button");
    engine::Menu* menu = engine::Menu::createWithItem(button);
    menu->setName("menu");
    menu->setPosition(engine::Vec2());
    addChild(menu, 1);
    if (engine::Sprite* ring = battlescene::createSceneSprite("wave_direction3.png")) {
        ring_ = engine::ProgressTimer::create(ring);
        ring_->setType(engine::ProgressTimer::Type::Radial);
        ring_->setName("ring");
        // With no countdown the ring starts full, since update never advances it.
        ring_->setPercentage(duration_ > 0 ? 0 : 100);
        addChild(ring_.get(), 2);
    }
    if (engine::Sprite* arrow = battlescene::createSceneSprite("wave_direction2.png")) {
        arrow->setName("arrow");
        addChild(arrow, 0);
    }
    return true;
}

void WaveIcon::onEnter() {
    Node::onEnter();
    scheduleUpdate();
    setScale(0);
    runAction(engine::ScaleTo::create(0.3f, 1.0f));
}

void WaveIcon::click() {
    // done_ is shared with update: once a click or time-up has happened, later clicks do nothing.
    if (done_) return;
    done_ = true;
    if (onClick_) onClick_(this);
}

void WaveIcon::update(float dt) {
    if (done_ || duration_ <= 0) return;
    elapsed_ += dt;
    // Example: duration 20 and elapsed 5 give 25 percent; the min caps the overshoot of the last
    // frame.
    if (ring_) ring_->setPercentage(std::min(100.0f, elapsed_ / duration_ * 100));
    if (elapsed_ >= duration_) {
        done_ = true;
        if (onTimeUp_) onTimeUp_(this);
    }
}
