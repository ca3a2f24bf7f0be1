#include "engine/Log.h"

#include <cstdio>

namespace engine {
namespace {
LogSink& sink() { static LogSink s; return s; }
bool& debugEnabled() { static bool enabled = false; return enabled; }
}

void log(const std::string& message) {
    if (sink()) sink()(message, false);
    else std::fprintf(stderr, "%s\n", message.c_str());
}

void debugLog(const std::string& message) {
    if (sink()) sink()(message, true);
    else if (debugEnabled()) std::fprintf(stderr, "[debug] %s\n", message.c_str());
}

void setDebugLogEnabled(bool enabled) { debugEnabled() = enabled; }
bool isDebugLogEnabled() { return debugEnabled(); }
void setLogSink(LogSink s) { sink() = std::move(s); }
LogSink logSink() { return sink(); }

} // namespace engine
