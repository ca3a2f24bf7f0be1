/*
 * Drives the waves read from a level's waves element through a cycle in update: announce the front
 * wave and stop running, wait for resume, then start it and spawn its entries one per step as
 * their delays run out. When a wave has no entries left it is popped, the board is told, and the
 * cycle announces the next one. Board, display, layer table and records are reached through the
 * wave seam accessors, and a missing board or display only skips its own part. start takes the
 * total from the loaded waves, so it must follow load.
 */
#include "battle/waves/WaveGenerator.h"

#include <algorithm>

#include "battle/common/ContentRanges.h"
#include "battle/waves/WaveSeams.h"
#include "ml/xml/NumberAttributes.h"

using battle::Wave;
using battle::WaveEntry;

void WaveGenerator::load(const pugi::xml_node& waves) {
    defaultDelay_ = xmlnumbers::boundedReal(waves, "defaultdelayonewave", 0, battle::ranges::kSeconds.low,
                                            battle::ranges::kSeconds.high);
    int index = 0;
    // index counts only "wave" children; readWave stores it so the first wave and the second half
    // can be recognised later.
    for (pugi::xml_node element : waves.children("wave")) waves_.push_back(battle::readWave(element, index++));
}

void WaveGenerator::reset() {
    waves_.clear();
    hasCurrent_ = false;
    currentNumber_ = total_ = 0;
    // Registered listeners are kept across a reset.
    healthRate_ = 1;
    defaultDelay_ = 0;
    pending_ = running_ = false;
}

void WaveGenerator::start() {
    currentNumber_ = 0;
    total_ = static_cast<int>(waves_.size());
    listeners_.fire(currentNumber_, total_);
    pending_ = false;
    running_ = true;
}

void WaveGenerator::update(float dt) {
    if (!running_) return;
    if (hasCurrent_) {
        stepCurrentWave(dt);
    } else if (!pending_) {
        pending_ = true;
        // announce clears running_, so the next branch waits for resume; with no waves left
        // nothing is announced and running_ stays set.
        if (!waves_.empty()) announce(waves_.front());
    } else {
        pending_ = false;
        if (waves_.empty()) return;
        Wave& wave = waves_.front();
        hasCurrent_ = true;
        startWave(wave);
        // The countdown starts at the first entry's delay, so the first unit spawns that many
        // seconds after the wave starts.
        wave.countdown = wave.lastInterval = wave.entries.empty() ? 0 : wave.entries.front().delay;
    }
}

void WaveGenerator::stepCurrentWave(float dt) {
    Wave& wave = waves_.front();
    // A wave ends one step after its last spawn, because emptiness is checked before the
    // countdown.
    if (wave.entries.empty()) {
        waves_.pop_front();
        hasCurrent_ = false;
        battle::WaveBoard* board = battle::waveBoard();
        if (board) board->setWaveFinished();
        if (board && waves_.empty()) board->setAllWavesGenerated();
        return;
    }
    wave.countdown -= dt;
    if (wave.countdown > 0) return;
    // One spawn per step; what the countdown overshot is taken from the next interval.
    const WaveEntry entry = wave.entries.front();
    wave.entries.pop_front();
    if (!wave.entries.empty()) {
        // Adding keeps the overshoot: countdown -0.1 with a next delay of 2 gives 1.9.
        wave.countdown += wave.entries.front().delay;
        wave.lastInterval = wave.countdown;
    } else {
        // After the last spawn this value is not read again, since the next step finds the list
        // empty.
        wave.countdown = wave.lastInterval;
    }
    spawn(entry);
}

void WaveGenerator::spawn(const WaveEntry& entry) {
    battle::WaveBoard* board = battle::waveBoard();
    if (!board) return;
    // The entry's health rate is scaled by the generator-wide rate from setHealthRate.
    board->spawnWaveUnit({entry.unitName, entry.reward, entry.healthRate * healthRate_, entry.routeSubtype,
                          entry.routeIndex});
}

void WaveGenerator::announce(const Wave& wave) {
    // The first announcement has no delay; later ones use the waves element's defaultdelayonewave.
    const float delay = currentNumber_ == 0 ? 0 : defaultDelay_;
    battle::WaveDisplay* display = battle::waveDisplay();
    if (display && wave.index == 0) display->onFirstWavePending();
    battle::WaveBoard* board = battle::waveBoard();
    const battle::UnitLayers* layers = battle::unitLayers();
    if (display && board && layers && !wave.entries.empty()) {
        const WaveEntry& first = wave.entries.front();
        const auto& routes = board->routes();
        // The icon is placed only when the first entry's route index is in range and the route
        // lies on its unit's layer; a unit with no layer gets no icon.
        if (first.routeIndex >= 0 && first.routeIndex < static_cast<int>(routes.size())) {
            const battle::Route& route = routes[first.routeIndex];
            std::optional<int> layer = layers->unitLayer(first.unitName);
            if (layer && *layer == route.layer && !route.main.empty())
                display->addWaveIcon(route.main.front().currentPosition(), wave, delay);
        }
    }
    running_ = false;
}

void WaveGenerator::startWave(Wave& wave) {
    // Capped at total_, so the reported number never exceeds the count taken in start.
    currentNumber_ = std::min(currentNumber_ + 1, total_);
    listeners_.fire(currentNumber_, total_);
    battle::WaveBoard* board = battle::waveBoard();
    if (board) board->setBattleStarted();
    const int level = board ? board->levelIndex() : -1;
    const int mode = board ? board->gameMode() : 0;
    // A replay is recorded for each wave started from the second half on, e.g. indices 2 to 4 of 5
    // waves, since 5 / 2 is 2.
    if (board && wave.index >= total_ / 2) battle::waveRecords().addReplay(level, mode);
    if (battle::WaveDisplay* display = battle::waveDisplay()) display->onWaveStarted();
    if (currentNumber_ == 1 && board) battle::waveRecords().onLevelStarted(level, mode);
}
