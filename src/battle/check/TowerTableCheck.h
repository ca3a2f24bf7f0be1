#pragma once
#include <set>
#include <string>
#include <vector>

#include "ml/xml/DescriptionCheck.h"

namespace battle {

// Checks the tower table's text: every tower needs a readable price list and
// its level files "ini/units/towers/<name><level>.xml" up to the "maxlevel"
// of its first level, and no more prices than levels.
void checkTowerTable(const std::string& file, const std::string& text, std::vector<xmlcheck::Problem>& out);

// The tower names of "ini/towers.xml"; nothing when the table cannot be read.
std::set<std::string> towerTableNames();

} // namespace battle
