#include "battlescene/KillRewards.h"

#include <limits>
#include <string>

#include "battle/units/Unit.h"
#include "engine/IntrusivePtr.h"
#include "engine/Node.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"

namespace battlescene {

void KillRewards::create(engine::Node* objects) {
    node_ = engine::Node::create();
    node_->setName("killrewards");
    // Above the units, under their health bars.
    objects->addChild(node_.get(), std::numeric_limits<int>::max() - 1);
}

void KillRewards::onUnitKilled(Unit* unit) {
    // Gone from the map (the objects were cleared): no more popups.
    if (!node_ || !node_->getParent() || !unit || unit->kind() != Unit::kCreep || unit->reward() <= 0) return;
    xmlLoader::macros::set("reward", std::to_string(unit->reward()));
    engine::IntrusivePtr<engine::Node> popup = xmlLoader::load_node(kDescription);
    xmlLoader::macros::erase("reward");
    if (!popup) return;
    // From the middle of the figure, where the eye follows the kill.
    popup->setPosition(unit->getPosition() + engine::Vec2(0, 30 + unit->heightOffset()));
    node_->addChild(popup.get());
}

} // namespace battlescene
