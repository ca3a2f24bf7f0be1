#pragma once
// Who the game's window is to the desktop: the same id as its desktop entry
// and AppStream file (dist/org.velmarch.Velmarch.*), and the desktop icon, so
// a task bar shows the window under its launcher's icon.
#include <span>

namespace shell {

inline constexpr const char* kDesktopId = "org.velmarch.Velmarch";

// The desktop icon (dist/icons, 128x128), compiled into the program.
std::span<const unsigned char> windowIconPng();

// Sets the class and the icon of the windows the game opens.
void applyDesktopIdentity();

} // namespace shell
