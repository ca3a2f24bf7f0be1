/*
 * Drives the marker of a pending wave. initWith builds a pulsing button, an arrow on a holder node
 * that rocks 10 px, and a radial ring that fills over the delay and then clicks by itself. Once
 * the icon has entered, update runs every frame: it moves the icon to the route start, converted
 * from the scroller's space and clamped inside the screen margins. It also turns the holder toward
 * the true point, shows the icon once elapsed passes the threshold, and advances elapsed. click
 * reports elapsed and duration to the callback once.
 */
#include "battlescene/hud/WaveIcon.h"

#include <algorithm>
#include <cmath>

#include "battlescene/GameLayer.h"
#include "battlescene/hud/SceneImages.h"
#include "engine/ActionsEase.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "ml/widgets/mlMenuItem.h"

using engine::Vec2;

// Returns nullptr when initWith fails, for example when one of the sprites or the button face is
// missing.
WaveIcon* WaveIcon::create(const Vec2& routeStart, Callback callback, float delay, float cooldown) {
    auto* icon = new WaveIcon();
    if (icon->initWithArray({}) && icon->initWith(routeStart, std::move(callback), delay, cooldown)) {
        icon->autorelease();
        return icon;
    }
    delete icon;
    return nullptr;
}

bool WaveIcon::initWith(const Vec2& routeStart, Callback callback, float delay, float cooldown) {
    setPosition(Vec2());
    routeStart_ = routeStart;
    callback_ = std::move(callback);
    duration_ = delay;
    // For example, delay 30 and cooldown 20 give a threshold of 20, so the icon stays hidden for
    // the first 20 s.
    showThreshold_ = std::min(delay, cooldown);
    elapsed_ = 0;

    engine::Sprite* arrow = battlescene::createSceneSprite("wave_direction2.png");
    engine::Sprite* ringImage = battlescene::createSceneSprite("wave_direction3.png");
    if (!arrow || !ringImage) return false;
    const std::string face = battlescene::sceneImageName("wave_direction1.png");
    mlMenuItem* button = mlMenuItem::create(face, "", "", "", "", [this](engine::Ref*) { click(); });
    // A button with zero width also fails init.
    if (!button || button->getContentSize().width <= 0) return false;
    button->setName("icon");
    button->setPosition(Vec2());
    addChild(button);

    const engine::Size size = button->getContentSize();
    arrowHolder_ = engine::Node::create();
    arrowHolder_->setName("arrow");
    arrowHolder_->setPosition(Vec2(size.width / 2, size.height / 2));
    // The holder sits at the button's centre at z -1, behind the face. The arrow is set 35 px off
    // centre, so turning the holder swings it around the button.
    button->addChild(arrowHolder_.get(), -1);
    arrow->setPosition(Vec2(35, 0));
    arrowHolder_->addChild(arrow);
    ring_ = engine::ProgressTimer::create(ringImage);
    ring_->setName("ring");
    ring_->setType(engine::ProgressTimer::Type::Radial);
    arrowHolder_->addChild(ring_.get(), 1);

    auto* there = engine::EaseInOut::create(engine::MoveBy::create(0.5f, Vec2(10, 0)), 2);
    auto* back = engine::EaseInOut::create(engine::MoveBy::create(0.5f, Vec2(-10, 0)), 2);
    arrow->runAction(engine::RepeatForever::create(engine::Sequence::create(there, back)));
    auto* grow = engine::EaseInOut::create(engine::ScaleTo::create(0.5f, 1.05f), 2);
    auto* shrink = engine::EaseInOut::create(engine::ScaleTo::create(0.5f, 1.0f), 2);
    button->runAction(engine::RepeatForever::create(engine::Sequence::create(grow, shrink)));

    // With no delay the ring is full at once and never clicks by itself; otherwise it fills from 0
    // to 100 over duration_ and then calls click.
    if (duration_ <= 0) {
        ring_->setPercentage(100);
    } else {
        ring_->setPercentage(0);
        ring_->runAction(engine::Sequence::create(engine::ProgressFromTo::create(duration_, 0, 100),
                                                  engine::CallFunc::create([this] { click(); })));
    }
    // The icon stays hidden until update finds elapsed past showThreshold_.
    setVisible(false);
    return true;
}

void WaveIcon::onEnter() {
    Menu::onEnter();
    // Scheduling starts on enter, so elapsed and position do not change before the icon is in the
    // scene.
    scheduleUpdate();
}

// Only raises elapsed: an icon already past its threshold keeps its time.
void WaveIcon::reveal() { elapsed_ = std::max(elapsed_, showThreshold_); }

void WaveIcon::click() {
    // Both the full ring and a tap call this method; only the first call reaches the callback.
    if (done_) return;
    done_ = true;
    if (callback_) callback_(this, elapsed_, duration_);
}

Vec2 WaveIcon::screenPoint() const {
    GameLayer* layer = GameLayer::current();
    // Without a game layer, a scroller or a parent, routeStart_ is used as it is.
    if (!layer || !layer->scroller() || !getParent()) return routeStart_;
    // routeStart_ is in the scroller's space; going through world space into the parent's space
    // makes the icon follow the map as it scrolls.
    return getParent()->convertToNodeSpace(layer->scroller()->convertToWorldSpace(routeStart_));
}

void WaveIcon::update(float dt) {
    const Vec2 truePoint = screenPoint();
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    // Each axis is clamped to [edge, size-edge]. The max keeps the upper bound from falling below
    // the lower one on screens smaller than twice the edge. For a width of 1024, x stays in [150,
    // 874].
    const Vec2 clamped(std::clamp(truePoint.x, kEdgeX, std::max(kEdgeX, screen.width - kEdgeX)),
                       std::clamp(truePoint.y, kEdgeY, std::max(kEdgeY, screen.height - kEdgeY)));
    setPosition(clamped);
    const Vec2 d = truePoint - clamped;
    // The arrow's angle comes from the offset between the true point and the clamped one. A true x
    // of 1200 with width 1024 gives d = (326, 0) and 0 degrees; d = (0, 50) gives -90. No offset
    // gives 0.
    const float degrees = (d.x == 0 && d.y == 0) ? 0.0f : -std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
    if (arrowHolder_) arrowHolder_->setRotation(degrees);
    // Visibility is decided before this frame's dt is added to elapsed.
    setVisible(elapsed_ > showThreshold_);
    elapsed_ += dt;
}
