#pragma once
// The game's log. Messages go to stderr (and to an installed sink, used by
// tests); debug messages only when debug logging is switched on.
#include <functional>
#include <string>

namespace engine {

void log(const std::string& message);
void debugLog(const std::string& message);
void setDebugLogEnabled(bool enabled);
bool isDebugLogEnabled();

// Replaces where messages go; an empty function restores stderr. The flag
// tells a debug message from a plain one.
using LogSink = std::function<void(const std::string& message, bool debug)>;
void setLogSink(LogSink sink);
// The sink installed now (empty: stderr), so a borrower can put it back.
LogSink logSink();

} // namespace engine
