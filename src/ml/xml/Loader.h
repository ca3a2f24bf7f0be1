#pragma once
// Builds node trees from XML descriptions: the element's type (or template)
// makes the node, attributes set its properties, child elements give its
// children, actions, event lists, parameters and property links.
#include <pugixml.hpp>

#include <string>

#include "engine/IntrusivePtr.h"
#include "engine/Node.h"

namespace xmlLoader {

// Reads a description file (its packed copy first when there is one). False
// (and a log line with the file and, for bad XML, line and column) when it
// cannot be read or parsed; a missing file is not logged.
bool readDescription(const std::string& path, pugi::xml_document& doc);

engine::IntrusivePtr<engine::Node> load_node(const std::string& path);
engine::IntrusivePtr<engine::Node> load_node(const pugi::xml_node& element);
// The node an element of `children` stands for: from its template, an
// existing node by path or name, or a new one by type.
engine::IntrusivePtr<engine::Node> getorbuild_node(engine::Node* parent, const pugi::xml_node& element, bool& fromTemplate);
void fill_node(engine::Node* node, const pugi::xml_node& element, bool fromTemplate);
bool set_property(engine::Node* node, const std::string& name, const std::string& value);
// Applies a property by number (the node's own handler is asked first).
bool set_property(engine::Node* node, int id, const std::string& value);

// The element's path from the document root, "/"-separated (for messages).
std::string elementPath(const pugi::xml_node& element);

} // namespace xmlLoader

// True when a description exists: its packed copy under dat/ or the file itself.
bool descriptionExists(const std::string& path);
