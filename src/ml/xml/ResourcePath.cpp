#include "ml/xml/ResourcePath.h"

#include <string_view>

#include "engine/Log.h"

namespace xmlLoader {

bool isInsideResources(const std::string& path) {
    if (path.empty()) return true;
    if (path[0] == '/' || path[0] == '\\') return false;
    if (path.size() > 1 && path[1] == ':') return false;  // a drive letter
    int depth = 0;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        std::string_view part(path.data() + start, end - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

bool allowResourcePath(const std::string& path) {
    if (isInsideResources(path)) return true;
    engine::log("refused path outside the resources [" + path + "]");
    return false;
}

} // namespace xmlLoader
