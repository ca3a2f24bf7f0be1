// Feeds arbitrary bytes to the board as a level's map file, loads the level
// and plays its first second: routes, tower places, level units, waves and
// parameters must never crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "battle/board/GameBoard.h"
#include "battle/headless/BattleRunner.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "ml/xml/Values.h"
#include "shell/GameTypes.h"

namespace {
// A level the shipped content does not have.
constexpr int kLevel = 9001;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzzsupport::silenceLog();
        auto* files = engine::FileUtils::getInstance();
        // The map is found first; units, tables and images come from the shipped content.
        files->setResourceRoot(fuzzsupport::scratchFolder());
        files->setSearchPaths({fuzzsupport::scratchFolder(), VELMARCH_SOURCE_RESOURCES});
        files->setWritablePath(fuzzsupport::scratchFolder() + "/save");
        xmlvalues::setDesignSizeForTests({1366, 768});
        shell::registerGameTypes();
        return true;
    }();
    (void)ready;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (fuzzsupport::namesDeviceFiles(text)) return 0;
    fuzzsupport::writeFile(fuzzsupport::scratchFolder() + "/" + GameBoard::mapFile(kLevel), text);
    engine::FileUtils::getInstance()->purgeCachedEntries();

    battle::BattleRunner::resetBattleServices();
    {
        battle::BattleRunOptions options;
        options.levelIndex = kLevel;
        options.gameMode = size % 2 ? GameBoard::kHard : GameBoard::kNormal;
        options.maxSeconds = 1;
        battle::BattleRunner runner(options);
        if (runner.load()) runner.run();
    }
    battle::BattleRunner::resetBattleServices();
    engine::AutoreleasePool::shared().drain();
    return 0;
}
