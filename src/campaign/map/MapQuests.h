#pragma once
// The map's quest icons: one per active quest in the menu "questsmenu",
// filled again whenever the quest service changes, with the up and down
// arrows shown only while the icons do not fit.
#include "engine/IntrusivePtr.h"
#include "ml/widgets/ScrollMenu.h"

class MapLayer;

class MapQuests {
public:
    // The map's id among the quest service's listeners.
    static constexpr int kListener = 27;

    explicit MapQuests(MapLayer& layer) : layer_(layer) {}
    ~MapQuests();

    // Finds the menu, refreshes the quest service and listens to it.
    void create();
    void fill();
    ScrollMenu* menu() const { return menu_.get(); }

private:
    MapLayer& layer_;
    engine::IntrusivePtr<ScrollMenu> menu_;
    bool listening_ = false;
};
