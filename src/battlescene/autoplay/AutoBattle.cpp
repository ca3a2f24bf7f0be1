/*
 * Lets the shared AutoStrategy play a level through LayerBattle, an adapter made anew on each
 * step. It reads gold, places, base points and offered towers from the layer, and acts through the
 * same calls a player's taps reach. step first ends a finished or decided level. It refills lives
 * when infinite lives are set and the battle has not started, and only then lets the strategy act.
 */
#include "battlescene/autoplay/AutoBattle.h"

#include <algorithm>

#include "battle/economy/ScoreCounter.h"
#include "battle/economy/mlTowersInfo.h"
#include "battle/units/Unit.h"
#include "battlescene/GameLayer.h"
#include "battlescene/menus/MenuCreateTower.h"
#include "battlescene/map/TowerPlace.h"
#include "battlescene/hud/WaveIcon.h"

namespace battlescene {
namespace {

// The battle layer as the shared rules see it.
class LayerBattle : public battle::AutoStrategy::Battle {
public:
    explicit LayerBattle(GameLayer& layer) : layer_(layer) {}

    int gold() const override { return ScoreCounter::shared().amount(ScoreCounter::kGold); }
    void addGold(int amount) override { ScoreCounter::shared().add(ScoreCounter::kGold, amount, false); }
    bool battleStarted() const override { return layer_.board().battleStarted(); }

    // Only the first icon is looked at; elapsed and duration are written only when the method
    // returns true.
    bool waveWaiting(float& elapsed, float& duration) const override {
        WaveIcon* icon = firstIcon();
        if (!icon) return false;
        elapsed = icon->elapsed();
        duration = icon->duration();
        return true;
    }
    void callWave() override {
        // With no icon showing, the call does nothing.
        if (WaveIcon* icon = firstIcon()) icon->click();
    }

    // Closed places need digging first, which the rules never do: only open ones count.
    std::vector<engine::Node*> freePlaces() const override {
        std::vector<engine::Node*> out;
        for (const auto& place : layer_.towerPlaces())
            if (place->isActive()) out.push_back(place.get());
        return out;
    }
    std::vector<engine::Vec2> basePoints() const override {
        std::vector<engine::Vec2> out;
        for (const auto& child : layer_.objects()->getChildren())
            if (child->getName() == "base_point") out.push_back(child->getPosition());
        return out;
    }
    std::vector<std::string> towersOffered() const override {
        std::vector<std::string> out;
        mlTowersInfo& table = mlTowersInfo::shared();
        for (const std::string& name : table.towerNames()) {
            const mlTowersInfo::Tower* tower = table.tower(name);
            if (tower && tower->availableForBuild && !layer_.menuCreateTower()->isExcluded(name)) out.push_back(name);
        }
        return out;
    }

    // As a player does: the place is selected (a tap on it), then the tower is confirmed.
    Unit* build(engine::Node* place, const std::string& tower) override {
        layer_.clearSelectedPlace();
        layer_.selectPlace(place->getPosition());
        // The tap may select another place or none; the build is then refused and the selection
        // cleared.
        if (layer_.selectedPlace() != place) {
            layer_.clearSelectedPlace();
            return nullptr;
        }
        Unit* built = layer_.board().buildTower(tower);
        // The selection is cleared only if one is still set after the build.
        if (layer_.selectedPlace()) layer_.clearSelectedPlace();
        return built;
    }
    Unit* upgrade(Unit* tower) override { return layer_.board().upgradeTower(tower); }

private:
    WaveIcon* firstIcon() const {
        const auto& icons = layer_.waves().icons();
        return icons.empty() ? nullptr : icons.front().get();
    }

    GameLayer& layer_;
};

} // namespace

AutoBattle::AutoBattle(bool infiniteLives, std::function<int()> random)
    : infiniteLives_(infiniteLives), strategy_(std::move(random)) {}

bool AutoBattle::levelDecided(GameLayer& layer) {
    if (layer.isOfferingLives()) return false;
    // Fewer than 1 life decides the level at once, even with waves still to come.
    if (ScoreCounter::shared().amount(ScoreCounter::kLives) < 1) return true;
    GameBoard& board = layer.board();
    if (!board.allWavesGenerated()) return false;
    const auto& units = board.unitList();
    // Once every wave is generated, the level is decided only when no creep is left in the board's
    // unit list.
    return std::none_of(units.begin(), units.end(), [](const auto& unit) { return unit->kind() == Unit::kCreep; });
}

bool AutoBattle::step(GameLayer& layer) {
    if (layer.isFinished()) return true;
    if (levelDecided(layer)) {
        layer.board().finishLevel();
        return true;
    }
    if (infiniteLives_ && !layer.board().battleStarted()) {
        ScoreCounter& counter = ScoreCounter::shared();
        // Adds the difference, so lives end at exactly 99999: with 5 lives it adds 99994.
        counter.add(ScoreCounter::kLives, kInfiniteLives - counter.amount(ScoreCounter::kLives), false);
    }
    // The adapter holds only a reference to the layer and lives for this call only.
    LayerBattle battle(layer);
    strategy_.step(battle);
    return false;
}

} // namespace battlescene
