#pragma once
// The generic property table: what each property number does to the engine's
// node kinds. Classes of the game handle their own numbers first.
#include <pugixml.hpp>

#include <string>

#include "engine/Node.h"

namespace xmlLoader {

// Applies a property (value already macro-expanded); false when it does not apply.
bool applyProperty(engine::Node* node, int id, const std::string& value);
// `items` and `children_nonscissor` of containers that have them; false otherwise.
bool handleContainerElement(engine::Node* node, const std::string& tag, const pugi::xml_node& element);

// The same for the widget kinds (progress timers, particles, texts, menu items, panels).
bool applyWidgetProperty(engine::Node* node, int id, const std::string& value);
bool applyWidgetImage(engine::Node* node, const std::string& image);

// A number property's value, read as every description number is: an unclean
// one ("2O", "1,5") gives its leading number and is logged with the line of the
// element being loaded; a text that starts with no number is logged and gives
// false, and the property keeps its value.
bool propertyReal(const std::string& value, const char* what, float& out);
bool propertyInteger(const std::string& value, const char* what, int& out);
// A font size, read as an integer and kept within 1..kMaxFontSize (logged when not).
bool propertyFontSize(const std::string& value, int& out);

// Parallax nodes take their children with a ratio and an offset.
bool isParallax(engine::Node* node);
void addParallaxChild(engine::Node* parallax, engine::Node* child, const engine::Vec2& ratio, const engine::Vec2& offset);

// posinterval: "AxB", each a number or an increasing "A..B" range; false without an x.
bool positionFromInterval(const std::string& text, engine::Vec2& out);
// posradius: a point on a circle; false (and a debug line) when circlepos is outside it.
bool positionFromRadius(const std::string& text, engine::Vec2& out);
// strech: "size:mode[limits]" applied to the node's scale.
void applyStretch(engine::Node* node, const std::string& text);

} // namespace xmlLoader
