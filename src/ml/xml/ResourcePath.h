#pragma once
// Descriptions name files (templates, images, fonts, sounds, level files);
// shared content such as a downloaded level pack must not reach outside the
// resources through them.
#include <string>

namespace xmlLoader {

// False for an absolute path and for one whose ".." parts climb above its start
// (engine::FileUtils::isConfined, which refuses such relative names itself).
bool isInsideResources(const std::string& path);
// isInsideResources, with the log line "refused path outside the resources [PATH]" when not.
bool allowResourcePath(const std::string& path);

} // namespace xmlLoader
