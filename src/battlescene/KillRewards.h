#pragma once
// The gold a kill pays, shown rising from the fallen enemy for a moment
// ("ini/gamescene/killreward.xml", with the macro "reward"). The popups stand
// together in one node above the units, so their letters, all from one
// bitmap font, are drawn in one call.
#include "engine/IntrusivePtr.h"
#include "engine/Node.h"

class Unit;

namespace battlescene {

class KillRewards {
public:
    static constexpr const char* kDescription = "ini/gamescene/killreward.xml";

    // Makes the popups' node on the map's objects.
    void create(engine::Node* objects);
    void onUnitKilled(Unit* unit);
    engine::Node* node() const { return node_.get(); }

private:
    engine::IntrusivePtr<engine::Node> node_;
};

} // namespace battlescene
