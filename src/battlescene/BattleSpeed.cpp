/*
 * Shows the speed state: the fast button at scale 1, the normal button otherwise, and a "×N"
 * label. Any node that is missing is skipped.
 */
#include "battlescene/BattleSpeed.h"

#include <cmath>
#include <string>

#include "ml/widgets/Text.h"
#include "ml/xml/NodePath.h"

namespace battlescene {

void showSpeed(engine::Node* layer, float timeScale) {
    const bool normal = timeScale == 1.0f;
    if (engine::Node* button = getNodeByPath(layer, "interface/menu/timefast")) button->setVisible(normal);
    if (engine::Node* button = getNodeByPath(layer, "interface/menu/timenorm")) button->setVisible(!normal);
    if (auto* label = dynamic_cast<Text*>(getNodeByPath(layer, "interface/speed"))) {
        // Rounded to the nearest integer: 2.0 shows "×2" and 0.5 shows "×1".
        label->setString("\u00d7" + std::to_string(static_cast<int>(std::lround(timeScale))));
        label->setVisible(true);
    }
}

} // namespace battlescene
