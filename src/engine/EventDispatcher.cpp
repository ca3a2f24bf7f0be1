/*
 * Dispatches touch, mouse and keyboard events to listeners of two kinds: fixed-priority ones in
 * one list sorted by priority, and scene-graph ones grouped by their node. Each dispatch first
 * builds an ordered snapshot: fixed priorities below 0, then node listeners from the front-most
 * node back, then fixed priorities above 0. It then calls each entry in turn, rechecking before
 * every call, because callbacks may remove, pause or disable listeners or change the scene.
 * Per-type counters let dispatch skip the scene walk when nothing listens. For touches, one-by-one
 * listeners can claim and swallow each touch before the remaining touches go to all-at-once
 * listeners. simulateTouch owns touches by id for synthetic input.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {

// The enum's underlying value indexes the per-type counter arrays.
size_t typeIndex(EventListener::Type type) { return static_cast<size_t>(type); }

} // namespace

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// --- registration -------------------------------------------------------------

void EventDispatcher::registerListener(EventListener* listener, Node* node) {
    // Every register is paired with unregisterListener, which undoes these counter changes; the
    // counts drive hasListenersOfType and the skip in nodesFrontToBack.
    listener->registered_ = true;
    listener->node_ = node;
    listener->order_ = nextOrder_++;
    ++listenerCount_[typeIndex(listener->getType())];
    if (node) ++sceneGraphCount_[typeIndex(listener->getType())];
}

void EventDispatcher::unregisterListener(EventListener* listener) {
    listener->registered_ = false;
    // Must run before node_ is reset, since node_ decides whether the scene-graph counter was
    // raised.
    if (listener->node_) --sceneGraphCount_[typeIndex(listener->getType())];
    listener->node_ = nullptr;
    // Pause state and touch claims are reset so the listener can be registered again from a clean
    // state.
    listener->paused_ = false;
    if (listener->getType() == EventListener::Type::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(listener)->claimedTouches_.clear();
    --listenerCount_[typeIndex(listener->getType())];
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: a scene-graph listener needs a listener and a node.");
        return;
    }
    if (listener->isRegistered()) {
        log("EventDispatcher: the listener is already registered; add a clone instead.");
        return;
    }
    registerListener(listener, node);
    // Priority 0 marks a scene-graph listener; fixed-priority ones are refused 0, so the value
    // never appears in fixedListeners_.
    listener->fixedPriority_ = 0;
    // A node paused before it got the listener keeps its input paused too.
    Scheduler* scheduler = node->getScheduler();
    listener->paused_ = scheduler && scheduler->isTargetPaused(node);
    // Listeners on the same node are called in the order they were added.
    nodeListeners_[node].emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || priority == 0) {
        log("EventDispatcher: a fixed-priority listener needs a listener and a priority other than 0.");
        return;
    }
    if (listener->isRegistered()) {
        log("EventDispatcher: the listener is already registered; add a clone instead.");
        return;
    }
    registerListener(listener, nullptr);
    listener->fixedPriority_ = priority;
    // upper_bound places the new listener after existing equal priorities. Example: priorities
    // [-5, 1, 1, 3] plus a new 1 inserts at index 3, so equal priorities run in add order.
    auto at = std::upper_bound(fixedListeners_.begin(), fixedListeners_.end(), priority,
                               [](int p, const IntrusivePtr<EventListener>& l) { return p < l->fixedPriority_; });
    fixedListeners_.emplace(at, listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->isRegistered()) return;
    IntrusivePtr<EventListener> keep(listener);  // the lists below may hold the last reference
    if (Node* node = listener->node_) {
        auto it = nodeListeners_.find(node);
        if (it != nodeListeners_.end()) {
            std::erase_if(it->second, [listener](const IntrusivePtr<EventListener>& l) { return l.get() == listener; });
            // Empty entries are erased so that collectNodes' lookup finds only nodes that still
            // have listeners.
            if (it->second.empty()) nodeListeners_.erase(it);
        }
    } else {
        std::erase_if(fixedListeners_, [listener](const IntrusivePtr<EventListener>& l) { return l.get() == listener; });
    }
    unregisterListener(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    auto it = nodeListeners_.find(node);
    if (it != nodeListeners_.end()) {
        // The list is moved out and its map entry erased before unregistering, so the map is not
        // touched while the loop runs.
        std::vector<IntrusivePtr<EventListener>> removed = std::move(it->second);
        nodeListeners_.erase(it);
        for (auto& listener : removed) unregisterListener(listener.get());
    }
    if (recursive) {
        for (const auto& child : node->getChildren()) removeEventListenersForTarget(child.get(), true);
    }
}

void EventDispatcher::removeAllEventListeners() {
    // The lists are moved out and cleared first so the dispatcher is already empty while listeners
    // are unregistered; the local copies keep the listeners alive until return.
    auto fixed = std::move(fixedListeners_);
    auto byNode = std::move(nodeListeners_);
    fixedListeners_.clear();
    nodeListeners_.clear();
    for (auto& listener : fixed) unregisterListener(listener.get());
    for (auto& [node, listeners] : byNode) {
        for (auto& listener : listeners) unregisterListener(listener.get());
    }
}

void EventDispatcher::setPausedForTarget(Node* node, bool recursive, bool paused) {
    if (!node) return;
    auto it = nodeListeners_.find(node);
    if (it != nodeListeners_.end()) {
        // Only scene-graph listeners are reached here; fixed-priority listeners have no node.
        for (auto& listener : it->second) listener->paused_ = paused;
    }
    if (recursive) {
        for (const auto& child : node->getChildren()) setPausedForTarget(child.get(), true, paused);
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    setPausedForTarget(node, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    setPausedForTarget(node, recursive, false);
}

// --- ordering -----------------------------------------------------------------

bool EventDispatcher::hasListenersOfType(EventListener::Type type) const {
    return listenerCount_[typeIndex(type)] > 0;
}

// Example: a node with children A (z -1), B (z 0) and C (z 2) yields A's subtree, the node, B's
// subtree, C's subtree. Only nodes that own listeners are recorded, but every subtree is walked.
void EventDispatcher::collectNodes(Node* node, std::vector<Node*>& drawOrder) {
    // The same order as drawing: children below z 0, the node, the other children.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectNodes(children[i].get(), drawOrder);
    if (nodeListeners_.count(node)) drawOrder.push_back(node);
    for (; i < children.size(); ++i) collectNodes(children[i].get(), drawOrder);
}

std::vector<Node*> EventDispatcher::nodesFrontToBack(EventListener::Type type) {
    return nodesFrontToBack(type, type);
}

// Taking two types lets touch dispatch walk the scene once for both touch listener kinds.
std::vector<Node*> EventDispatcher::nodesFrontToBack(EventListener::Type a, EventListener::Type b) {
    std::vector<Node*> nodes;
    // Mouse moves come often; skip the walk when no node listens for them.
    if (sceneGraphCount_[typeIndex(a)] == 0 && sceneGraphCount_[typeIndex(b)] == 0) return nodes;
    Node* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nodes;
    collectNodes(scene, nodes);
    // The last drawn node lies on top, so reversing the draw order gives it the event first.
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

std::vector<EventDispatcher::Entry> EventDispatcher::orderedListeners(EventListener::Type type,
                                                                      const std::vector<Node*>& nodes) const {
    std::vector<Entry> ordered;
    if (!hasListenersOfType(type)) return ordered;
    auto fixed = fixedListeners_.begin();
    // The fixed list is sorted and never holds 0, so this loop stops at the first positive
    // priority; the tail loop below continues from there.
    for (; fixed != fixedListeners_.end() && (*fixed)->fixedPriority_ < 0; ++fixed) {
        if ((*fixed)->getType() == type) ordered.push_back({*fixed, nullptr});
    }
    for (Node* node : nodes) {
        auto it = nodeListeners_.find(node);
        if (it == nodeListeners_.end()) continue;
        for (const auto& listener : it->second) {
            // Entries hold references to the listener and its node, so both outlive a removal made
            // by an earlier callback.
            if (listener->getType() == type) ordered.push_back({listener, node});
        }
    }
    for (; fixed != fixedListeners_.end(); ++fixed) {
        if ((*fixed)->getType() == type) ordered.push_back({*fixed, nullptr});
    }
    return ordered;
}

// Checked right before each call: an earlier callback may have changed any of it.
bool EventDispatcher::isCallable(const Entry& entry) {
    const EventListener& listener = *entry.listener;
    if (!listener.isRegistered() || !listener.isEnabled() || listener.isPaused()) return false;
    // A scene-graph entry also needs its node still running and the listener still attached to
    // that node, not removed and added to another.
    return !entry.node || (entry.node->isRunning() && listener.getSceneGraphNode() == entry.node.get());
}

// --- touches ------------------------------------------------------------------

void EventDispatcher::dispatchTouchEvent(EventTouch::EventCode code, const std::vector<Touch*>& touches) {
    EventTouch event(code, touches);
    dispatchTouchEvent(event);
}

void EventDispatcher::dispatchTouchEvent(EventTouch& event) {
    // A disabled dispatcher or an event with no touches does nothing.
    if (!enabled_ || event.getTouches().empty()) return;
    // Touches stay alive for the whole dispatch even if a callback drops them.
    std::vector<IntrusivePtr<Touch>> keep(event.getTouches().begin(), event.getTouches().end());
    auto nodes = nodesFrontToBack(EventListener::Type::TouchOneByOne, EventListener::Type::TouchAllAtOnce);
    auto oneByOne = orderedListeners(EventListener::Type::TouchOneByOne, nodes);
    auto allAtOnce = orderedListeners(EventListener::Type::TouchAllAtOnce, nodes);

    // Starts as every touch; dispatchOneByOne removes the ones that get swallowed.
    std::vector<Touch*> unswallowed = event.getTouches();
    dispatchOneByOne(event, oneByOne, unswallowed);
    // All-at-once listeners see only the touches nobody swallowed, and nothing at all if
    // propagation was stopped.
    if (!event.isStopped() && !unswallowed.empty()) dispatchAllAtOnce(event, allAtOnce, unswallowed);
    event.setCurrentTarget(nullptr);

    auto code = event.getEventCode();
    if (code == EventTouch::EventCode::Ended || code == EventTouch::EventCode::Cancelled) {
        // Listeners that were skipped (disabled, paused) must not keep finished touches.
        for (auto& entry : oneByOne) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(entry.listener.get());
            for (Touch* touch : event.getTouches()) listener->dropClaim(touch);
        }
    }
}

// Touches are handled one at a time, each passed down the whole listener list. On Began a listener
// claims a touch by returning true; Moved, Ended and Cancelled then reach only the listeners that
// hold a claim.
void EventDispatcher::dispatchOneByOne(EventTouch& event, const std::vector<Entry>& listeners,
                                       std::vector<Touch*>& unswallowed) {
    if (listeners.empty()) return;
    using Code = EventTouch::EventCode;
    for (Touch* touch : event.getTouches()) {
        for (const Entry& entry : listeners) {
            if (!isCallable(entry)) continue;
            auto* listener = static_cast<EventListenerTouchOneByOne*>(entry.listener.get());
            event.setCurrentTarget(entry.node.get());
            bool claimed = false;
            switch (event.getEventCode()) {
            case Code::Began:
                if (listener->onTouchBegan && listener->onTouchBegan(touch, &event)) {
                    claimed = true;
                    // The callback may have removed its own listener; an unregistered listener
                    // must not gain a claim, since its claims were already cleared.
                    if (listener->isRegistered() && !listener->hasClaimed(touch))
                        listener->claimedTouches_.emplace_back(touch);
                }
                break;
            case Code::Moved:
                claimed = listener->hasClaimed(touch);
                if (claimed && listener->onTouchMoved) listener->onTouchMoved(touch, &event);
                break;
            case Code::Ended:
            case Code::Cancelled:
                claimed = listener->hasClaimed(touch);
                if (claimed) {
                    // The claim goes before the callback runs, so it is gone even if the callback
                    // stops propagation.
                    listener->dropClaim(touch);
                    auto& callback = event.getEventCode() == Code::Ended ? listener->onTouchEnded
                                                                         : listener->onTouchCancelled;
                    if (callback) callback(touch, &event);
                }
                break;
            }
            // Stopping ends the dispatch for all remaining touches, not just this one.
            if (event.isStopped()) return;
            // A swallowing claimer keeps the touch from later one-by-one listeners and from
            // all-at-once listeners. Other touches still visit every listener. This holds for
            // Moved too, even when the claimer has no onTouchMoved.
            if (claimed && listener->isSwallowTouches()) {
                std::erase(unswallowed, touch);
                break;
            }
        }
    }
}

void EventDispatcher::dispatchAllAtOnce(EventTouch& event, const std::vector<Entry>& listeners,
                                        const std::vector<Touch*>& touches) {
    using Code = EventTouch::EventCode;
    // Every listener gets the same list of unswallowed touches; there is no claiming here.
    for (const Entry& entry : listeners) {
        if (!isCallable(entry)) continue;
        auto* listener = static_cast<EventListenerTouchAllAtOnce*>(entry.listener.get());
        event.setCurrentTarget(entry.node.get());
        switch (event.getEventCode()) {
        case Code::Began: if (listener->onTouchesBegan) listener->onTouchesBegan(touches, &event); break;
        case Code::Moved: if (listener->onTouchesMoved) listener->onTouchesMoved(touches, &event); break;
        case Code::Ended: if (listener->onTouchesEnded) listener->onTouchesEnded(touches, &event); break;
        case Code::Cancelled: if (listener->onTouchesCancelled) listener->onTouchesCancelled(touches, &event); break;
        }
        if (event.isStopped()) return;
    }
}

void EventDispatcher::simulateTouch(EventTouch::EventCode code, int id, Vec2 designPoint) {
    using Code = EventTouch::EventCode;
    auto it = activeTouches_.find(id);
    if (code == Code::Began) {
        // Starting an id that is still active first cancels the old touch at its last position.
        if (it != activeTouches_.end()) simulateTouch(Code::Cancelled, id, it->second->getLocation());
        IntrusivePtr<Touch> touch(new Touch(id, designPoint));
        // The IntrusivePtr took a second reference, so release drops the one from construction.
        touch->release();  // the IntrusivePtr holds the only reference
        activeTouches_[id] = touch;
        dispatchTouchEvent(code, {touch.get()});
        return;
    }
    // Moves and ends for an id with no active touch are ignored.
    if (it == activeTouches_.end()) return;
    IntrusivePtr<Touch> touch = it->second;
    if (touch->getLocation() != designPoint) touch->moveTo(designPoint);
    // Erased before dispatch, so a callback may start the same id again; the local reference keeps
    // the Touch alive meanwhile.
    if (code == Code::Ended || code == Code::Cancelled) activeTouches_.erase(it);
    dispatchTouchEvent(code, {touch.get()});
}

void EventDispatcher::cancelAllTouches() {
    // Each cancel erases the first entry, so the map shrinks by one per pass. The id and location
    // are copied into the call before that erase.
    while (!activeTouches_.empty()) {
        auto& [id, touch] = *activeTouches_.begin();
        simulateTouch(EventTouch::EventCode::Cancelled, id, touch->getLocation());
    }
}

// --- mouse and keyboard -------------------------------------------------------

void EventDispatcher::dispatchMouseEvent(EventMouse& event) {
    if (!enabled_) return;
    auto listeners = orderedListeners(EventListener::Type::Mouse, nodesFrontToBack(EventListener::Type::Mouse));
    for (const Entry& entry : listeners) {
        if (!isCallable(entry)) continue;
        auto* listener = static_cast<EventListenerMouse*>(entry.listener.get());
        event.setCurrentTarget(entry.node.get());
        // Points at the member callback for this event kind; every enum case sets it.
        const std::function<void(EventMouse*)>* callback = nullptr;
        switch (event.getMouseEventType()) {
        case EventMouse::MouseEventType::Down: callback = &listener->onMouseDown; break;
        case EventMouse::MouseEventType::Up: callback = &listener->onMouseUp; break;
        case EventMouse::MouseEventType::Move: callback = &listener->onMouseMove; break;
        case EventMouse::MouseEventType::Scroll: callback = &listener->onMouseScroll; break;
        }
        if (*callback) (*callback)(&event);
        // Stopping skips every later listener in the snapshot.
        if (event.isStopped()) break;
    }
    event.setCurrentTarget(nullptr);
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard& event) {
    if (!enabled_) return;
    auto listeners = orderedListeners(EventListener::Type::Keyboard, nodesFrontToBack(EventListener::Type::Keyboard));
    for (const Entry& entry : listeners) {
        if (!isCallable(entry)) continue;
        auto* listener = static_cast<EventListenerKeyboard*>(entry.listener.get());
        event.setCurrentTarget(entry.node.get());
        // A press goes to onKeyPressed, a release to onKeyReleased.
        auto& callback = event.isPressed() ? listener->onKeyPressed : listener->onKeyReleased;
        if (callback) callback(event.getKeyCode(), &event);
        if (event.isStopped()) break;
    }
    event.setCurrentTarget(nullptr);
}

} // namespace engine
