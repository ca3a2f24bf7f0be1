#include "ml/xml/PropertyHandlers.h"

namespace xmlLoader {

bool applyWidgetProperty(engine::Node*, int, const std::string&) { return false; }

bool applyWidgetImage(engine::Node*, const std::string&) { return false; }

bool isParallax(engine::Node*) { return false; }

void addParallaxChild(engine::Node* parallax, engine::Node* child, const engine::Vec2&, const engine::Vec2&) {
    parallax->addChild(child, child->getLocalZOrder());
}

bool handleContainerElement(engine::Node*, const std::string&, const pugi::xml_node&) { return false; }

} // namespace xmlLoader
