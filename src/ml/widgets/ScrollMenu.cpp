/*
 * Runs a clipped grid menu driven by touch. init sizes the menu and its clip rectangle to the
 * window and creates a swallowing one-by-one touch listener, registered on each entry. A touch
 * that begins on an enabled, visible item presses and highlights it; travelling past
 * kDragThreshold turns the touch into a drag that shifts scrollOffset_ and moves the container's
 * children by the same amount, and ending the drag snaps the offset to whole cells. Releasing over
 * the still-pressed item activates it. align places items on gridSize_ cells, adding the current
 * offset, and sets the content size that clampOffset takes as the scroll range.
 */
#include "ml/widgets/ScrollMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/ActionsEase.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "ml/widgets/mlMenuItem.h"

using engine::IntrusivePtr;
using engine::MenuItem;
using engine::Node;
using engine::Touch;
using engine::Vec2;

namespace {
// Strictly inside: a touch on the shared edge of two cells presses neither.
bool strictlyContains(const engine::Rect& rect, const Vec2& p) {
    return p.x > rect.getMinX() && p.x < rect.getMaxX() && p.y > rect.getMinY() && p.y < rect.getMaxY();
}

// A hidden node or any hidden ancestor makes the node unseen; a null node counts as seen.
bool visibleUpToRoot(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// The whole cell nearest to an offset on the scrolled side; halves go away from zero.
float snapToCell(float offset, float cell) { return -std::trunc(0.5f - offset / cell) * cell; }
}

ScrollMenu* ScrollMenu::create() { return finishCreate(new ScrollMenu()); }

bool ScrollMenu::init() {
    // The base setup creates the clipping container, so children added after it go there.
    if (!Scissor::init()) return false;
    const engine::Size design = engine::Director::getInstance()->getWinSize();
    setContentSize(design);
    // The clip rectangle starts at the menu's origin and covers the whole window until changed.
    setScissorRect(engine::Rect(Vec2(), design));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    // Created here but registered in onEnter.
    listener_ = engine::EventListenerTouchOneByOne::create();
    // Touches this listener claims are not passed on to listeners below it.
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    return true;
}

void ScrollMenu::onEnter() {
    // Registered on entry: a cleanup (removal from the tree) drops the registration.
    if (!listener_->isRegistered()) getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(), this);
    Scissor::onEnter();
}

void ScrollMenu::onExit() {
    // A finger still down when the menu leaves must not leave an item pressed.
    releasePressed();
    // A leftover drag flag would make onTouchBegan refuse every later touch.
    dragging_ = false;
    Scissor::onExit();
}

// --- items ------------------------------------------------------------------------

mlMenuItem* ScrollMenu::addItem(const std::string& normalImage, const std::string& selectedImage,
                                const std::string& disabledImage, const std::string& font, const std::string& text,
                                const MenuCallback& callback) {
    // A failed create returns null and adds nothing, because addItem ignores null.
    mlMenuItem* item = mlMenuItem::create(normalImage, selectedImage, disabledImage, font, text, callback);
    addItem(item);
    return item;
}

void ScrollMenu::addItem(MenuItem* item) {
    if (!item) return;
    // The list order is the grid order for align and, read backwards, the hit-test order.
    items_.emplace_back(item);
    // An item that already has a parent stays there; otherwise the Scissor addChild puts it into
    // the clipped container while redirecting.
    if (!item->getParent()) addChild(item);
}

void ScrollMenu::removeAllItems() {
    // Done before removal so no item is left highlighted.
    releasePressed();
    for (auto& item : items_) item->removeFromParent();
    items_.clear();
    // scrollOffset_ is kept, so the next align still adds it.
    setContentSize(engine::Size());
}

MenuItem* ScrollMenu::getItemByName(const std::string& name) const {
    // The first item with the name wins.
    for (auto& item : items_)
        if (item->getName() == name) return item.get();
    return nullptr;
}

