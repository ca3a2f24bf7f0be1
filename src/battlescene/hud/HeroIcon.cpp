/*
 * A menu button that shows a hero's portrait with a health bar below it, dimmed and disabled while
 * the hero is in its death state. setHero moves the health listener to the new hero and refreshes
 * the icon at once. Each health report sets the bar's percentage and the dimmed or full look.
 * Selection first sends "onselect" or "ondeselect" to the hero, then changes the button's own
 * state.
 */
#include "battlescene/hud/HeroIcon.h"

#include <algorithm>

#include "battle/units/MachineUnit.h"
#include "battle/units/Unit.h"
#include "battlescene/hud/SceneImages.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

HeroIcon* HeroIcon::create(const std::string& prefix, const MenuCallback& activate) {
    auto* icon = new HeroIcon();
    // A failed init deletes the object directly, since it was never autoreleased.
    if (icon->initWithPrefix(prefix, activate)) {
        icon->autorelease();
        return icon;
    }
    delete icon;
    return nullptr;
}

// Removes the listener so the hero stops calling into an icon that is gone.
HeroIcon::~HeroIcon() {
    if (hero_) hero_->removeHealthListener(kHealthListener);
}

bool HeroIcon::initWithPrefix(const std::string& prefix, const MenuCallback& activate) {
    if (!initWithImages(battlescene::sceneImageName(prefix + "_1.png"), "", battlescene::sceneImageName(prefix + "_0.png"), "", "",
                        activate))
        return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    engine::Sprite* back = battlescene::createSceneSprite("hero_progressbar2.png");
    engine::Sprite* fill = battlescene::createSceneSprite("hero_progressbar1.png");
    // If either bar image is missing, bar_ and barHolder_ stay null; the icon still works,
    // healthChanged skips the bar and barPercentage reports 0.
    if (back && fill) {
        barHolder_ = engine::Node::create();
        back->setAnchorPoint({0, 0});
        barHolder_->addChild(back);
        fill->setAnchorPoint({0, 0});
        bar_ = engine::ProgressTimer::create(fill);
        bar_->setType(engine::ProgressTimer::Type::Bar);
        bar_->setMidpoint({0, 0.5f});
        bar_->setBarChangeRate({1, 0});
        bar_->setAnchorPoint({0, 0});
        // The fill sits inside the frame's rim.
        const engine::Size frame = back->getContentSize(), inner = fill->getContentSize();
        // Example: a 100x20 frame with a 90x12 fill puts the fill at (5, 4).
        bar_->setPosition({(frame.width - inner.width) / 2, (frame.height - inner.height) / 2});
        bar_->setPercentage(0);
        barHolder_->addChild(bar_.get(), 1);
        barHolder_->setContentSize(frame);
        barHolder_->setAnchorPoint({0.5f, 0});
        const engine::Size face = getNormalImage() ? getNormalImage()->getContentSize() : engine::Size();
        // Centred under the face and lowered by 0.7 of the frame's height: 14 units for a 20-high
        // frame.
        barHolder_->setPosition({0.5f * face.width, -0.7f * frame.height});
        addChild(barHolder_.get());
    }
    return true;
}

void HeroIcon::setHero(Unit* hero) {
    // Only one hero is watched at a time; the old listener is removed first, also when
    // setHero(nullptr) clears the icon.
    if (hero_) hero_->removeHealthListener(kHealthListener);
    hero_ = hero;
    if (!hero) return;
    // The callback checks the watch token first, so a report that arrives after the icon's token
    // has expired does nothing.
    hero->addHealthListener(kHealthListener, [this, watch = lifeToken().watch()](float health, float full) {
        if (!watch.expired()) healthChanged(health, full);
    });
    // Syncs at once instead of waiting for the next health change.
    healthChanged(hero->health(), hero->fullHealth());
}

void HeroIcon::healthChanged(float health, float fullHealth) {
    // The ratio is clamped to 0..1 and scaled: 30 of 120 gives 25. A full health of zero shows an
    // empty bar.
    if (bar_) bar_->setPercentage(fullHealth > 0 ? std::clamp(health / fullHealth, 0.0f, 1.0f) * 100 : 0);
    // Uses the death state, not the health number, so a hero at 0 health that is not yet in that
    // state stays enabled.
    const bool fallen = hero_ && hero_->isInState(MachineUnit::kDeath);
    setEnabled(!fallen);
    const uint8_t opacity = fallen ? 128 : 255;
    if (engine::Node* face = getNormalImage()) face->setOpacity(opacity);
    if (barHolder_) {
        barHolder_->setOpacity(opacity);
        for (const auto& child : barHolder_->getChildren()) child->setOpacity(opacity);
    }
}

float HeroIcon::barPercentage() const { return bar_ ? bar_->getPercentage() : 0; }

void HeroIcon::setSelected(bool selected) {
    // The hero hears of the change before the button updates; with no hero, only the button
    // changes.
    if (hero_) hero_->runEvent(selected ? "onselect" : "ondeselect");
    if (selected) this->selected();
    else unselected();
}
