#pragma once
// The value syntaxes of descriptions: numbers with ".." ranges, points with
// screen-edge prefixes and "add:", sizes, colours, rectangles, key-value
// texts, booleans and blend names. Values arrive already macro-expanded;
// numbers are read by ml/text/NumberText.
#include <string>
#include <utility>
#include <vector>

#include "engine/Color.h"
#include "engine/Geometry.h"

namespace xmlvalues {

// "yes", "Yes", "true", "True".
bool toBool(const std::string& text);
// "XxY" with the prefixes frame:, right:, top:, righttop:, halfbottom:, halftop:,
// lefthalf:, righthalf: and an "add:" part; without an "x" the point is (0, 0).
engine::Vec2 toPoint(const std::string& text);
engine::Size toSize(const std::string& text);
// Six hexadecimal digits; "" is white.
engine::Color3B toColor(const std::string& text);
// "origin,size", each a point.
engine::Rect toRect(const std::string& text);
// "key:value,key:value"; a part without ":" is a key with an empty value.
std::vector<std::pair<std::string, std::string>> toKeyValues(const std::string& text);
// The value of a key in a key-value text, "" when absent.
std::string valueOf(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key);
engine::BlendMode toBlend(const std::string& text);

// The design size the screen-edge prefixes measure against (read once from the director).
engine::Size designSize();
void setDesignSizeForTests(const engine::Size& size);

} // namespace xmlvalues
