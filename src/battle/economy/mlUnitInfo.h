#pragma once
// Layer, kind and radius of units by name, read from their descriptions on
// first use and kept for the process.
#include <map>
#include <memory>
#include <string>

class mlUnitInfo {
public:
    struct Info {
        int layer = 0;   // Unit::kEarth
        int kind = 0;    // Unit::kNoKind
        float radius = 0;
    };

    static mlUnitInfo& shared();
    // Forgets everything read so far (tests and tools).
    static void resetShared();

    // From "ini/units/" + name + ".xml"; a missing file gives the defaults.
    const Info& info(const std::string& unitName);

private:
    mlUnitInfo() = default;
    static std::unique_ptr<mlUnitInfo>& instance();

    std::map<std::string, Info> units_;
};
