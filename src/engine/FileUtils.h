#pragma once
// Finds game files through search paths and gives the writable folder.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/Singlton.h"

namespace engine {

class FileUtils : public Singlton<FileUtils> {
public:
    // The engine's name for shared(), as a pointer.
    static FileUtils* getInstance() { return &shared(); }

    // Folders searched in order; relative ones are taken from the resource root.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // The folder relative search paths and names are resolved against.
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return resourceRoot_; }

    // The full path of a file found through the search paths; "" when it is nowhere.
    // A relative name never leaves the folder it is looked up in: one whose ".."
    // parts climb above it is refused with a log line, whatever kind of file it
    // names. Absolute names are the program's own and returned as they are when
    // the file exists.
    std::string fullPathForFilename(const std::string& name) const;
    // The rule every name that data gives (descriptions, levels, tables, saves)
    // must keep: relative, and no ".." that climbs above its start.
    static bool isConfined(const std::string& path);
    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& path) const;
    static bool isAbsolutePath(const std::string& path);

    // The whole file, or nothing when it cannot be read.
    std::optional<std::string> getStringFromFile(const std::string& name) const;
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name) const;

    // The player's folder (saves); created when missing.
    void setWritablePath(const std::string& path);
    std::string getWritablePath() const;
    bool createDirectory(const std::string& path) const;

    // Forgets cached look-ups (after files appear or search paths change).
    void purgeCachedEntries() { cache_.clear(); }

private:
    friend class Singlton<FileUtils>;
    FileUtils() = default;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    // Name -> full path, "" for names found nowhere (cleared when paths change).
    mutable std::unordered_map<std::string, std::string> cache_;
};

} // namespace engine
