#pragma once
// One stack of identical idle gear items, or one busy item, as a button: the
// kind's picture on its level's tile, the level, the count of the stack and,
// while a timer runs, the time left as a ring.
#include <string>

#include "campaign/gear/GearItem.h"
#include "engine/IntrusivePtr.h"
#include "ml/widgets/mlMenuItem.h"

class GearIcon : public mlMenuItem {
public:
    static constexpr const char* kFolder = "ini/inventory/";

    // Built from "gearwithcount.xml" when `showCount`, else "gear.xml".
    static GearIcon* create(GearItem* item, int count, bool showCount);
    ~GearIcon() override;

    GearItem* item() const { return item_.get(); }
    int count() const { return count_; }
    // Shows the item's remaining time ("normal/timer", "normal/bgtime" and the label "time").
    void refreshTimer();

    // The tile of a level: 1..3, 4..6, 7..9, 10 and above.
    static int tierOf(unsigned level);

    void onEnter() override;
    void onExit() override;

protected:
    GearIcon() = default;
    bool initWith(GearItem* item, int count, bool showCount);

private:
    engine::Node* part(const std::string& name);

    engine::IntrusivePtr<GearItem> item_;
    int count_ = 1;
    int listenerId_ = 0;
};
