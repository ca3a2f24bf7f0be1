#pragma once
// What the fuzz targets share: a quiet log, a scratch folder of their own,
// and a guard against inputs that name device files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/Log.h"

namespace fuzzsupport {

inline void silenceLog() {
    engine::setLogSink([](const std::string&, bool) {});
}

// A fresh folder (the targets write a file per input) under VELMARCH_FUZZ_SCRATCH
// when set (scripts/fuzz removes that whole folder however the run ends), else
// under /dev/shm when there is one; removed at a normal exit of the process.
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        std::error_code ec;
        const char* given = std::getenv("VELMARCH_FUZZ_SCRATCH");
        std::filesystem::path base = given && *given ? std::filesystem::path(given)
                                     : std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm"
                                                                                     : std::filesystem::temp_directory_path();
        std::string pattern = (base / "velmarch-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    static const struct Remover {
        ~Remover() {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    } remover;
    (void)remover;
    return folder;
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Device files block or never end, which says nothing about the code under
// test. Whitespace and "#" are squeezed out first, as some readers drop them.
inline bool namesDeviceFiles(std::string_view text) {
    std::string squeezed;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r' && c != '#') squeezed.push_back(c);
    for (const char* bad : {"/dev", "/proc", "/sys"})
        if (squeezed.find(bad) != std::string::npos) return true;
    return false;
}

} // namespace fuzzsupport
