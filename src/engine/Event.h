#pragma once
// Input events handed to listeners. A listener may stop propagation so that
// listeners after it in priority order do not see the event.
#include <vector>

#include "engine/Geometry.h"
#include "engine/KeyCode.h"
#include "engine/Ref.h"

namespace engine {

class Node;
class Touch;

class Event : public Ref {
public:
    enum class Type { Touch, Mouse, Keyboard };

    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called (nullptr for fixed-priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

protected:
    explicit Event(Type type) : type_(type) {}

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { Began, Moved, Ended, Cancelled };

    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::Touch), code_(code), touches_(std::move(touches)) {}

    EventCode getEventCode() const { return code_; }
    const std::vector<Touch*>& getTouches() const { return touches_; }

private:
    EventCode code_;
    std::vector<Touch*> touches_;
};

class EventMouse : public Event {
public:
    enum class MouseEventType { Down, Up, Move, Scroll };
    enum class MouseButton { None = -1, Left = 0, Right = 1, Middle = 2, Button4 = 3, Button5 = 4 };

    explicit EventMouse(MouseEventType type) : Event(Type::Mouse), mouseType_(type) {}

    MouseEventType getMouseEventType() const { return mouseType_; }
    // Cursor position in design coordinates (y up).
    Vec2 getLocation() const { return location_; }
    void setLocation(Vec2 location) { location_ = location; }
    MouseButton getMouseButton() const { return button_; }
    void setMouseButton(MouseButton button) { button_ = button; }
    // Wheel steps: y > 0 is the wheel turned away from the player, x > 0 to the right.
    float getScrollX() const { return scrollX_; }
    float getScrollY() const { return scrollY_; }
    void setScrollData(float x, float y) { scrollX_ = x; scrollY_ = y; }

private:
    MouseEventType mouseType_;
    Vec2 location_;
    MouseButton button_ = MouseButton::None;
    float scrollX_ = 0, scrollY_ = 0;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), key_(key), pressed_(pressed) {}

    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

} // namespace engine
