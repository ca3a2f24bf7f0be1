#pragma once
// What the speed buttons show: at normal speed the fast button, at any other
// speed (the fast button's 2, the number keys' 0 and 3 to 9, 99) the button
// back to normal; beside them the label "speed" tells the speed as "×N".
namespace engine {
class Node;
}

namespace battlescene {

// `layer` holds "interface/menu/timefast", "interface/menu/timenorm" and "interface/speed".
void showSpeed(engine::Node* layer, float timeScale);

} // namespace battlescene
