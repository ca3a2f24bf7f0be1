#pragma once
// The screen at the end of a level, won or lost: the stars, the gold award
// counting up, the gear won, and the way back to the map or into the level
// again. Gear goes into the inventory before the screen is left; a full
// inventory is offered an expansion first.
#include <string>
#include <vector>

#include "engine/EventListener.h"
#include "engine/IntrusivePtr.h"
#include "engine/Layer.h"
#include "ml/xml/NodeExt.h"

class VictoryMenu : public engine::Layer, public NodeExt {
public:
    static constexpr float kCountSeconds = 1.0f;

    struct Award {
        std::string name;
        int level = 0;  // 0 once handed out
        bool operator==(const Award& other) const { return name == other.name && level == other.level; }
    };
    enum PendingAction { kNone = 0, kReplay = 1, kLeave = 2 };

    static VictoryMenu* create(bool victory, int goldAward, int stars);
    ~VictoryMenu() override;
    engine::Node* as_node_pointer() override { return this; }

    // The gear for this level end (counted in the player's data), with its quest counters.
    static std::vector<Award> generateAwards(int stars);

    // Gear still to hand out.
    const std::vector<Award>& awards() const { return awards_; }
    int pendingAction() const { return pendingAction_; }

    void leave();
    void replay();
    // "info1".."info3": the card of the n-th gear won.
    void showAwardInfo(int n);

    MenuCallback get_callback_by_description(const std::string& text) override;

protected:
    VictoryMenu() = default;
    bool initWith(bool victory, int goldAward, int stars);

private:
    void handOut();
    // True when the pending action may go ahead now.
    bool leavingCheck();
    void carryOut();

    std::vector<Award> awards_;
    std::vector<Award> won_;
    int pendingAction_ = kNone;
    bool dialogOpen_ = false;
    engine::IntrusivePtr<engine::EventListenerKeyboard> keys_;
};
