/*
 * Translates SDL window events into EventDispatcher calls. handleEvent routes each event to
 * mouseButton, mouseMotion or mouseWheel, which map window pixels through the supplied
 * PixelsToDesign function and send mouse events. The left button is also reported as touch
 * kMouseTouchId, which begins, moves, ends or is cancelled. cursor_ and leftDown_ are shared
 * across these calls: cursor_ gives the wheel its location and a cancelled touch its position, and
 * leftDown_ keeps a touch from beginning twice or ending without having begun.
 */
#include "engine/InputTranslator.h"

#include <SDL.h>

#include "engine/Event.h"
#include "engine/EventDispatcher.h"

namespace engine {

namespace {

// SDL's extra buttons X1 and X2 become Button4 and Button5; any other button number gives None,
// though the mouse event is still dispatched.
EventMouse::MouseButton buttonFromSdl(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return EventMouse::MouseButton::Left;
    case SDL_BUTTON_RIGHT: return EventMouse::MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return EventMouse::MouseButton::Middle;
    case SDL_BUTTON_X1: return EventMouse::MouseButton::Button4;
    case SDL_BUTTON_X2: return EventMouse::MouseButton::Button5;
    default: return EventMouse::MouseButton::None;
    }
}

// Steps a distance along the enum's values, for ranges that both SDL and KeyCode number without
// gaps; 'c' is 2 past SDLK_a, so it becomes A + 2, which is C.
template <class T>
KeyCode offset(KeyCode first, T distance) {
    return static_cast<KeyCode>(static_cast<int32_t>(first) + static_cast<int32_t>(distance));
}

} // namespace

InputTranslator::InputTranslator(EventDispatcher& dispatcher, PixelsToDesign pixelsToDesign)
    : dispatcher_(dispatcher), toDesign_(std::move(pixelsToDesign)) {}

bool InputTranslator::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        mouseButton(event.type == SDL_MOUSEBUTTONDOWN, event.button.button, static_cast<float>(event.button.x),
                    static_cast<float>(event.button.y));
        return true;
    case SDL_MOUSEMOTION:
        mouseMotion(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y),
                    (event.motion.state & SDL_BUTTON_LMASK) != 0);
        return true;
    case SDL_MOUSEWHEEL: {
        // Negating both axes undoes the inversion that SDL reports with SDL_MOUSEWHEEL_FLIPPED.
        float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        mouseWheel(event.wheel.preciseX * flip, event.wheel.preciseY * flip);
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Held keys repeat; the game acts on presses and releases only.
        if (event.key.repeat) return true;
        EventKeyboard keyboard(keyCodeFromSdl(event.key.keysym.sym), event.type == SDL_KEYDOWN);
        dispatcher_.dispatchKeyboardEvent(keyboard);
        return true;
    }
    case SDL_WINDOWEVENT:
        // A drag cut off by another window never sees its release.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && leftDown_) {
            leftDown_ = false;
            dispatcher_.simulateTouch(EventTouch::EventCode::Cancelled, kMouseTouchId, cursor_);
        }
        // Window events are not input, so the result is false even when a drag was just cancelled.
        return false;
    default:
        return false;
    }
}

void InputTranslator::mouseButton(bool down, uint8_t button, float px, float py) {
    cursor_ = toDesign_(px, py);
    // Only the left button drives the touch, and only on a change of state: a second press while
    // the touch is already down gives no second Began.
    if (button == SDL_BUTTON_LEFT && down != leftDown_) {
        leftDown_ = down;
        dispatcher_.simulateTouch(down ? EventTouch::EventCode::Began : EventTouch::EventCode::Ended,
                                  kMouseTouchId, cursor_);
    }
    EventMouse mouse(down ? EventMouse::MouseEventType::Down : EventMouse::MouseEventType::Up);
    mouse.setLocation(cursor_);
    mouse.setMouseButton(buttonFromSdl(button));
    dispatcher_.dispatchMouseEvent(mouse);
}

void InputTranslator::mouseMotion(float px, float py, bool leftHeld) {
    cursor_ = toDesign_(px, py);
    if (leftDown_) {
        // leftHeld comes from SDL's button state in the motion event, so it can disagree with
        // leftDown_ when the release went to another window.
        if (leftHeld) {
            dispatcher_.simulateTouch(EventTouch::EventCode::Moved, kMouseTouchId, cursor_);
        } else {
            // The release happened where we could not see it.
            leftDown_ = false;
            dispatcher_.simulateTouch(EventTouch::EventCode::Cancelled, kMouseTouchId, cursor_);
        }
    }
    EventMouse mouse(EventMouse::MouseEventType::Move);
    mouse.setLocation(cursor_);
    mouse.setMouseButton(leftDown_ ? EventMouse::MouseButton::Left : EventMouse::MouseButton::None);
    dispatcher_.dispatchMouseEvent(mouse);
}

void InputTranslator::mouseWheel(float x, float y) {
    EventMouse mouse(EventMouse::MouseEventType::Scroll);
    // Wheel events carry no position here, so the last position from a button or motion event is
    // used.
    mouse.setLocation(cursor_);
    mouse.setScrollData(x, y);
    dispatcher_.dispatchMouseEvent(mouse);
}

KeyCode InputTranslator::keyCodeFromSdl(int32_t sdlKey) {
    // Letters, digits and F keys map by their distance from the start of each range.
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return offset(KeyCode::A, sdlKey - SDLK_a);
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return offset(KeyCode::Num0, sdlKey - SDLK_0);
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) return offset(KeyCode::F1, sdlKey - SDLK_F1);
    // Keypad digits map onto the same KeyCodes as the top-row digits; keypad 0 is matched on its
    // own below.
    if (sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9) return offset(KeyCode::Num1, sdlKey - SDLK_KP_1);
    switch (sdlKey) {
    case SDLK_UNKNOWN: return KeyCode::None;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_KP_0: return KeyCode::Num0;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    // '+' shares its key with '=' on most layouts.
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: return KeyCode::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return KeyCode::Minus;
    // Any key not listed gives Unknown, whereas SDLK_UNKNOWN gives None.
    default: return KeyCode::Unknown;
    }
}

} // namespace engine