void ScrollMenu::align(int columns) {
    columns_ = columns;
    const float cellWidth = gridSize_.width, cellHeight = gridSize_.height;
    // With only one side zero, the items still get laid out, stacked on that axis.
    if (cellWidth == 0 && cellHeight == 0) return;
    // Zero columns would divide by zero: one column is the nearest sensible layout.
    const int cols = std::max(columns, 1);
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        MenuItem* item = items_[i].get();
        const int index = static_cast<int>(i);
        // Cells 100 by -80, three columns, index 4: column 1 and row 1 give (150, -120) before the
        // offsets.
        Vec2 position(static_cast<float>(index % cols) * cellWidth + cellWidth / 2,
                      static_cast<float>(index / cols) * cellHeight + cellHeight / 2);
        // Adding the offset keeps newly placed items in step with the current scroll.
        position += scrollOffset_ + alignStartPosition_;
        item->setPosition(position);
        const Vec2& anchor = item->getAnchorPoint();
        const engine::Size& size = item->getContentSize();
        // Bounds start at zero, so the origin is always inside the measured box; an 80-wide item
        // anchored at 0.5 at x 150 reaches 190.
        maxX = std::max(maxX, position.x + anchor.x * size.width);
        maxY = std::max(maxY, position.y + anchor.y * size.height);
        minX = std::min(minX, position.x - anchor.x * size.width);
        minY = std::min(minY, position.y - anchor.y * size.height);
    }
    setContentSize(engine::Size(std::abs(maxX - minX), std::abs(maxY - minY)));
}

// --- scrolling ----------------------------------------------------------------------

Vec2 ScrollMenu::clampOffset(Vec2 offset) const {
    const engine::Size& clip = getScissorRect().size;
    const engine::Size& content = getContentSize();
    // The sign of the cell size on the scrolled axis (or 1 when neither axis scrolls) picks the
    // range.
    const float direction = allowScrollByY_ ? gridSize_.height : allowScrollByX_ ? gridSize_.width : 1.0f;
    if (direction >= 0) {
        // The content lies over the clip area: the offset runs from (clip - content) up to 0.
        offset.x = std::min(std::max(offset.x, clip.width - content.width), 0.0f);
        offset.y = std::min(std::max(offset.y, clip.height - content.height), 0.0f);
    } else {
        // Rows laid out downwards scroll up into view.
        offset.y = std::max(std::min(offset.y, content.height - clip.height), 0.0f);
        offset.x = std::max(std::min(offset.x, clip.width - content.width), 0.0f);
    }
    return offset;
}

void ScrollMenu::moveChildren(const Vec2& change, bool animated) {
    // A zero change starts no actions.
    if (change == Vec2()) return;
    // A copy of the child list, so children added or removed by the moves do not disturb the loop.
    auto children = getContainer()->getChildren();
    for (auto& child : children) {
        const Vec2 target = child->getPosition() + change;
        // Only running children are eased there; the others jump to the target at once.
        if (animated && child->isRunning())
            child->runAction(engine::EaseBackOut::create(engine::MoveTo::create(kSnapDuration, target)));
        else
            child->setPosition(target);
    }
}

void ScrollMenu::scrollByRows(int rows) {
    if (!allowScrollByY_) return;
    const Vec2 old = scrollOffset_;
    Vec2 offset = old;
    // Two rows of height 100 add 200 to y; the children move only by what survives the clamp.
    offset.y += static_cast<float>(rows) * gridSize_.height;
    scrollOffset_ = clampOffset(offset);
    moveChildren(scrollOffset_ - old, true);
}

void ScrollMenu::finishDrag(Touch* touch) {
    const Vec2 old = scrollOffset_;
    // While frozen the change is zero, so nothing moves, but the end hook still runs.
    if (!scrollFreeze_) {
        const engine::Size& clip = getScissorRect().size;
        const engine::Size& content = getContentSize();
        Vec2 offset = old;
        // An offset resting on the far edge stays there: snapping would pull the last cell out of view.
        if (allowScrollByX_ && gridSize_.width != 0 && offset.x != clip.width - content.width)
            offset.x = snapToCell(offset.x, gridSize_.width);
        // The edge clampOffset stops at for this sign of cell height.
        const float farY = gridSize_.height < 0 ? content.height - clip.height : clip.height - content.height;
        // Snapping with cell 100: -130 gives -100, -150 and -160 give -200; with cell -100, 130
        // gives 100.
        if (allowScrollByY_ && gridSize_.height != 0 && offset.y != farY)
            offset.y = snapToCell(offset.y, gridSize_.height);
        // Clamped again because a snap can step past either end of the range.
        scrollOffset_ = clampOffset(offset);
    }
    const Vec2 change = scrollOffset_ - old;
    moveChildren(change, true);
    onDragEnd(touch, change);
    // Cleared after the hook, so onDragEnd still sees isDragging() as true.
    dragging_ = false;
}

