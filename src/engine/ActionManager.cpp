/*
 * Keeps a list of running actions for each target node and steps every unpaused list once per
 * update, in the order the targets' elements were created. Elements live in a hash map keyed by
 * node pointer. order_ records insertion order with a serial, so a target that left and came back
 * runs only from its newest entry. During update a removal only nulls the entry and notes the
 * target in withHoles_. The lists are compacted, emptied targets dropped and stale order_ entries
 * swept after the loop. Outside update a removal compacts at once.
 */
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

// A target gets an element with its first action and takes the paused flag given here; for a
// target that already has one, the flag is left as it is. The action is held by the list before
// startWithTarget runs, so a lookup made while it starts already finds it.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        element = &elements_[target];
        element->target = target;
        element->paused = paused;
        element->serial = ++nextSerial_;
        // Each creation of the element takes a fresh serial, so an older order_ entry with the
        // same node pointer no longer matches and is skipped.
        order_.emplace_back(target, element->serial);
    }
    element->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::markHoles(Element& element, const Node* target) {
    if (element.holes) return;
    element.holes = true;
    withHoles_.push_back(target);
}

// Counts every entry looked at into entriesScanned_, then removes the nulled ones; an element left
// empty is erased, which lets go of the map's reference to its node.
void ActionManager::compact(const Node* target) {
    auto it = elements_.find(target);
    if (it == elements_.end()) return;
    Element& element = it->second;
    entriesScanned_ += element.actions.size();
    std::erase_if(element.actions, [](auto& a) { return !a; });
    element.holes = false;
    if (!element.actions.empty()) return;
    IntrusivePtr<Node> dropped = std::move(element.target);  // released after the map is consistent
    elements_.erase(it);
    // Tells update that order_ now holds a stale entry to sweep.
    ++leftTargets_;
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // stop clears target_ and setTarget can change it, while originalTarget_ stays the node the
    // action was started on.
    const Node* target = action->getOriginalTarget();
    Element* element = find(target);
    if (!element) return;
    auto& list = element->actions;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& a) { return a.get() == action; });
    if (it == list.end()) return;
    // The entry is nulled before stop, so a call back into the manager from stop no longer finds
    // it; keep holds the action alive through stop after the list lets go of it.
    IntrusivePtr<Action> keep = *it;
    *it = nullptr;
    if (updating_) markHoles(*element, target);
    keep->stop();
    if (!updating_) compact(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

// Ends because each removal nulls the entry getActionByTag found, so the next lookup returns the
// next match or nullptr.
void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    while (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    // References to the live actions are taken and every entry nulled before any stop runs, so
    // stop callbacks see a cleared list. Actions they add land after the nulled entries and
    // survive compaction.
    std::vector<IntrusivePtr<Action>> actions;
    for (auto& a : element->actions) if (a) actions.push_back(a);
    for (auto& a : element->actions) a = nullptr;
    if (updating_) markHoles(*element, target);
    for (auto& a : actions) a->stop();
    if (!updating_) compact(target);
}

void ActionManager::removeAllActions() {
    // Targets are collected first, skipping stale order_ entries by serial, so order_ is not
    // walked while removals and stop callbacks change the manager.
    std::vector<const Node*> targets;
    for (const auto& [target, serial] : order_) {
        const Element* element = find(target);
        if (element && element->serial == serial) targets.push_back(target);
    }
    for (const Node* t : targets) removeAllActionsFromTarget(const_cast<Node*>(t));
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    // Untagged actions carry kInvalidTag, so asking for it finds nothing.
    if (!element || tag == Action::kInvalidTag) return nullptr;
    for (auto& a : element->actions) if (a && a->getTag() == tag) return a.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    if (!element) return 0;
    // Entries nulled during an update but not yet compacted are not counted.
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

void ActionManager::update(float dt) {
    // While set, removals leave holes instead of compacting, so the vectors and indices walked
    // below stay in place.
    updating_ = true;
    // New targets may be added while actions run; index the order list.
    for (size_t i = 0; i < order_.size(); ++i) {
        // Copied by value, because addAction may append to order_ and move its storage.
        const auto [target, serial] = order_[i];
        auto found = elements_.find(target);
        // Skips an entry whose target left or was re-added with a newer serial; the newer entry
        // comes later in order_.
        if (found == elements_.end() || found->second.serial != serial) continue;
        Element* element = &found->second;
        if (element->paused) continue;
        // Holds the node for the whole inner loop, whatever its actions do to it.
        IntrusivePtr<Node> keepTarget = element->target;
        for (size_t j = 0; j < element->actions.size(); ++j) {
            IntrusivePtr<Action> action = element->actions[j];
            if (!action) continue;
            action->step(dt);
            element = &elements_.find(target)->second;  // the map may have grown
            // Finishes the action only if its slot still holds it. If step removed it, it was
            // already stopped then.
            if (j < element->actions.size() && element->actions[j] == action && action->isDone()) {
                element->actions[j] = nullptr;
                markHoles(*element, target);
                action->stop();
                element = &elements_.find(target)->second;
            }
        }
    }
    updating_ = false;
    // Only the targets whose lists changed are looked at again (a stopping action may add more).
    while (!withHoles_.empty()) {
        std::vector<const Node*> changed;
        changed.swap(withHoles_);
        for (const Node* target : changed) compact(target);
    }
    // Stale order_ entries exist only after compact erased an element, so the sweep runs only
    // then.
    if (leftTargets_ > 0) {
        std::erase_if(order_, [this](const auto& entry) {
            const Element* element = find(entry.first);
            return !element || element->serial != entry.second;
        });
        leftTargets_ = 0;
    }
}

} // namespace engine
