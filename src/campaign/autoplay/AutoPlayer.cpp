/*
 * Plays the campaign unattended as a chain of repeating scheduled steps. Each step unschedules the
 * one before it once its wait is over. levelStart waits for the map, tops up the entry currency
 * and starts the level. battleCheck waits for the battle layer, then battleStep drives AutoBattle
 * each tick until it reports the end and records the result. afterLevel returns to the map and
 * moves on after a victory, and mapCheck waits for the map before looping back. Only one player
 * runs at a time, through g_running; the object owns itself and releases itself in stop. Every
 * step reapplies the time scale.
 */
#include "campaign/autoplay/AutoPlayer.h"

#include <cstdio>
#include <ctime>

#include "battle/board/GameBoard.h"
#include "battle/common/BattleRandom.h"
#include "battle/economy/ScoreCounter.h"
#include "battlescene/autoplay/AutoBattle.h"
#include "battlescene/GameLayer.h"
#include "campaign/CampaignSeams.h"
#include "campaign/map/MapLayer.h"
#include "campaign/map/MapScene.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "ml/xml/Loader.h"

namespace {
AutoPlayer* g_running = nullptr;
const char* const kStepKey = "autoplayer.step";
const char* const kClockKey = "autoplayer.clock";

engine::Scheduler& scheduler() { return *engine::Director::getInstance()->getScheduler(); }
}

AutoPlayer* AutoPlayer::create(float timeScale) {
    Options options;
    options.timeScale = timeScale;
    return create(std::move(options));
}

AutoPlayer* AutoPlayer::create(Options options) {
    // While another player runs, create returns nullptr and logs that player's level.
    if (g_running) {
        engine::log("automatic player: already playing (level " + std::to_string(g_running->levelIndex_) + ")");
        return nullptr;
    }
    // Holds itself until it stops: nothing else keeps it.
    return new AutoPlayer(std::move(options));
}

AutoPlayer* AutoPlayer::running() { return g_running; }

void AutoPlayer::discardRunning() {
    if (!g_running) return;
    // The finish callback is cleared before stop, so a discarded player reports nothing.
    g_running->options_.onFinished = nullptr;
    g_running->stop();
}

AutoPlayer::AutoPlayer(Options options) : options_(std::move(options)) {
    g_running = this;
    // Seeding from the wall clock makes the battles differ from run to run.
    battle::seedRandom(static_cast<uint32_t>(std::time(nullptr)));
    // A negative first level becomes 0.
    levelIndex_ = std::max(0, options_.firstLevel);
    battle_ = std::make_unique<battlescene::AutoBattle>(options_.infiniteLives);
    if (!options_.onLevelPlayed) options_.onLevelPlayed = [](const LevelReport& report) { engine::infoLog(describe(report)); };
    applyTimeScale();
    schedule(&AutoPlayer::levelStart, kStartCheckInterval);
}

AutoPlayer::~AutoPlayer() {
    if (g_running == this) g_running = nullptr;
}

std::string AutoPlayer::describe(const LevelReport& report) {
    char text[160];
    // Example: "level 3: victory, lives 12, stars 3, simulated 85.0 s, wall 4.21 s"; snprintf
    // truncates anything longer than 159 characters.
    std::snprintf(text, sizeof text, "level %d: %s, lives %d, stars %d, simulated %.1f s, wall %.2f s", report.level,
                  report.victory ? "victory" : "defeat", report.livesLeft, report.stars, report.simulatedSeconds,
                  report.wallSeconds);
    return text;
}

void AutoPlayer::schedule(void (AutoPlayer::*step)(), float interval, float delay) {
    // Every step repeats forever under kStepKey with this object as its target, so each change of
    // step goes through unscheduleAll first.
    scheduler().schedule([this, step](float) { (this->*step)(); }, this, interval, engine::Scheduler::kRepeatForever,
                         delay, false, kStepKey);
}

void AutoPlayer::unscheduleAll() { scheduler().unscheduleAllForTarget(this); }

void AutoPlayer::applyTimeScale() const { engine::Director::getInstance()->setTimeScale(options_.timeScale); }

void AutoPlayer::stop(bool campaignPlayed) {
    if (stopped_) return;
    // stopped_ keeps a second stop from releasing the object twice.
    stopped_ = true;
    unscheduleAll();
    engine::Director::getInstance()->setTimeScale(1);
    if (g_running == this) g_running = nullptr;
    // The callback is moved out first, because release may destroy the object.
    std::function<void(bool)> finished = std::move(options_.onFinished);
    release();  // may be the last reference: nothing of this object is used below
    if (finished) finished(campaignPlayed);
}