void ScrollMenu::onDragStart(Touch*, const Vec2&) {}
void ScrollMenu::onDragMove(Touch*, const Vec2&) {}
void ScrollMenu::onDragEnd(Touch*, const Vec2&) {}

// --- touches ----------------------------------------------------------------------

bool ScrollMenu::isShownOnScreen() const { return visibleUpToRoot(this); }

// The container space is where the items' rects are measured.
Vec2 ScrollMenu::toContainerSpace(const Vec2& world) const { return getContainer()->convertToNodeSpace(world); }

MenuItem* ScrollMenu::itemAt(const Vec2& local) const {
    // Searched backwards, so of two overlapping items the later added one is hit.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        MenuItem* item = it->get();
        if (!item->isEnabled() || !visibleUpToRoot(item)) continue;
        if (strictlyContains(item->rect(), local)) return item;
    }
    return nullptr;
}

void ScrollMenu::releasePressed() {
    // A pressed item the finger has left is no longer highlighted and was already unselected.
    if (highlighted_) highlighted_->unselected();
    pressed_ = nullptr;
    highlighted_ = nullptr;
}

bool ScrollMenu::onTouchBegan(Touch* touch, engine::Event*) {
    // A second finger is refused while one item is pressed or a drag runs; refusing means the
    // touch is not claimed.
    if (!enabled_ || pressed_ || dragging_ || !isShownOnScreen()) return false;
    const Vec2 local = toContainerSpace(touch->getLocation());
    bool insideContent = true;
    if (scrollEnabled_) {
        const engine::Rect box(getScissorRect().origin, getContentSize());
        // The test removes the scroll: with offset y -300, a touch at y 100 is tested at y 400.
        insideContent = box.containsPoint(local - scrollOffset_);
    }
    MenuItem* item = insideContent ? itemAt(local) : nullptr;
    if (item) {
        pressed_ = item;
        highlighted_ = item;
        item->selected();
    }
    // A scrolling menu takes every touch on its content so that a drag can start anywhere.
    return scrollEnabled_ ? insideContent : item != nullptr;
}

void ScrollMenu::onTouchMoved(Touch* touch, engine::Event*) {
    // Only a scrolling menu turns a touch into a drag, once it is more than kDragThreshold from
    // where it began.
    if (scrollEnabled_ && !dragging_ && touch->getLocation().distance(touch->getStartLocation()) > kDragThreshold) {
        dragging_ = true;
        onDragStart(touch, Vec2());
        // Dropping the press means letting go after a drag never activates an item.
        releasePressed();
    }
    if (dragging_) {
        Vec2 change;
        if (!scrollFreeze_) {
            const Vec2 old = scrollOffset_;
            Vec2 offset = old;
            // The delta since the last move, applied only on the allowed axes and clamped.
            const Vec2 delta = touch->getDelta();
            if (allowScrollByX_) offset.x += delta.x;
            if (allowScrollByY_) offset.y += delta.y;
            scrollOffset_ = clampOffset(offset);
            change = scrollOffset_ - old;
            moveChildren(change, false);
        }
        onDragMove(touch, change);
        return;
    }
    // A touch claimed only for scrolling that has not become a drag does nothing here.
    if (!pressed_) return;
    MenuItem* over = itemAt(toContainerSpace(touch->getLocation()));
    // Leaving the pressed item unhighlights it; only that same item can be highlighted again,
    // never another one.
    if (highlighted_ && over != highlighted_.get()) {
        highlighted_->unselected();
        highlighted_ = nullptr;
    } else if (!highlighted_ && over == pressed_.get()) {
        highlighted_ = pressed_;
        pressed_->selected();
    }
}

void ScrollMenu::onTouchEnded(Touch* touch, engine::Event*) {
    // After a drag nothing is pressed, so the release below activates nothing.
    if (dragging_) finishDrag(touch);
    // The local reference keeps the item alive through the release and its activation.
    IntrusivePtr<MenuItem> pressed = pressed_;
    const bool over = pressed && itemAt(toContainerSpace(touch->getLocation())) == pressed.get();
    // Released first, so the item's callback runs with no item pressed.
    releasePressed();
    if (over) pressed->activate();
}

void ScrollMenu::onTouchCancelled(Touch* touch, engine::Event*) {
    // A cancelled touch still snaps a drag but never activates an item.
    if (dragging_) finishDrag(touch);
    releasePressed();
}
