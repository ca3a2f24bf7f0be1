/*
 * Holds the process-wide hooks that units call to reach the board, tower gear and upgrade levels.
 * Each hook is a raw pointer that starts null and is replaced through its setter. When unset, the
 * field lookup returns null, gear returns factors of all ones with no crit added, and upgrade
 * levels are read from the user data store.
 */
#include "battle/units/BattleSeams.h"

#include "ml/store/UserData.h"

namespace battle {
namespace {

class NeutralGear : public TowerGear {
public:
    GearFactors factors(const std::string&) const override { return {}; }
};

class StoreUpgradeLevels : public UpgradeLevels {
public:
    int towerUpgradeLevel(const std::string& unitName) const override {
        return UserData::shared().getTowerUpgradeLevel(unitName);
    }
};

BattleField* g_field = nullptr;
const TowerGear* g_gear = nullptr;
const UpgradeLevels* g_levels = nullptr;

} // namespace

BattleField* battleField() { return g_field; }
void setBattleField(BattleField* field) { g_field = field; }

const TowerGear& towerGear() {
    static const NeutralGear neutral;
    // The static fallback lives as long as the program, so a reference to it never dangles once a
    // setter clears the pointer.
    return g_gear ? *g_gear : neutral;
}
void setTowerGear(const TowerGear* gear) { g_gear = gear; }

const UpgradeLevels& upgradeLevels() {
    static const StoreUpgradeLevels store;
    return g_levels ? *g_levels : store;
}
void setUpgradeLevels(const UpgradeLevels* levels) { g_levels = levels; }

} // namespace battle
