/*
 * Checks how the shell picks a window size and a design resolution from the screen size, and which
 * argument lists its command-line parser accepts or rejects with an error message.
 */
#include <gtest/gtest.h>

#include "shell/CommandLine.h"
#include "shell/WindowSize.h"

using engine::Size;

TEST(WindowSize, ChosenFromTheScreen) {
    // Each pair maps a screen to the expected window. 1366x720 gets 800x600, whereas 1366x768
    // keeps 1366x768, so the height as well as the width decides the choice.
    const std::pair<Size, Size> cases[] = {
        {{1920, 1080}, {1366, 768}}, {{1366, 768}, {1366, 768}}, {{1280, 1024}, {1024, 768}},
        {{1366, 720}, {800, 600}},   {{1024, 768}, {1024, 768}}, {{800, 600}, {800, 600}},
    };
    for (auto [screen, expected] : cases)
        EXPECT_EQ(shell::chooseWindowSize(screen), expected) << screen.width << "x" << screen.height;
}

TEST(WindowSize, DesignResolutionKeepsHeightAndCapsWidth) {
    // The height stays at 768 and the width follows the screen's aspect ratio: 1920 / 1080 * 768 ≈
    // 1365.33, just under 1366.
    Size wide = shell::designResolutionFor({1920, 1080});
    EXPECT_NEAR(wide.width, 1920.0f / 1080.0f * 768.0f, 1e-3);
    EXPECT_LT(wide.width, 1366);
    EXPECT_EQ(wide.height, 768);
    // 2560x1080 would give about 1820 wide, so the width is capped at 1366.
    EXPECT_EQ(shell::designResolutionFor({2560, 1080}), Size(1366, 768));
    EXPECT_EQ(shell::designResolutionFor({1024, 768}), Size(1024, 768));
}

TEST(CommandLine, GoodAndBadArguments) {
    auto ok = shell::parseCommandLine({"--headless", "--frames", "10", "--window", "800x600", "--screenshot", "a.png"});
    ASSERT_TRUE(ok.options);
    EXPECT_TRUE(ok.options->headless);
    EXPECT_EQ(ok.options->frames, 10u);
    EXPECT_EQ(ok.options->windowWidth, 800);
    EXPECT_EQ(ok.options->screenshot, "a.png");

    auto autoplay = shell::parseCommandLine({"--autoplay", "--levels", "3-5"});
    ASSERT_TRUE(autoplay.options);
    EXPECT_TRUE(autoplay.options->autoplay);
    EXPECT_EQ(autoplay.options->firstLevel, 3);
    EXPECT_EQ(autoplay.options->lastLevel, 5);
    auto single = shell::parseCommandLine({"--autoplay", "--levels", "4"});
    ASSERT_TRUE(single.options);
    EXPECT_EQ(single.options->firstLevel, 4);
    EXPECT_EQ(single.options->lastLevel, 4);
    // Without --levels, autoplay gets firstLevel 0 and lastLevel -1.
    auto all = shell::parseCommandLine({"--autoplay"});
    ASSERT_TRUE(all.options);
    EXPECT_EQ(all.options->firstLevel, 0);
    EXPECT_EQ(all.options->lastLevel, -1);

    // Each rejected list must leave options empty and set an error. These include --levels without
    // --autoplay, a reversed range such as 5-2, and --level together with --autoplay.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "ten"}, {"--frames", "-3"}, {"--frames", "0"}, {"--window", "800"},
        {"--window", "0x600"}, {"--window", "axb"}, {"--resources"}, {"--what"}, {"extra"},
        {"--levels", "0-2"}, {"--autoplay", "--levels", "5-2"}, {"--autoplay", "--levels", "a-b"},
        {"--autoplay", "--levels", "-2"}, {"--autoplay", "--level", "1"},
    };
    for (auto& args : bad) {
        auto r = shell::parseCommandLine(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_FALSE(r.error.empty());
    }
}
