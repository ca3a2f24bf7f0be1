/*
 * Sends every message through logAt. With a sink installed, the sink gets the message unfiltered.
 * Otherwise lines below the current level are dropped and the rest go to stderr under a lock. The
 * level is read from the environment on first use and can be changed later by the setters.
 */
#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {
constexpr LogLevel kDefaultLevel = LogLevel::warning;
// Indexed by the enum's value, so this order must match LogLevel. Both logLevelFromName and the
// stderr prefix rely on it.
constexpr const char* kLevelNames[] = {"debug", "info", "warning", "error", "off"};

LogSink& sink() { static LogSink s; return s; }

// The level starts as VELMARCH_LOG says; a word it does not know is said once.
LogLevel& level() {
    // A static local, so this runs once, on the first call from any function here. An unset or
    // empty VELMARCH_LOG keeps warning, and so does an unknown word.
    static LogLevel lowest = [] {
        LogLevel chosen = kDefaultLevel;
        const char* word = std::getenv("VELMARCH_LOG");
        if (word && *word && !logLevelFromName(word, chosen))
            std::fprintf(stderr, "%s: warning: VELMARCH_LOG=%s is none of debug, info, warning, error, off\n",
                         program_invocation_short_name, word);
        return chosen;
    }();
    return lowest;
}

// Lines from the loader threads are written whole.
std::mutex& writing() { static std::mutex m; return m; }
}

void logAt(LogLevel at, const std::string& message) {
    // off is only a threshold, never a message level. A message at off reaches neither the sink
    // nor stderr.
    if (at == LogLevel::off) return;
    if (sink()) {
        sink()(message, at == LogLevel::debug);
        return;
    }
    if (at < level()) return;
    std::lock_guard<std::mutex> lock(writing());
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, kLevelNames[static_cast<int>(at)],
                 message.c_str());
}

void log(const std::string& message) { logAt(LogLevel::warning, message); }
void errorLog(const std::string& message) { logAt(LogLevel::error, message); }
void infoLog(const std::string& message) { logAt(LogLevel::info, message); }
void debugLog(const std::string& message) { logAt(LogLevel::debug, message); }

void setLogLevel(LogLevel lowest) { level() = lowest; }
LogLevel logLevel() { return level(); }

bool logLevelFromName(const std::string& name, LogLevel& out) {
    for (int i = 0; i <= static_cast<int>(LogLevel::off); ++i)
        if (name == kLevelNames[i]) {
            out = static_cast<LogLevel>(i);
            return true;
        }
    return false;
}

// Turning debug off goes back to warning, not to a level chosen earlier through VELMARCH_LOG or
// setLogLevel.
void setDebugLogEnabled(bool enabled) { level() = enabled ? LogLevel::debug : kDefaultLevel; }
bool isDebugLogEnabled() { return level() == LogLevel::debug; }
void setLogSink(LogSink s) { sink() = std::move(s); }
LogSink logSink() { return sink(); }

} // namespace engine
