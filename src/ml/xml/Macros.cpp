#include "ml/xml/Macros.h"

#include <unordered_map>

#include "engine/Log.h"

namespace xmlLoader::macros {
namespace {
std::unordered_map<std::string, std::string>& table() {
    static std::unordered_map<std::string, std::string> t;
    return t;
}

// A macro that names itself, directly or through others, would expand forever:
// past the depth and count limits the text is left as it has been expanded so
// far. One that holds another many times over grows without bound: past the
// size limit the whole expansion stops, once, with a log line.
constexpr int kMaxDepth = 32;
constexpr int kMaxReplacements = 4096;
constexpr size_t kMaxOutput = 1 << 20;

struct Expansion {
    int budget = kMaxReplacements;
    bool stopped = false;
    const std::string* source = nullptr;

    void stop(const std::string& why) {
        stopped = true;
        engine::log("macro expansion stopped: " + why + " in [" + source->substr(0, 80) + "]");
    }
};

std::string expand(std::string text, int depth, Expansion& run) {
    for (;;) {
        if (run.stopped) return text;
        size_t open = text.find("##");
        if (open == std::string::npos) return text;
        size_t close = text.find("##", open + 2);
        if (close == std::string::npos) return text;
        if (depth >= kMaxDepth || --run.budget < 0) {
            engine::debugLog("macro expansion stopped: too deep in [" + text.substr(0, 80) + "]");
            return text;
        }
        std::string name = text.substr(open + 2, close - open - 2);
        auto it = table().find(name);
        std::string replacement = expand(it != table().end() ? it->second : name, depth + 1, run);
        if (run.stopped) return text;
        if (text.size() - (close + 2 - open) + replacement.size() > kMaxOutput) {
            run.stop("output over 1 MB");
            return text;
        }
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
    Expansion run;
    run.source = &text;
    return expand(text, 0, run);
}

void clear() { table().clear(); }

} // namespace xmlLoader::macros
