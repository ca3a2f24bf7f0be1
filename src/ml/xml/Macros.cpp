#include "ml/xml/Macros.h"

#include <unordered_map>

#include "engine/Log.h"

namespace xmlLoader::macros {
namespace {
std::unordered_map<std::string, std::string>& table() {
    static std::unordered_map<std::string, std::string> t;
    return t;
}

// A macro that names itself, directly or through others, would expand forever;
// past these limits the text is left as it has been expanded so far.
constexpr int kMaxDepth = 32;
constexpr int kMaxReplacements = 4096;

std::string expand(std::string text, int depth, int& budget) {
    for (;;) {
        size_t open = text.find("##");
        if (open == std::string::npos) return text;
        size_t close = text.find("##", open + 2);
        if (close == std::string::npos) return text;
        if (depth >= kMaxDepth || --budget < 0) {
            engine::debugLog("macro expansion stopped: too deep in [" + text + "]");
            return text;
        }
        std::string name = text.substr(open + 2, close - open - 2);
        auto it = table().find(name);
        std::string replacement = expand(it != table().end() ? it->second : name, depth + 1, budget);
        text.replace(open, close + 2 - open, replacement);
    }
}
}

void set(const std::string& name, const std::string& value) { table()[name] = value; }
void erase(const std::string& name) { table().erase(name); }

std::string get(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? std::string() : it->second;
}

bool has(const std::string& name) { return table().count(name) != 0; }

std::string parse(const std::string& text) {
    if (text.find("##") == std::string::npos) return text;
    int budget = kMaxReplacements;
    return expand(text, 0, budget);
}

void clear() { table().clear(); }

} // namespace xmlLoader::macros
