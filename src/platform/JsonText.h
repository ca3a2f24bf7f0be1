#pragma once
// Text as a JSON string literal, quotes included. Control characters are
// escaped and bytes that are not valid UTF-8 become U+FFFD, so every line
// written stays valid JSON whatever the game hands in.
#include <string>
#include <string_view>

std::string jsonQuoted(std::string_view text);
