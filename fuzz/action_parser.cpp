// Feeds arbitrary bytes to the action parser: it must never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "engine/Ref.h"
#include "ml/actions/ActionParser.h"

namespace {
// Animate loads frame images by path; device files would block or never end,
// which says nothing about the parser. The parser drops whitespace and "#"
// marks, so look past them too.
bool namesDeviceFiles(const std::string& text) {
    std::string squeezed;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r' && c != '#') squeezed.push_back(c);
    return squeezed.find("/dev") != std::string::npos || squeezed.find("/proc") != std::string::npos ||
           squeezed.find("/sys") != std::string::npos;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::setLogSink([](const std::string&, bool) {});
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (namesDeviceFiles(text)) return 0;
    {
        auto action = xmlLoader::load_action(text);
        if (action) action.reset(action->clone());
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
