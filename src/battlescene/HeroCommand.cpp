/*
 * Runs hero command mode on the layer's input: turning it on switches the input to hero listening
 * and marks the hero button, and turning it off puts normal listening back.
 */
#include "battlescene/HeroCommand.h"

#include "battle/units/Unit.h"
#include "battlescene/BattleInput.h"
#include "battlescene/GameLayer.h"
#include "battlescene/hud/HeroIcon.h"
#include "engine/Touch.h"

namespace battlescene {

bool HeroCommand::heroCanTakeOrders() const {
    GameBoard& board = layer_.board();
    Unit* hero = board.hero();
    return hero && hero->health() > 0 && !hero->isInState(MachineUnit::kDeath) && board.hasUnit(hero);
}

void HeroCommand::set(bool on) {
    if (on == on_) return;
    // Before the opening move and after the level end no input is listened to.
    if (on && (layer_.isFinished() || !layer_.input().isListening())) return;
    on_ = on;
    // After the level end the input has been stopped, so it is not switched back on here.
    if (!layer_.isFinished()) {
        if (on) layer_.input().listenForHero();
        else layer_.input().listenNormally();
    }
    if (HeroIcon* icon = layer_.heroIcon(); icon && icon->hero()) icon->setSelected(on);
    else if (Unit* hero = layer_.board().hero()) hero->runEvent(on ? "onselect" : "ondeselect");
}

void HeroCommand::touchEnded(engine::Touch* touch, bool cancelled) {
    if (!on_) return;
    if (cancelled) {
        set(false);
        return;
    }
    // A touch that moved more than kOrderDistance is a drag: it is ignored and the mode stays on.
    if (!layer_.isInputEnabled() || touch->getLocation().distance(touch->getStartLocation()) > kOrderDistance) return;
    // The touch is taken into the map's objects space; a refused move keeps the mode waiting for
    // another tap.
    if (layer_.board().moveHero(layer_.objects()->convertToNodeSpace(touch->getLocation()))) set(false);
}

void HeroCommand::update() {
    if (on_ && !heroCanTakeOrders()) set(false);
}

} // namespace battlescene
