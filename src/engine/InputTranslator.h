#pragma once
// Turns window input into dispatcher calls. On the desktop the left mouse
// button is the finger: press, drag and release arrive as touch 0 began,
// moved and ended, and also as mouse events.
#include <cstdint>
#include <functional>

#include "engine/Geometry.h"
#include "engine/KeyCode.h"

union SDL_Event;

namespace engine {

class EventDispatcher;

class InputTranslator {
public:
    // Window pixels (y down) to design coordinates (y up).
    using PixelsToDesign = std::function<Vec2(float px, float py)>;
    static constexpr int kMouseTouchId = 0;

    InputTranslator(EventDispatcher& dispatcher, PixelsToDesign pixelsToDesign);

    // Returns true when the event was input and went to the dispatcher.
    bool handleEvent(const SDL_Event& event);

    // An SDL key code (SDL_Keycode) as the game's key; Unknown when it has none.
    static KeyCode keyCodeFromSdl(int32_t sdlKey);

private:
    void mouseButton(bool down, uint8_t button, float px, float py);
    void mouseMotion(float px, float py, bool leftHeld);
    void mouseWheel(float x, float y);

    EventDispatcher& dispatcher_;
    PixelsToDesign toDesign_;
    Vec2 cursor_;  // last known cursor position, design coordinates
    bool leftDown_ = false;
};

} // namespace engine
