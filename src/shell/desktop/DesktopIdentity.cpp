/*
 * Gives every window the game opens the desktop id as its class and the compiled-in icon, copied
 * into a vector.
 */
#include "shell/desktop/DesktopIdentity.h"

#include <vector>

#include "engine/View.h"

namespace shell {

void applyDesktopIdentity() {
    engine::View::setWindowClass(kDesktopId);
    const auto png = windowIconPng();
    engine::View::setWindowIcon(std::vector<unsigned char>(png.begin(), png.end()));
}

} // namespace shell
