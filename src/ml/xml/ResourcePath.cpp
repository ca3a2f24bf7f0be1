#include "ml/xml/ResourcePath.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace xmlLoader {

// The file service's own rule: one rule for every name that data gives.
bool isInsideResources(const std::string& path) { return engine::FileUtils::isConfined(path); }

bool allowResourcePath(const std::string& path) {
    if (isInsideResources(path)) return true;
    engine::log("refused path outside the resources [" + path + "]");
    return false;
}

} // namespace xmlLoader
