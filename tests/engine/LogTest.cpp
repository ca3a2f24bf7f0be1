// The log's lines name the program and their level, and only those from the
// chosen level up reach standard error (warnings by default).
#include <gtest/gtest.h>

#include <cerrno>

#include "engine/Log.h"

namespace {

// Logs one message at each level with the threshold set to `lowest` and returns what reached
// standard error. The earlier level is put back so other tests are not affected.
std::string loggedAt(engine::LogLevel lowest) {
    const engine::LogLevel before = engine::logLevel();
    engine::setLogLevel(lowest);
    testing::internal::CaptureStderr();
    engine::debugLog("d");
    engine::infoLog("i");
    engine::log("w");
    engine::errorLog("e");
    const std::string text = testing::internal::GetCapturedStderr();
    engine::setLogLevel(before);
    return text;
}

TEST(Log, EveryLineNamesTheProgramAndItsLevelAndTheLevelChoosesTheLines) {
    // glibc's short program name, declared through <cerrno>, which begins each line.
    const std::string p = program_invocation_short_name;
    const std::string debug = p + ": debug: d\n", info = p + ": info: i\n", warning = p + ": warning: w\n",
                      error = p + ": error: e\n";
    EXPECT_EQ(loggedAt(engine::LogLevel::warning), warning + error);
    EXPECT_EQ(loggedAt(engine::LogLevel::debug), debug + info + warning + error);
    EXPECT_EQ(loggedAt(engine::LogLevel::info), info + warning + error);
    EXPECT_EQ(loggedAt(engine::LogLevel::error), error);
    EXPECT_EQ(loggedAt(engine::LogLevel::off), "");

    engine::setDebugLogEnabled(true);
    EXPECT_TRUE(engine::isDebugLogEnabled());
    engine::setDebugLogEnabled(false);
    // Turning debug logging off again leaves the level at warning.
    EXPECT_EQ(engine::logLevel(), engine::LogLevel::warning);
}

TEST(Log, LevelNamesAreTheWordsOfVelmarchLog) {
    engine::LogLevel level = engine::LogLevel::warning;
    for (auto [word, expected] : {std::pair{"debug", engine::LogLevel::debug}, {"info", engine::LogLevel::info},
                                  {"warning", engine::LogLevel::warning}, {"error", engine::LogLevel::error},
                                  {"off", engine::LogLevel::off}}) {
        EXPECT_TRUE(engine::logLevelFromName(word, level)) << word;
        EXPECT_EQ(level, expected) << word;
    }
    // Words not among the level names are rejected.
    EXPECT_FALSE(engine::logLevelFromName("loud", level));
    EXPECT_FALSE(engine::logLevelFromName("", level));
}

} // namespace
