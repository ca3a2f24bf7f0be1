#pragma once
// What the wave generator asks of the board, the battle layer, the unit table
// and the records kept outside the battle. Each side installs its own
// implementation; until then nothing is spawned, shown or counted, except the
// replay count, which goes to the store, and unit layers, which the unit table answers.
#include <optional>
#include <string>
#include <vector>

#include "battle/units/Route.h"
#include "engine/Geometry.h"

namespace battle {

struct Wave;

// One enemy to put on the board.
struct WaveSpawn {
    std::string unitName;
    unsigned reward = 0;
    // The entry's rate already multiplied by the level's wave health rate.
    float healthRate = 0;
    int routeSubtype = -1;
    int routeIndex = 0;
};

class WaveBoard {
public:
    virtual ~WaveBoard() = default;
    virtual const std::vector<Route>& routes() const = 0;
    virtual int levelIndex() const = 0;
    virtual int gameMode() const = 0;
    // Creates the unit from ini/units/<name>.xml and sends it down its route;
    // a unit that cannot be loaded spawns nothing.
    virtual void spawnWaveUnit(const WaveSpawn& spawn) = 0;
    virtual void setBattleStarted() = 0;
    virtual void setWaveFinished() = 0;
    virtual void setAllWavesGenerated() = 0;
};

class WaveDisplay {
public:
    virtual ~WaveDisplay() = default;
    virtual void onFirstWavePending() = 0;
    // `delay`: how long the icon counts down before the wave starts by itself.
    virtual void addWaveIcon(engine::Vec2 point, const Wave& wave, float delay) = 0;
    virtual void onWaveStarted() = 0;
};

// The unit table's answer: the layer of a unit, when the table knows it.
class UnitLayers {
public:
    virtual ~UnitLayers() = default;
    virtual std::optional<int> unitLayer(const std::string& unitName) const = 0;
};

class WaveRecords {
public:
    virtual ~WaveRecords() = default;
    virtual void addReplay(int level, int mode) = 0;
    virtual void onLevelStarted(int level, int mode) = 0;
};

WaveBoard* waveBoard();
void setWaveBoard(WaveBoard* board);
WaveDisplay* waveDisplay();
void setWaveDisplay(WaveDisplay* display);
// The unit table until set otherwise.
const UnitLayers* unitLayers();
void setUnitLayers(const UnitLayers* layers);
// The store's replay count and no statistics until set otherwise.
WaveRecords& waveRecords();
void setWaveRecords(WaveRecords* records);

} // namespace battle
