#pragma once
// Turns a level's waves into enemies, one wave after another: announce the
// next wave, wait to be resumed, spawn its entries with their delays.
#include <deque>
#include <functional>

#include <pugixml.hpp>

#include "battle/waves/Wave.h"
#include "engine/Singlton.h"
#include "ml/resources/ListenerList.h"

class WaveGenerator : public engine::Singlton<WaveGenerator> {
public:
    using WaveListener = std::function<void(int number, int total)>;

    // The "waves" element: its default delay and one wave per "wave" child.
    void load(const pugi::xml_node& waves);
    void reset();
    void start();
    // Goes on after an announcement (the wave icon's countdown ended or the
    // player called the wave early).
    void resume() { running_ = true; }
    void update(float dt);

    int currentWave() const { return currentNumber_; }
    int totalWaves() const { return total_; }
    float healthRate() const { return healthRate_; }
    void setHealthRate(float rate) { healthRate_ = rate; }
    bool isRunning() const { return running_; }
    bool isPending() const { return pending_; }
    float defaultDelay() const { return defaultDelay_; }
    // Waves still to play, the one being spawned first.
    const std::deque<battle::Wave>& waves() const { return waves_; }

    // Told (current wave number, total waves) whenever the number changes.
    void addWaveListener(int id, WaveListener listener) { listeners_.add(id, std::move(listener)); }
    void removeWaveListener(int id) { listeners_.remove(id); }

private:
    friend class engine::Singlton<WaveGenerator>;
    WaveGenerator() = default;

    void stepCurrentWave(float dt);
    void spawn(const battle::WaveEntry& entry);
    void announce(const battle::Wave& wave);
    void startWave(battle::Wave& wave);

    std::deque<battle::Wave> waves_;
    bool hasCurrent_ = false;
    int currentNumber_ = 0, total_ = 0;
    float healthRate_ = 1;
    float defaultDelay_ = 0;
    bool pending_ = false, running_ = false;
    ListenerList<int, int> listeners_;
};
