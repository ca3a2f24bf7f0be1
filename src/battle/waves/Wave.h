#pragma once
// One wave of a level: the enemies it sends, in spawn order, as the map
// file's "wave" element describes them.
#include <deque>
#include <string>

#include <pugixml.hpp>

namespace battle {

struct WaveEntry {
    // A unit file under ini/units/.
    std::string unitName;
    // Seconds after the previous entry (the first: after the wave starts).
    float delay = 0;
    unsigned reward = 0;
    // -1 random, 0 main, 1 left, 2 right.
    int routeSubtype = -1;
    // A position in the board's route list.
    int routeIndex = 0;
    float healthRate = 0;
};

struct Wave {
    int index = 0;
    // Kept for the battle layer.
    int routeLayer = 0;
    std::deque<WaveEntry> entries;
    float countdown = 0;
    float lastInterval = 0;
};

// "random" or "-1" -1, "main" 0, "left" 1, "right" 2; anything else random.
int routeSubtypeFromName(const std::string& name);

// The most identical entries a wave's "count" may ask for; more is clamped (and
// reported by the checker), so a typo cannot allocate without end.
constexpr int kMaxWaveCount = 10000;

// A "wave" element at `index` among its siblings: "count" identical entries,
// or one entry per child, or the entries of its "template" file repeated.
Wave readWave(const pugi::xml_node& element, int index);

} // namespace battle
