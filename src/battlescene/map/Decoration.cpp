/*
 * Builds map decorations from map-file elements and handles taps on the interactive ones.
 * createFromElement reads the type's description, places the node and starts its optional action.
 * setProperty takes the "interactive", "scores" and "touches" properties, creating the touch
 * listener that onEnter registers once the node is in a scene. Each tap inside the bounding box
 * counts the touches down; the last one pays the gold, records the activation and removes the
 * decoration.
 */
#include "battlescene/map/Decoration.h"

#include "battle/board/GameReports.h"
#include "battle/economy/ScoreCounter.h"
#include "battlescene/GameLayer.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "ml/actions/ActionParser.h"
#include "ml/store/UserData.h"
#include "ml/store/ProgressKeys.h"
#include "ml/text/NumberText.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NumberAttributes.h"
#include "ml/xml/Values.h"

Decoration* Decoration::create() { return finishCreate(new Decoration()); }

Decoration* Decoration::createFromElement(const pugi::xml_node& element) {
    const std::string type = element.name();
    // The element's tag is the decoration type, so a tag "x" reads "ini/maps/animations/x.xml".
    const std::string path = "ini/maps/animations/" + type + ".xml";
    if (!descriptionExists(path)) {
        engine::log("decoration description not found [" + path + "]");
        return nullptr;
    }
    Decoration* decoration = create();
    if (!decoration) return nullptr;
    decoration->load(path);
    // Without a name attribute, the node is named after its type.
    const std::string name = element.attribute("name") ? element.attribute("name").value() : type;
    const engine::Vec2 at(xmlnumbers::real(element, "x", 0), xmlnumbers::real(element, "y", 0));
    const float z = xmlnumbers::real(element, "z", 0);
    decoration->setName(name);
    decoration->setPosition(at);
    decoration->setOrigin(at);
    // A non-zero z attribute sets the draw order, truncated toward zero (2.7 gives 2). Otherwise
    // the order is minus y, so lower decorations draw in front: y 100 gives -100 and y 300 gives
    // -300.
    decoration->setLocalZOrder(z != 0 ? static_cast<int>(z) : -static_cast<int>(at.y));
    // The action text is passed through the macros before it is parsed. An action that fails to
    // load leaves the decoration still.
    decoration->setActionString(element.attribute("action").value());
    if (!decoration->actionString().empty()) {
        if (auto action = xmlLoader::load_action(xmlLoader::macros::parse(decoration->actionString())))
            decoration->runAction(action.get());
    }
    return decoration;
}

bool Decoration::setProperty(const std::string& name, const std::string& value) {
    if (name == "interactive") {
        // Created only once, however often the property repeats. Touches are not swallowed, so the
        // map under the decoration still gets them, and a hidden decoration does not take the
        // touch.
        if (!listener_) {
            listener_ = engine::EventListenerTouchOneByOne::create();
            listener_->setSwallowTouches(false);
            listener_->onTouchBegan = [this](engine::Touch*, engine::Event*) { return isVisible(); };
            listener_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { tapped(touch->getLocation()); };
        }
        return true;
    }
    if (name == "scores") {
        scores_ = value.empty() ? 0 : numbertext::integer(value).value;
        return true;
    }
    if (name == "touches") {
        touches_ = value.empty() ? 0 : numbertext::integer(value).value;
        return true;
    }
    return NodeExt::setProperty(name, value);
}

void Decoration::onEnter() {
    Sprite::onEnter();
    // Registered here, when the node is in a scene. The check stops a second entry from adding the
    // listener twice.
    if (listener_ && !listener_->isRegistered())
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
}

void Decoration::tapped(const engine::Vec2& screenPoint) {
    if (!getParent()) return;
    const engine::Vec2 local = getParent()->convertToNodeSpace(screenPoint);
    if (!getBoundingBox().containsPoint(local)) return;
    // Touches of 3 run "touch" on the first two taps and pay on the third.
    --touches_;
    if (touches_ != 0) {
        runEvent("touch");
        return;
    }
    // The popup and the counter use the same reward figure as the gold.
    ScoreCounter::shared().add(ScoreCounter::kGold, scores_, false);
    if (GameLayer* layer = GameLayer::current()) layer->showScorePopup(scores_, screenPoint);
    UserData& store = UserData::shared();
    store.setInt(progress::kLumberjackCounter, store.getInt(progress::kLumberjackCounter, 0) + 1);
    battle::gameReports().tutorialEvent("decaration_activated");
    // The event runs while the node is still in the scene. The listener is removed before the node
    // so no further tap reaches it.
    runEvent("on_touches_zero");
    getEventDispatcher()->removeEventListener(listener_.get());
    removeFromParent();
}
