#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/FileUtils.h"

namespace {

namespace fs = std::filesystem;

// A relative save folder is fixed against the working folder when it is set:
// changing the working folder or the resource root later does not move it.
TEST(WritablePath, ARelativeFolderIsMadeAbsoluteWhenSet) {
    std::string pattern = (fs::temp_directory_path() / "velmarch-writable-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path start = fs::current_path();
    auto* files = engine::FileUtils::getInstance();
    const std::string oldRoot = files->getResourceRoot();

    fs::current_path(pattern);
    files->setWritablePath("saves/../saves/player");
    fs::current_path(start);
    files->setResourceRoot("/nonexistent-resources");
    const std::string expected = (fs::path(pattern) / "saves/player").string() + "/";
    EXPECT_EQ(files->getWritablePath(), expected);
    EXPECT_TRUE(fs::is_directory(expected));

    files->setResourceRoot(oldRoot);
    std::error_code ec;
    fs::remove_all(pattern, ec);
}

} // namespace
