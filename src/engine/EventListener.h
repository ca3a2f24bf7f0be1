#pragma once
// Listeners registered with the EventDispatcher: a family of callbacks for one
// kind of input, tied either to a node (asked in drawing order, front-most
// first) or to a fixed priority.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Event.h"
#include "engine/IntrusivePtr.h"
#include "engine/KeyCode.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

class EventDispatcher;
class Node;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, TouchAllAtOnce, Mouse, Keyboard };

    Type getType() const { return type_; }
    // A disabled listener stays registered but is skipped.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isRegistered() const { return registered_; }
    // Set while its node is paused (Node::pause).
    bool isPaused() const { return paused_; }
    Node* getSceneGraphNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

    // A copy of the callbacks and settings, unregistered and autoreleased.
    virtual EventListener* clone() const = 0;

protected:
    explicit EventListener(Type type) : type_(type) {}
    EventListener(const EventListener& other) : Ref(), type_(other.type_), enabled_(other.enabled_) {}
    template <class T>
    static T* autoreleased(T* listener) {
        listener->autorelease();
        return listener;
    }

private:
    friend class EventDispatcher;

    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t order_ = 0;  // order of registration, breaks ties between equal priorities
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create() { return autoreleased(new EventListenerTouchOneByOne()); }
    EventListenerTouchOneByOne* clone() const override { return autoreleased(new EventListenerTouchOneByOne(*this)); }

    // Returning true claims the touch: the listener then gets its moved, ended
    // and cancelled calls.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // A swallowing listener keeps the touches it claims from the listeners after it.
    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    EventListenerTouchOneByOne(const EventListenerTouchOneByOne& other)
        : EventListener(other), onTouchBegan(other.onTouchBegan), onTouchMoved(other.onTouchMoved),
          onTouchEnded(other.onTouchEnded), onTouchCancelled(other.onTouchCancelled),
          swallowTouches_(other.swallowTouches_) {}

    bool hasClaimed(const Touch* touch) const;
    void dropClaim(const Touch* touch);

    bool swallowTouches_ = false;
    std::vector<IntrusivePtr<Touch>> claimedTouches_;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create() { return autoreleased(new EventListenerTouchAllAtOnce()); }
    EventListenerTouchAllAtOnce* clone() const override { return autoreleased(new EventListenerTouchAllAtOnce(*this)); }

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

private:
    EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}
    EventListenerTouchAllAtOnce(const EventListenerTouchAllAtOnce&) = default;
};

class EventListenerMouse : public EventListener {
public:
    static EventListenerMouse* create() { return autoreleased(new EventListenerMouse()); }
    EventListenerMouse* clone() const override { return autoreleased(new EventListenerMouse(*this)); }

    std::function<void(EventMouse*)> onMouseDown;
    std::function<void(EventMouse*)> onMouseUp;
    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

private:
    EventListenerMouse() : EventListener(Type::Mouse) {}
    EventListenerMouse(const EventListenerMouse&) = default;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create() { return autoreleased(new EventListenerKeyboard()); }
    EventListenerKeyboard* clone() const override { return autoreleased(new EventListenerKeyboard(*this)); }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
    EventListenerKeyboard(const EventListenerKeyboard&) = default;
};

} // namespace engine
