#pragma once
// Numbers in unit descriptions: "A..B" ranges as everywhere, but a text that is
// no number is logged and leaves the default.
#include <string>

namespace battle {

float parseFloat(const std::string& text, float fallback, const std::string& what);
int parseInt(const std::string& text, int fallback, const std::string& what);

} // namespace battle
