#pragma once
// Layer, kind and radius of units by name, read from their descriptions on
// first use and kept until destroyInstance().
#include <map>
#include <memory>
#include <string>

#include "engine/Singlton.h"

class mlUnitInfo : public engine::Singlton<mlUnitInfo> {
public:
    struct Info {
        int layer = 0;   // Unit::kEarth
        int kind = 0;    // Unit::kNoKind
        float radius = 0;
    };

    // From "ini/units/" + name + ".xml"; a missing file gives the defaults.
    const Info& info(const std::string& unitName);

private:
    friend class engine::Singlton<mlUnitInfo>;
    mlUnitInfo() = default;

    std::map<std::string, Info> units_;
};
