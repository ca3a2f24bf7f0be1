/*
 * Provides the default gear inventory used while none is set. It draws one of five kinds at level
 * 1, reports 1<<20 (1048576) free slots, holds nothing, only logs the items added and answers 0 to
 * every expansion request. gearAwards returns the installed inventory or this default.
 */
#include "battlescene/levelend/GearAwards.h"

#include "battle/common/BattleRandom.h"
#include "engine/Log.h"

namespace battlescene {
namespace {

// Not owned; setGearAwards(nullptr) goes back to the default.
GearAwards* g_awards = nullptr;

} // namespace

std::pair<std::string, int> GearAwards::randomGear() {
    static const char* const kinds[] = {"power", "radius", "rate", "crit", "critvalue"};
    return {kinds[battle::randomInt() % 5], 1};
}

int GearAwards::freeSlots() const { return 1 << 20; }

bool GearAwards::holds(const std::string&, int) const { return false; }

void GearAwards::add(const std::string& name, int level) {
    engine::infoLog("gear won: " + name + " level " + std::to_string(level) + " (no inventory to keep it yet)");
}

void GearAwards::askExpansion(std::function<void(int)> answered) {
    if (answered) answered(0);
}

GearAwards& gearAwards() {
    static GearAwards plain;
    return g_awards ? *g_awards : plain;
}

void setGearAwards(GearAwards* awards) { g_awards = awards; }

} // namespace battlescene
