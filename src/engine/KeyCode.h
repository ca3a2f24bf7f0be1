#pragma once
// Keys as the game sees them. The values of Escape, F1..F12 and the letters
// are the numbers the game's descriptions and developer tools use.
#include <cstdint>

namespace engine {

enum class KeyCode : int32_t {
    None = 0,
    Unknown = 1,
    Tab = 2,
    Backspace = 3,
    Enter = 4,
    Space = 5,
    Escape = 6,
    Back = Escape,  // the platform's back button closes dialogs like Escape does
    LeftArrow = 7,
    RightArrow = 8,
    UpArrow = 9,
    DownArrow = 10,
    Plus = 11,
    Minus = 12,

    F1 = 47, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,

    Num0 = 60, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,

    A = 124, B, C, D, E, F, G, H, I, J, K, L, M,
    N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};

} // namespace engine
