// Feeds arbitrary bytes to the description loader as a file among the
// game's resources: reading, templates, properties, actions, events and the
// node tree they build must never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Values.h"
#include "shell/GameTypes.h"

namespace {
constexpr const char* kFile = "ini/fuzzing/description.xml";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzzsupport::silenceLog();
        auto* files = engine::FileUtils::getInstance();
        // The input is found first; templates it names come from the shipped content.
        files->setResourceRoot(fuzzsupport::scratchFolder());
        files->setSearchPaths({fuzzsupport::scratchFolder(), VELMARCH_SOURCE_RESOURCES});
        xmlvalues::setDesignSizeForTests({1366, 768});
        shell::registerGameTypes();
        return true;
    }();
    (void)ready;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (fuzzsupport::namesDeviceFiles(text)) return 0;
    fuzzsupport::writeFile(fuzzsupport::scratchFolder() + "/" + kFile, text);
    {
        auto node = xmlLoader::load_node(kFile);
        (void)node;
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
