#pragma once
// A layer of menu items with one-by-one touch handling: a press selects the
// item under the finger, leaving it unselects it, coming back reselects it,
// and a release over the pressed item activates it. Touches the menu claims
// are swallowed. Like the usual menu, it starts centred on the design area.
#include <vector>

#include "engine/EventListener.h"
#include "engine/IntrusivePtr.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"

namespace engine {

class Menu : public Layer {
public:
    static constexpr float kDefaultPadding = 5;

    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }

    // A disabled menu ignores touches.
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Stacks the items around the menu's origin, first on top / first on the left.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    // The enabled, visible item under a point (design coordinates), front-most first.
    MenuItem* getItemForLocation(const Vec2& worldLocation);
    // The item a touch is holding down, if any.
    MenuItem* getPressedItem() const { return pressed_.get(); }

    void removeChild(Node* child, bool cleanup = true) override;
    void onEnter() override;
    void onExit() override;

protected:
    Menu() = default;
    bool initWithArray(const std::vector<MenuItem*>& items);

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

private:
    bool isShownOnScreen() const;
    void releasePressed();

    bool enabled_ = true;
    IntrusivePtr<EventListenerTouchOneByOne> listener_;
    IntrusivePtr<MenuItem> pressed_;
    bool highlighted_ = false;  // the pressed item is shown selected (the finger is over it)
};

} // namespace engine