bool AutoPlayer::mapShowing() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The map counts as showing only when the running scene has a child named "maplayer" that is a
    // MapLayer.
    return scene && dynamic_cast<MapLayer*>(scene->getChildByName("maplayer"));
}

bool AutoPlayer::levelAvailable(int level) const {
    // A negative lastLevel means no limit; otherwise the level also needs its map description
    // file.
    if (options_.lastLevel >= 0 && level > options_.lastLevel) return false;
    return descriptionExists(GameBoard::mapFile(level));
}

// Waits for the map, then starts the level as the mode-select dialog would.
void AutoPlayer::levelStart() {
    applyTimeScale();
    if (!mapShowing()) return;
    if (!levelAvailable(levelIndex_)) {
        engine::infoLog("automatic player: no level " + std::to_string(levelIndex_) +
                    " to play; the campaign is played, stopping on the map");
        stop(true);
        return;
    }
    battle_->reset();
    ScoreCounter& counter = ScoreCounter::shared();
    // Adds the difference so the entry currency ends at exactly kEntryCurrency: an amount of 30
    // against 100 adds 70, and 150 adds -50.
    counter.add(ScoreCounter::kEntry, kEntryCurrency - counter.amount(ScoreCounter::kEntry), false);
    report_ = LevelReport{};
    report_.level = levelIndex_;
    levelStartedAt_ = std::chrono::steady_clock::now();
    unscheduleAll();
    schedule(&AutoPlayer::battleCheck, kStartCheckInterval);
    // The level starts only after battleCheck is scheduled.
    campaign::LevelStarter::start(levelIndex_, gameMode());
}

void AutoPlayer::battleCheck() {
    applyTimeScale();
    if (!GameLayer::current()) return;
    unscheduleAll();
    schedule(&AutoPlayer::battleStep, kBattleStepInterval);
    // Battle time, as the scaled frames deliver it.
    scheduler().schedule(
        [this](float dt) {
            // The clock counts only while a battle layer exists and is not finished.
            if (GameLayer* layer = GameLayer::current(); layer && !layer->isFinished()) report_.simulatedSeconds += dt;
        },
        this, 0, false, kClockKey);
}

void AutoPlayer::battleStep() {
    applyTimeScale();
    GameLayer* layer = GameLayer::current();
    if (!layer) {
        engine::log("automatic player: the battle is gone; stopping");
        stop();
        return;
    }
    // step returns false while the battle goes on.
    if (!battle_->step(*layer)) return;

    const battle::LevelResult& result = *layer->levelResult();
    // A victory means at least one life left.
    report_.victory = result.livesLeft > 0;
    report_.livesLeft = result.livesLeft;
    report_.stars = result.stars;
    report_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - levelStartedAt_).count();
    unscheduleAll();
    schedule(&AutoPlayer::afterLevel, kStartCheckInterval);
    // onLevelPlayed runs after afterLevel is scheduled, with the finished report.
    options_.onLevelPlayed(report_);
}

void AutoPlayer::afterLevel() {
    applyTimeScale();
    // Only a victory advances the level, so a loss replays the same one and adds to the count of
    // losses in a row.
    lossesInARow_ = report_.victory ? 0 : lossesInARow_ + 1;
    if (report_.victory) ++levelIndex_;
    battle_->reset();
    unscheduleAll();
    // The map scene replaces the battle before the give-up check, so a player that gives up stops
    // on the map.
    if (MapScene* map = MapScene::create()) engine::Director::getInstance()->replaceScene(map);
    // A level it cannot win (no lives to start with, say) would be replayed for ever.
    if (lossesInARow_ >= kLossesToGiveUp) {
        engine::log("automatic player: level " + std::to_string(levelIndex_) + " lost " +
                    std::to_string(lossesInARow_) + " times in a row; giving up");
        stop();
        return;
    }
    schedule(&AutoPlayer::mapCheck, kStartCheckInterval);
}

void AutoPlayer::mapCheck() {
    applyTimeScale();
    if (!mapShowing()) return;
    unscheduleAll();
    // The first levelStart waits one interval before it runs.
    schedule(&AutoPlayer::levelStart, kStartCheckInterval, kStartCheckInterval);
}
