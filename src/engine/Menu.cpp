/*
 * Builds a menu layer centred on the window, with the items as children in array order. A
 * swallowing one-by-one touch listener is routed to the four onTouch handlers. pressed_ and
 * highlighted_ carry a single press from began to ended or cancelled. releasePressed clears them
 * and unselects the item; it also runs on exit and when the pressed item is removed, so no item is
 * left selected. getItemForLocation does the hit test for every handler, and the align methods lay
 * the children out around the menu's origin.
 */
#include "engine/Menu.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Touch.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) { delete menu; return nullptr; }
    menu->autorelease();
    return menu;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    int z = 0;
    // Each item's z is its array index, so later items are in front and are hit-tested first.
    for (MenuItem* item : items) addChild(item, z++);

    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    return true;
}

void Menu::onEnter() {
    // Registered on entry: a cleanup (removal from the tree) drops the registration.
    if (!listener_->isRegistered()) getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    Layer::onEnter();
}

void Menu::onExit() {
    // A touch still down when the menu leaves the screen must not leave an item pressed.
    releasePressed();
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    if (child && child == pressed_.get()) releasePressed();
    Layer::removeChild(child, cleanup);
}

void Menu::releasePressed() {
    // unselected is sent only while highlighted_, because a finger that moved off the item has
    // already triggered unselected in onTouchMoved.
    if (pressed_ && highlighted_) pressed_->unselected();
    pressed_ = nullptr;
    highlighted_ = false;
}

bool Menu::isShownOnScreen() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

MenuItem* Menu::getItemForLocation(const Vec2& worldLocation) {
    Vec2 local = convertToNodeSpace(worldLocation);
    // Sorting first puts children_ in draw order. Without it, a reorder since the last visit could
    // make the reverse walk pick an item that is drawn underneath another.
    sortAllChildren();
    // Front-most (drawn last) first.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // One press at a time. While pressed_ is set, a second finger is refused and so not swallowed.
    // Touches are also refused while the menu or any ancestor is hidden.
    if (!enabled_ || pressed_ || !isShownOnScreen()) return false;
    MenuItem* item = getItemForLocation(touch->getLocation());
    if (!item) return false;
    pressed_ = item;
    highlighted_ = true;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!pressed_) return;
    bool over = getItemForLocation(touch->getLocation()) == pressed_.get();
    // Selection messages are sent only when over changes. Leaving and coming back sends one
    // unselected and one selected, not one per move.
    if (over == highlighted_) return;
    highlighted_ = over;
    if (over) pressed_->selected();
    else pressed_->unselected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!pressed_) return;
    // The local reference keeps the item alive after releasePressed clears pressed_. State is
    // cleared before activate, so a callback that removes the item or the menu finds no press
    // left.
    IntrusivePtr<MenuItem> item = pressed_;
    bool over = getItemForLocation(touch->getLocation()) == item.get();
    releasePressed();
    if (over) item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) { releasePressed(); }

void Menu::alignItemsVerticallyWithPadding(float padding) {
    sortAllChildren();
    float height = -padding;
    // The starting -padding drops the gap after the last item. Example: two items 20 high with
    // padding 5 give height -5 + 25 + 25 = 45, so y starts at 22.5. The items get y = 12.5 and
    // then -2.5 - 10 = -12.5.
    for (auto& child : children_) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (auto& child : children_) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    sortAllChildren();
    float width = -padding;
    for (auto& child : children_) width += child->getContentSize().width * child->getScaleX() + padding;
    // Same arithmetic as the vertical case, but x runs from -width/2 upward, so the first item is
    // the leftmost.
    float x = -width / 2;
    for (auto& child : children_) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

} // namespace engine
