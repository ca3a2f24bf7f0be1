/*
 * Turns resource names into full paths by trying each search path and then the resource root,
 * caching every answer, found or not, until the search paths or root change. Relative names whose
 * ".." parts climb out are refused before the disk is touched. File reads go through the same
 * lookup, and the writable folder is made absolute once and created on demand.
 */
#include "engine/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    cache_.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front) searchPaths_.insert(searchPaths_.begin(), path);
    else searchPaths_.push_back(path);
    cache_.clear();
}

void FileUtils::setResourceRoot(const std::string& root) {
    resourceRoot_ = root;
    cache_.clear();
}

// Only a leading '/' counts, so a drive path such as "C:/x" is treated as relative here;
// isConfined refuses it separately.
bool FileUtils::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

bool FileUtils::isConfined(const std::string& path) {
    if (path.empty()) return true;
    if (path[0] == '/' || path[0] == '\\') return false;
    if (path.size() > 1 && path[1] == ':') return false;  // a drive letter
    // depth counts the folders entered so far and ".." leaves one; going below zero means the path
    // escapes. For "a/../b" depth goes 1, 0, 1 and the path passes, while "a/../../b" reaches -1
    // and is refused.
    int depth = 0;
    size_t start = 0;
    // Using <= lets the text after the last separator be checked too; empty parts from "a//b" or a
    // trailing '/', and "." parts, leave depth unchanged.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        const std::string_view part(path.data() + start, end - start);
        if (part == "..") {
            if (--depth < 0) return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    std::error_code ec;
    // Absolute names bypass both the cache and the confinement check.
    if (isAbsolutePath(name)) return fs::is_regular_file(name, ec) ? name : "";
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    if (!isConfined(name)) {
        log("refused path outside the resources [" + name + "]");
        // Refusals are cached too, so the log line appears once per name until the cache is
        // cleared.
        cache_.emplace(name, "");
        return "";
    }

    auto resolve = [&](const std::string& folder) -> std::string {
        fs::path base = isAbsolutePath(folder) ? fs::path(folder) : fs::path(resourceRoot_) / folder;
        fs::path candidate = base / name;
        if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
        return "";
    };
    std::string found;
    for (const auto& folder : searchPaths_) {
        found = resolve(folder);
        if (!found.empty()) break;
    }
    // An empty folder resolves to the resource root itself, tried only after every search path.
    if (found.empty()) found = resolve("");
    // Bounds memory by discarding every cached answer once more than 8192 names are stored.
    if (cache_.size() > 8192) cache_.clear();
    cache_.emplace(name, found);
    return found;
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::error_code ec;
    fs::path p = isAbsolutePath(path) ? fs::path(path) : fs::path(resourceRoot_) / path;
    return fs::is_directory(p, ec);
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
    auto text = getStringFromFile(name);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

namespace {

// Absolute, normalised, ending in '/'.
std::string absoluteFolder(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    // When the absolute form cannot be computed, the working folder is joined by hand; if that
    // fails too, the relative path is used as given.
    if (ec) absolute = fs::current_path(ec) / path;
    std::string text = absolute.lexically_normal().string();
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

} // namespace

// A relative folder is taken from the working folder once, here, so that a
// later change of working folder or resource root cannot move the saves.
void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = path.empty() ? std::string() : absoluteFolder(path);
}

std::string FileUtils::getWritablePath() const {
    std::string path = writablePath_;
    if (path.empty()) {
        // With no folder set, the default is derived again on every call from XDG_DATA_HOME, then
        // HOME, then a folder under the working folder.
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) path = std::string(xdg) + "/velmarch";
        else if (const char* home = std::getenv("HOME"); home && *home) path = std::string(home) + "/.local/share/velmarch";
        else path = "velmarch-data";
        path = absoluteFolder(path);
    }
    // Creation is attempted on every call; a failure is only logged, and the path is returned
    // anyway.
    createDirectory(path);
    return path;
}

bool FileUtils::createDirectory(const std::string& path) const {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return true;
    fs::create_directories(path, ec);
    if (ec) {
        log("cannot create folder [" + path + "]: " + ec.message());
        return false;
    }
    return true;
}

} // namespace engine
