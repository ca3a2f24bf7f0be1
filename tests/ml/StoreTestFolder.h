#pragma once
// A fresh writable folder for one store test; the store instance is dropped
// on both ends so every test loads from its own files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/FileUtils.h"
#include "ml/store/UserData.h"

class StoreTestFolder {
public:
    StoreTestFolder() {
        // A memory-backed folder when there is one: every save syncs to disk,
        // which there costs nothing.
        std::error_code ec;
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "velmarch-store-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
        engine::FileUtils::getInstance()->setWritablePath(path_);
        UserData::destroyInstance();
    }
    ~StoreTestFolder() {
        UserData::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath("");
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    StoreTestFolder(const StoreTestFolder&) = delete;
    StoreTestFolder& operator=(const StoreTestFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
    void remove(const std::string& name) const { std::filesystem::remove(file(name)); }

private:
    std::string path_;
};
