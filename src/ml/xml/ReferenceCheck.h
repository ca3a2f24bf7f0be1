#pragma once
// Checks that what a node description refers to by name is defined: the
// action of a "runaction" or "stopaction" event among the node's actions, and
// the event list of a "runevent:" menu callback among the events of the node
// the callback runs on (the description's root). A template's actions and
// events count as the node's own.
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "ml/xml/DescriptionCheck.h"

namespace xmlcheck {

void checkReferences(const std::string& file, const std::string& text, const pugi::xml_node& root,
                     std::vector<Problem>& out);

} // namespace xmlcheck
