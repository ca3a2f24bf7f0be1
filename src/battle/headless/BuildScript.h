#pragma once
// The player's orders for a headless battle, one a line:
//   PLACE TOWER TIME     build TOWER on the place named PLACE
//   upgrade PLACE TIME   upgrade the tower standing on PLACE
//   sell PLACE TIME      sell it
//   dig PLACE TIME       open an inactive place
// TIME is in seconds of battle time since the level was loaded; '#' starts a
// comment. Lines that cannot be read are reported with their number and skipped.
#include <string>
#include <vector>

namespace battle {

struct BuildOrder {
    enum Kind { kBuild, kUpgrade, kSell, kDig };
    Kind kind = kBuild;
    std::string place;
    // Empty except for builds.
    std::string tower;
    double time = 0;
    int line = 0;
};

struct BuildScript {
    // Sorted by time; orders of the same time keep their line order.
    std::vector<BuildOrder> orders;
    // "line N: ..." for every line that was skipped.
    std::vector<std::string> errors;

    static BuildScript parse(const std::string& text);
};

// "build archer on p1", "upgrade p1", ...
std::string describe(const BuildOrder& order);

} // namespace battle
