#pragma once
// Runs the actions of every node; updated by the scheduler once per frame.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/IntrusivePtr.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);       // the first with that tag
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

    // Action entries looked at to drop removed ones, since the manager was made:
    // grows with the removals, not with the number of targets times the removals.
    uint64_t entriesScanned() const { return entriesScanned_; }

private:
    struct Element {
        IntrusivePtr<Node> target;  // kept alive while it has actions
        std::vector<IntrusivePtr<Action>> actions;
        bool paused = false;
        bool holes = false;  // removed entries still in the list (set during an update)
        uint64_t serial = 0; // which entry of order_ is this element's
    };
    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    // Drops the removed entries of one target, and the target when it has none left.
    void compact(const Node* target);
    void markHoles(Element& element, const Node* target);

    // Insertion order keeps updates repeatable from run to run. An entry whose
    // serial is not its element's any more belongs to a target that left; such
    // entries are swept once per update.
    std::vector<std::pair<const Node*, uint64_t>> order_;
    std::unordered_map<const Node*, Element> elements_;
    std::vector<const Node*> withHoles_;
    uint64_t nextSerial_ = 0;
    size_t leftTargets_ = 0;
    uint64_t entriesScanned_ = 0;
    bool updating_ = false;
};

} // namespace engine
