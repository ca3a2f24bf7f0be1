#pragma once
// Comma-separated lists of names, as descriptions write them ("archer, mortar").
#include <string>
#include <vector>

namespace battle {

// Every part trimmed of blanks; empty parts are dropped.
std::vector<std::string> nameList(const std::string& text, char separator = ',');

} // namespace battle
