/*
 * Keeps one BattleExits for the whole process, set by setBattleExits. leaveToMap and createShop
 * call its functions or fall back when they are empty.
 */
#include "battlescene/levelend/BattleExits.h"

#include "engine/Director.h"
#include "engine/Log.h"

namespace battlescene {
namespace {

// A function-local static exists from its first use, whenever that call happens.
BattleExits& exits() {
    static BattleExits value;
    return value;
}

} // namespace

void setBattleExits(BattleExits value) { exits() = std::move(value); }

void leaveToMap() {
    if (exits().toMap) {
        exits().toMap();
        return;
    }
    engine::log("no campaign map to go back to: the program ends");
    engine::Director::getInstance()->end();
}

engine::Layer* createShop(bool freeOffers) {
    if (exits().shop) return exits().shop(freeOffers);
    engine::log("no shop to open");
    return nullptr;
}

} // namespace battlescene
