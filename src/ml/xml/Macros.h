#pragma once
// The macro table: names written between two "##" in descriptions, action
// texts and sound names are replaced by their values.
#include <string>

namespace xmlLoader::macros {

void set(const std::string& name, const std::string& value);
void erase(const std::string& name);
// The value of a name, or empty when the table has no such name.
std::string get(const std::string& name);
bool has(const std::string& name);
// Expands every ##name## (values are expanded too); a name not in the table stands for itself.
std::string parse(const std::string& text);
// Empties the table (tests).
void clear();

} // namespace xmlLoader::macros
