/*
 * Routes battle touches and keys to the layer. touchesBegan records the unit each touch began on.
 * touchesEnded first uses a pending bonus item, then turns a short tap into a unit touch or a
 * place selection, and clears the records. Both touch listeners feed these same handlers, and
 * listenTo removes both before registering one. The keyboard listener is registered once in create
 * and only toggled after that. Keys set the time scale and run level shortcuts.
 */
#include "battlescene/BattleInput.h"

#include <algorithm>

#include "battle/economy/ScoreCounter.h"
#include "battle/units/Unit.h"
#include "battlescene/GameLayer.h"
#include "battlescene/HeroCommand.h"
#include "battlescene/PlaceSelection.h"
#include "battlescene/hud/SceneImages.h"
#include "battlescene/menus/MenuDig.h"
#include "battlescene/menus/MenuTower.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "ml/text/NumberText.h"

using engine::Vec2;

namespace battlescene {

BattleInput::BattleInput(GameLayer& layer) : layer_(layer) {}

// Listeners are removed only if create made them.
BattleInput::~BattleInput() {
    engine::EventDispatcher* dispatcher = layer_.getEventDispatcher();
    if (touchListener_) dispatcher->removeEventListener(touchListener_.get());
    if (heroTouchListener_) dispatcher->removeEventListener(heroTouchListener_.get());
    if (keyListener_) dispatcher->removeEventListener(keyListener_.get());
}

void BattleInput::create() {
    touchListener_ = engine::EventListenerTouchAllAtOnce::create();
    touchListener_->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event*) { touchesBegan(t); };
    touchListener_->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event*) { touchesMoved(t); };
    touchListener_->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event*) { touchesEnded(t); };
    touchListener_->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t, engine::Event*) { touchesEnded(t); };
    heroTouchListener_ = engine::EventListenerTouchOneByOne::create();
    heroTouchListener_->setSwallowTouches(false);  // the viewport still pans
    heroTouchListener_->onTouchBegan = [this](engine::Touch* t, engine::Event*) { touchesBegan({t}); return true; };
    heroTouchListener_->onTouchMoved = [this](engine::Touch* t, engine::Event*) { touchesMoved({t}); };
    heroTouchListener_->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
        // Holds a reference to the touch while both the general handler and the hero's handler
        // run.
        engine::IntrusivePtr<engine::Touch> hold(t);
        touchesEnded({t});
        // The hero gets the end after the general handling; the flag is false for an ended touch
        // and true for a cancelled one.
        layer_.hero().touchEnded(t, false);
    };
    heroTouchListener_->onTouchCancelled = [this](engine::Touch* t, engine::Event*) {
        engine::IntrusivePtr<engine::Touch> hold(t);
        touchesEnded({t});
        layer_.hero().touchEnded(t, true);
    };
    keyListener_ = engine::EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](engine::KeyCode key, engine::Event*) { onKeyReleased(key); };
    // Registered disabled; setKeysEnabled turns it on when the layer enters.
    keyListener_->setEnabled(false);
    layer_.getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener_.get(), &layer_);
}

// Map points are in the objects node's space, where units are placed.
Vec2 BattleInput::toMap(const Vec2& world) const { return layer_.objects()->convertToNodeSpace(world); }

// --- touches ----------------------------------------------------------------------

Unit* BattleInput::unitAt(const Vec2& point) const {
    Unit* best = nullptr;
    // Starts above any pick radius, so the first unit within its radius replaces it.
    float bestDistance = 4194304;
    for (const auto& child : layer_.objects()->getChildren()) {
        auto* unit = dynamic_cast<Unit*>(child.get());
        if (!unit) continue;
        float radius = kUnitPickRadius;
        const auto& params = unit->getParamCollection();
        // A unit's "menutowerradiusactivete" parameter replaces the 50 radius. Distance is
        // measured from the position raised by heightOffset. With two units at 30 and 40, both
        // inside 50, the one at 30 wins.
        if (auto it = params.find("menutowerradiusactivete"); it != params.end()) radius = numbertext::real(it->second).value;
        const float distance = (unit->getPosition() + Vec2(0, unit->heightOffset())).distance(point);
        if (distance < radius && distance < bestDistance) {
            bestDistance = distance;
            best = unit;
        }
    }
    return best;
}

void BattleInput::touchesBegan(const std::vector<engine::Touch*>& touches) {
    if (!layer_.isInputEnabled()) return;
    // Counts begin calls, not touches: a batch of three touches adds one.
    ++activeTouches_;
    for (engine::Touch* touch : touches)
        if (Unit* unit = unitAt(toMap(touch->getLocation()))) touchRecords_[touch->getId()] = unit;
}

void BattleInput::touchesMoved(const std::vector<engine::Touch*>&) {
    // The viewport pans and zooms on its own listener.
}

