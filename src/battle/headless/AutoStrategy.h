#pragma once
// The automatic player's rules for building and upgrading, apart from any
// screen: every step it fattens the opening purse until the first wave, calls
// waves early, builds a tower of a randomly chosen kind (never one of the last
// two kinds built) on a free place as soon as it can pay for it, and once every
// place is taken upgrades its towers in rounds, each once before any twice.
// The simulator plays levels with it; the real automatic player shares it by
// answering the same questions from the battle layer.
#include <functional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/IntrusivePtr.h"

class Unit;

namespace engine {
class Node;
}

namespace battle {

class AutoStrategy {
public:
    // What the rules ask of the battle and the orders they give it.
    class Battle {
    public:
        virtual ~Battle() = default;
        virtual int gold() const = 0;
        // Not saved.
        virtual void addGold(int amount) = 0;
        // A wave has begun.
        virtual bool battleStarted() const = 0;
        // A wave is announced and waits: how long its countdown has run and how long it is.
        virtual bool waveWaiting(float& elapsed, float& duration) const = 0;
        // Starts the waiting wave now, as a click on its icon does.
        virtual void callWave() = 0;
        // Places a tower can be built on now, in the battle layer's order.
        virtual std::vector<engine::Node*> freePlaces() const = 0;
        // Points the builder keeps close to (map objects named "base_point"); may be empty.
        virtual std::vector<engine::Vec2> basePoints() const = 0;
        // Kinds the player may build in this level, in the tower table's order.
        virtual std::vector<std::string> towersOffered() const = 0;
        // The new tower, or null when it was not built.
        virtual Unit* build(engine::Node* place, const std::string& tower) = 0;
        virtual Unit* upgrade(Unit* tower) = 0;
    };

    // `random` gives 0..32767; the battle's generator by default, so a seeded run replays.
    explicit AutoStrategy(std::function<int()> random = nullptr);

    // One step of the rules; the automatic player takes one every 1.5 s of battle time.
    void step(Battle& battle);
    // Forgets the level: choices, the last kinds built and both tower lists.
    void reset();

    const std::string& chosenTower() const { return chosen_; }
    const std::string& lastTower() const { return last_; }
    const std::string& previousTower() const { return previous_; }
    size_t towersToUpgrade() const { return toUpgrade_.size(); }
    size_t towersUpgraded() const { return upgraded_.size(); }

    // The share of a wave's countdown after which the rules call it.
    static constexpr float kEarlyCallShare = 1 / 2.5f;

private:
    int draw() const;
    // Empty when nothing is offered.
    std::string chooseTower(const std::vector<std::string>& offered) const;
    void buildOne(Battle& battle, const std::vector<engine::Node*>& places);
    void upgradeOne(Battle& battle);

    std::function<int()> random_;
    std::string chosen_, last_, previous_;
    std::vector<engine::IntrusivePtr<Unit>> toUpgrade_, upgraded_;
};

} // namespace battle
