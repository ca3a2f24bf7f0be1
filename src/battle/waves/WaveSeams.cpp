/*
 * Holds the process-wide pointers through which wave code reaches the board, the display, the unit
 * layer table and the records; the setters replace them. Board and display stay null until set,
 * while layers and records fall back to built-in defaults that read unit descriptions and the
 * stored user data.
 */
#include "battle/waves/WaveSeams.h"

#include "battle/economy/mlUnitInfo.h"
#include "ml/store/UserData.h"
#include "ml/xml/Loader.h"

namespace battle {
namespace {

class StoreRecords : public WaveRecords {
public:
    void addReplay(int level, int mode) override { UserData::shared().addReplay(level, mode); }
    // The default store records nothing when a level starts.
    void onLevelStarted(int, int) override {}
};

// The unit table knows a unit when its description exists.
class TableLayers : public UnitLayers {
public:
    std::optional<int> unitLayer(const std::string& unitName) const override {
        // A unit without a description file has no layer, so callers can tell it apart from one on
        // layer 0.
        if (!descriptionExists("ini/units/" + unitName + ".xml")) return std::nullopt;
        return mlUnitInfo::shared().info(unitName).layer;
    }
};

WaveBoard* g_board = nullptr;
WaveDisplay* g_display = nullptr;
const UnitLayers* g_layers = nullptr;
WaveRecords* g_records = nullptr;

} // namespace

WaveBoard* waveBoard() { return g_board; }
void setWaveBoard(WaveBoard* board) { g_board = board; }
WaveDisplay* waveDisplay() { return g_display; }
void setWaveDisplay(WaveDisplay* display) { g_display = display; }
const UnitLayers* unitLayers() {
    static const TableLayers table;
    return g_layers ? g_layers : &table;
}
void setUnitLayers(const UnitLayers* layers) { g_layers = layers; }

WaveRecords& waveRecords() {
    static StoreRecords store;
    return g_records ? *g_records : store;
}
void setWaveRecords(WaveRecords* records) { g_records = records; }

} // namespace battle