void BattleInput::touchesEnded(const std::vector<engine::Touch*>& touches) {
    // An end with no counted begin is ignored, such as a touch that began while input was off.
    if (!layer_.isInputEnabled() || activeTouches_ == 0) return;
    // After a drag or zoom the pending item is dropped and no tap is handled.
    if (layer_.scroller()->isMoved()) {
        pendingItem_.reset();
    } else {
        // The pending item is tried at its own map point before the tap itself is handled.
        usePendingBonusItem();
        for (engine::Touch* touch : touches) {
            const Vec2 location = toMap(touch->getLocation());
            const Vec2 start = toMap(touch->getStartLocation());
            Unit* unit = unitAt(location);
            // A tap moves less than 50 map units. It touches a unit only if the touch began and
            // ended on that same unit.
            if (location.distance(start) < kTapDistance) {
                auto recorded = touchRecords_.find(touch->getId());
                if (unit && recorded != touchRecords_.end() && recorded->second.get() == unit) {
                    layer_.onUnitTouched(unit);
                } else {
                    layer_.menuTower()->close();
                    showTapMark(touch->getLocation());
                }
                layer_.menuDig()->close();
                // Every tap closes the dig menu and selects the place under it, even a tap on a
                // unit.
                layer_.selectPlace(location);
            }
            // Any end with nothing under it, tap or slide, clears the selected unit.
            if (!unit) layer_.selection().forgetSelectedUnit();
        }
    }
    // Records are cleared even when input was disabled in the meantime.
    for (engine::Touch* touch : touches) touchRecords_.erase(touch->getId());
    activeTouches_ = std::max(0, activeTouches_ - 1);
}

void BattleInput::showTapMark(const Vec2& screenPoint) {
    engine::Sprite* mark = createSceneSprite("empty_touch.png");
    if (!mark) return;
    mark->setPosition(layer_.convertToNodeSpace(screenPoint));
    mark->setScale(0);
    layer_.addChild(mark, GameLayer::kInterfaceZ);
    // The mark grows from 0 to full size over 0.5 s while fading to opacity 128, then removes
    // itself.
    mark->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.0f), engine::RemoveSelf::create()));
    mark->runAction(engine::FadeTo::create(0.5f, 128));
}

void BattleInput::offerBonusItem(const std::string& itemName, const Vec2& mapPoint,
                                 std::function<void(const std::string&)> used) {
    // A new offer replaces any earlier one.
    pendingItem_ = PendingItem{itemName, mapPoint, std::move(used)};
}

void BattleInput::usePendingBonusItem() {
    if (!pendingItem_) return;
    // The item is taken out before use, so a `used` callback that offers a new item keeps it. The
    // callback runs only when the board accepts the drop.
    PendingItem item = std::move(*pendingItem_);
    pendingItem_.reset();
    if (layer_.board().useBonusItem(item.position, item.name) && item.used) item.used(item.name);
}

// --- listeners ----------------------------------------------------------------------

void BattleInput::listenNormally() { listenTo(touchListener_.get()); }

void BattleInput::listenForHero() { listenTo(heroTouchListener_.get()); }

bool BattleInput::isListening() const {
    return touchListener_->isRegistered() || heroTouchListener_->isRegistered();
}

void BattleInput::listenTo(engine::EventListener* listener) {
    // Removing both first keeps just one listener registered and never adds this one twice.
    stopListening();
    layer_.getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, &layer_);
    listener->setEnabled(true);
}

void BattleInput::stopListening() {
    for (engine::EventListener* listener : {static_cast<engine::EventListener*>(touchListener_.get()),
                                            static_cast<engine::EventListener*>(heroTouchListener_.get())}) {
        listener->setEnabled(false);
        if (listener->isRegistered()) layer_.getEventDispatcher()->removeEventListener(listener);
    }
}

// --- keys ---------------------------------------------------------------------------

void BattleInput::setKeysEnabled(bool enabled) { keyListener_->setEnabled(enabled); }

void BattleInput::onKeyReleased(engine::KeyCode key) {
    using engine::KeyCode;
    ScoreCounter& counter = ScoreCounter::shared();
    const int code = static_cast<int>(key);
    if (key == KeyCode::Escape) {
        layer_.openPause();
        return;
    }
    if (code >= static_cast<int>(KeyCode::Num0) && code <= static_cast<int>(KeyCode::Num9)) {
        // The layer only stores and shows the digit as the scale: Num5 gives 5, Num0 gives 0. The
        // director gets the value below.
        layer_.setTimeScale(static_cast<float>(code - static_cast<int>(KeyCode::Num0)));
    } else {
        switch (key) {
            case KeyCode::F1: layer_.board().finishLevel(); break;
            case KeyCode::F2:
                // F2 adds the difference that leaves one life (20 lives: add -19), then ends the
                // level.
                counter.add(ScoreCounter::kLives, 1 - counter.amount(ScoreCounter::kLives), false);
                layer_.board().finishLevel();
                break;
            case KeyCode::F9: layer_.setTimeScale(99); break;
            case KeyCode::F11: counter.add(ScoreCounter::kGold, 999, true); break;
            case KeyCode::F12: counter.add(ScoreCounter::kPersistentGold, 999, true); break;
            default: break;
        }
    }
    // Every key except Escape, A and L pushes the layer's scale to the director, including keys
    // with no action.
    if (key != KeyCode::A && key != KeyCode::L) engine::Director::getInstance()->setTimeScale(layer_.timeScale());
}

} // namespace battlescene
