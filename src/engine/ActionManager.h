#pragma once
// Runs the actions of every node; updated by the scheduler once per frame.
#include <unordered_map>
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

private:
    struct Element {
        IntrusivePtr<Node> target;  // kept alive while it has actions
        std::vector<IntrusivePtr<Action>> actions;
        bool paused = false;
    };
    Element* find(const Node* target);
    const Element* find(const Node* target) const;
    void removeEmpty();

    // Insertion order keeps updates repeatable from run to run.
    std::vector<const Node*> order_;
    std::unordered_map<const Node*, Element> elements_;
    bool updating_ = false;
};

} // namespace engine
