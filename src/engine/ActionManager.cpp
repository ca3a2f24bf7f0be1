#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Element* ActionManager::find(const Node* target) {
    auto it = elements_.find(target);
    return it == elements_.end() ? nullptr : &it->second;
}

const ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = elements_.find(target);
    return it == elements_.end() ? nullptr : &it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        element = &elements_[target];
        element->target = target;
        element->paused = paused;
        order_.push_back(target);
    }
    element->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    auto& list = element->actions;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& a) { return a.get() == action; });
    if (it == list.end()) return;
    IntrusivePtr<Action> keep = *it;
    if (updating_) *it = nullptr; else list.erase(it);
    keep->stop();
    if (!updating_) removeEmpty();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    while (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    std::vector<IntrusivePtr<Action>> actions;
    for (auto& a : element->actions) if (a) actions.push_back(a);
    for (auto& a : element->actions) a = nullptr;
    for (auto& a : actions) a->stop();
    if (!updating_) removeEmpty();
}

void ActionManager::removeAllActions() {
    std::vector<const Node*> targets = order_;
    for (const Node* t : targets) removeAllActionsFromTarget(const_cast<Node*>(t));
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (!element || tag == Action::kInvalidTag) return nullptr;
    for (auto& a : element->actions) if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    if (!element) return 0;
    return std::count_if(element->actions.begin(), element->actions.end(), [](auto& a) { return a != nullptr; });
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* e = find(target);
    return e && e->paused;
}

void ActionManager::removeEmpty() {
    for (auto& [target, element] : elements_) {
        std::erase_if(element.actions, [](auto& a) { return !a; });
    }
    std::vector<IntrusivePtr<Node>> dropped;  // released after the maps are consistent
    std::erase_if(order_, [&](const Node* t) {
        auto it = elements_.find(t);
        if (it->second.actions.empty()) {
            dropped.push_back(std::move(it->second.target));
            elements_.erase(it);
            return true;
        }
        return false;
    });
}

void ActionManager::update(float dt) {
    updating_ = true;
    // New targets may be added while actions run; index the order list.
    for (size_t i = 0; i < order_.size(); ++i) {
        auto found = elements_.find(order_[i]);
        if (found == elements_.end()) continue;
        Element* element = &found->second;
        if (element->paused) continue;
        IntrusivePtr<Node> keepTarget = element->target;
        for (size_t j = 0; j < element->actions.size(); ++j) {
            IntrusivePtr<Action> action = element->actions[j];
            if (!action) continue;
            action->step(dt);
            element = &elements_.find(order_[i])->second;  // the map may have grown
            if (j < element->actions.size() && element->actions[j] == action && action->isDone()) {
                element->actions[j] = nullptr;
                action->stop();
                element = &elements_.find(order_[i])->second;
            }
        }
    }
    updating_ = false;
    removeEmpty();
}

} // namespace engine
