#pragma once
// The game's list menu: items laid out on a grid, clipped to a rectangle and
// dragged by the finger, snapping to whole cells when let go. Game lists
// (gear, tower menus, shops) derive from it and use the drag hooks.
#include <string>
#include <vector>

#include "engine/EventListener.h"
#include "engine/IntrusivePtr.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"
#include "ml/widgets/Scissor.h"
#include "ml/xml/NodeExt.h"

class mlMenuItem;

class ScrollMenu : public Scissor<engine::Layer> {
public:
    // A press that travels further than this becomes a drag.
    static constexpr float kDragThreshold = 25;
    static constexpr float kSnapDuration = 0.2f;

    static ScrollMenu* create();

    // --- items ------------------------------------------------------------------
    mlMenuItem* addItem(const std::string& normalImage, const std::string& selectedImage,
                        const std::string& disabledImage, const std::string& font, const std::string& text,
                        const MenuCallback& callback);
    void addItem(engine::MenuItem* item);
    // Each item leaves the scene; the menu's content size becomes zero.
    void removeAllItems();
    engine::MenuItem* getItemByName(const std::string& name) const;
    const std::vector<engine::IntrusivePtr<engine::MenuItem>>& getItems() const { return items_; }

    // --- grid ---------------------------------------------------------------------
    // Places item i in column i mod cols, row i div cols (a negative cell height
    // lays rows downwards) and sizes the menu around them. Nothing without a cell size.
    void align(int columns);
    int getAlignedColumns() const { return columns_; }
    void setAlignedColumns(int columns) { columns_ = columns; }
    void setAlignStartPosition(const engine::Vec2& position) { alignStartPosition_ = position; }
    const engine::Vec2& getAlignStartPosition() const { return alignStartPosition_; }
    void setGridSize(const engine::Size& size) { gridSize_ = size; }
    const engine::Size& getGridSize() const { return gridSize_; }

    // --- touch and scrolling ------------------------------------------------------
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setAllowScrollByX(bool allow) { allowScrollByX_ = allow; }
    bool isAllowScrollByX() const { return allowScrollByX_; }
    void setAllowScrollByY(bool allow) { allowScrollByY_ = allow; }
    bool isAllowScrollByY() const { return allowScrollByY_; }
    // While frozen, drags move nothing and a finished drag keeps the offset.
    void setScrollFreeze(bool freeze) { scrollFreeze_ = freeze; }
    bool isScrollFreeze() const { return scrollFreeze_; }
    const engine::Vec2& getScrollOffset() const { return scrollOffset_; }
    bool isDragging() const { return dragging_; }

    // Scrolls n cell heights (only when scrolling by y is allowed), clamped; ignores freeze and the scroll switch.
    void scrollByRows(int rows);

    void onEnter() override;
    void onExit() override;

protected:
    ScrollMenu() = default;
    bool init() override;

    // Hooks for game lists; `change` is the offset change: zero at the start,
    // the change just applied while moving, the snap's change at the end.
    virtual void onDragStart(engine::Touch* touch, const engine::Vec2& change);
    virtual void onDragMove(engine::Touch* touch, const engine::Vec2& change);
    virtual void onDragEnd(engine::Touch* touch, const engine::Vec2& change);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    // The offset kept inside the scrollable range.
    engine::Vec2 clampOffset(engine::Vec2 offset) const;

private:
    bool isShownOnScreen() const;
    engine::Vec2 toContainerSpace(const engine::Vec2& world) const;
    engine::MenuItem* itemAt(const engine::Vec2& local) const;
    void finishDrag(engine::Touch* touch);
    // Moves the container's children by `change`; `animated` eases the running ones there.
    void moveChildren(const engine::Vec2& change, bool animated);
    void releasePressed();

    std::vector<engine::IntrusivePtr<engine::MenuItem>> items_;
    bool enabled_ = true;
    bool scrollEnabled_ = false;
    bool allowScrollByX_ = false;
    bool allowScrollByY_ = false;
    bool scrollFreeze_ = false;
    int columns_ = 1;
    engine::Size gridSize_;
    engine::Vec2 alignStartPosition_;
    engine::Vec2 scrollOffset_;

    engine::IntrusivePtr<engine::MenuItem> pressed_, highlighted_;
    bool dragging_ = false;
    engine::IntrusivePtr<engine::EventListenerTouchOneByOne> listener_;
};
