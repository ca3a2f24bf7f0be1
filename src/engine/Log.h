#pragma once
// The game's log. Every line goes to stderr as "PROGRAM: LEVEL: message"
// (and to an installed sink, used by tests); lines below the chosen level are
// left out. The default level is warning; VELMARCH_LOG=debug|info|warning|error
// in the environment, or --verbose on the command line, chooses another.
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { debug, info, warning, error, off };

// Something in the game's files or the system is wrong, the game goes on: the usual line.
void log(const std::string& message);
void errorLog(const std::string& message);  // the game cannot do what was asked
void infoLog(const std::string& message);   // what the game did, for whoever asked (--verbose)
void debugLog(const std::string& message);  // what a developer needs to follow it
void logAt(LogLevel level, const std::string& message);

// Lines from this level up reach stderr.
void setLogLevel(LogLevel lowest);
LogLevel logLevel();
// "debug", "info", "warning", "error" or "off"; false for any other word.
bool logLevelFromName(const std::string& name, LogLevel& level);
// Debug on: every line; off: back to the default.
void setDebugLogEnabled(bool enabled);
bool isDebugLogEnabled();

// Replaces where messages go; an empty function restores stderr. The flag
// tells a debug message from the others. A sink gets every line, whatever the level.
using LogSink = std::function<void(const std::string& message, bool debug)>;
void setLogSink(LogSink sink);
// The sink installed now (empty: stderr), so a borrower can put it back.
LogSink logSink();

} // namespace engine
