#pragma once
// Hands input events to listeners in priority order: negative fixed
// priorities first (lowest value first), then listeners tied to nodes of the
// running scene, front-most (drawn last) first, then positive fixed priorities.
//
// Listeners may be added and removed from inside callbacks: an added listener
// is asked from the next event on, a removed one is not called again.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/Event.h"
#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"
#include "engine/Touch.h"

namespace engine {

class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // --- registration (the dispatcher retains its listeners) ----------------
    // The listener is asked while `node` is running in the current scene.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0; below 0 the listener is asked before the scene graph.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    // A disabled dispatcher drops every event.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // --- dispatch -----------------------------------------------------------
    void dispatchTouchEvent(EventTouch& event);
    void dispatchTouchEvent(EventTouch::EventCode code, const std::vector<Touch*>& touches);
    void dispatchMouseEvent(EventMouse& event);
    void dispatchKeyboardEvent(EventKeyboard& event);

    // Keeps one Touch per id from began to ended and dispatches it: the input
    // translator, the headless mode and tests drive touches through this.
    // A began for an id still down cancels the old touch first; moves and ends
    // of unknown ids are ignored.
    void simulateTouch(EventTouch::EventCode code, int id, Vec2 designPoint);
    // Cancels every touch still down (the window lost focus).
    void cancelAllTouches();
    size_t getActiveTouchCount() const { return activeTouches_.size(); }

private:
    // A listener in the order of one dispatch; holds its node alive for the call.
    struct Entry {
        IntrusivePtr<EventListener> listener;
        IntrusivePtr<Node> node;
    };

    void registerListener(EventListener* listener, Node* node);
    void unregisterListener(EventListener* listener);
    void setPausedForTarget(Node* node, bool recursive, bool paused);
    // Nodes that have listeners, front-most first.
    std::vector<Node*> nodesFrontToBack(EventListener::Type type);
    std::vector<Node*> nodesFrontToBack(EventListener::Type a, EventListener::Type b);
    void collectNodes(Node* node, std::vector<Node*>& drawOrder);
    std::vector<Entry> orderedListeners(EventListener::Type type, const std::vector<Node*>& nodes) const;
    static bool isCallable(const Entry& entry);
    bool hasListenersOfType(EventListener::Type type) const;

    void dispatchOneByOne(EventTouch& event, const std::vector<Entry>& listeners, std::vector<Touch*>& unswallowed);
    void dispatchAllAtOnce(EventTouch& event, const std::vector<Entry>& listeners, const std::vector<Touch*>& touches);

    bool enabled_ = true;
    uint64_t nextOrder_ = 0;
    // Kept sorted by (priority, order of registration).
    std::vector<IntrusivePtr<EventListener>> fixedListeners_;
    // Each node's listeners in order of registration.
    std::unordered_map<Node*, std::vector<IntrusivePtr<EventListener>>> nodeListeners_;
    size_t listenerCount_[4] = {};     // per listener type
    size_t sceneGraphCount_[4] = {};   // of those, the ones tied to a node
    std::map<int, IntrusivePtr<Touch>> activeTouches_;
};

} // namespace engine
