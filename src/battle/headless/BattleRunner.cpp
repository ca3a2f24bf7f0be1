/*
 * Runs one headless level: the constructor wires a view and a game board to each other, load()
 * checks and loads the level, and each step() carries out due script orders, then optionally the
 * automatic player, then one director update. Battle time is the step count times the fixed step
 * length, so orders and automatic steps are timed against that count, not the clock. Failed orders
 * are gathered as messages and returned in the report with the result and timings.
 */
#include "battle/headless/BattleRunner.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "battle/check/MapCheck.h"
#include "battle/common/BattleRandom.h"
#include "battle/economy/Economy.h"
#include "battle/board/GameBoard.h"
#include "battle/headless/AutoStrategy.h"
#include "battle/headless/HeadlessBattleView.h"
#include "battle/economy/ScoreCounter.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/economy/mlTowersInfo.h"
#include "battle/economy/mlUnitInfo.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "ml/store/UserData.h"
#include "ml/xml/Loader.h"

namespace battle {
namespace {

// A tower is found by its node name matching the given place name; the first such tower in the
// board's unit list wins, null if none.
Unit* towerOn(const GameBoard& board, const std::string& place) {
    for (const auto& unit : board.unitList())
        if (unit->kind() == Unit::kTower && unit->getName() == place) return unit.get();
    return nullptr;
}

// The headless battle as the automatic player's rules see it.
class HeadlessAutoBattle : public AutoStrategy::Battle {
public:
    HeadlessAutoBattle(GameBoard& board, HeadlessBattleView& view) : board_(board), view_(view) {}

    int gold() const override { return ScoreCounter::shared().amount(ScoreCounter::kGold); }
    void addGold(int amount) override { ScoreCounter::shared().add(ScoreCounter::kGold, amount, false); }
    bool battleStarted() const override { return board_.battleStarted(); }
    bool waveWaiting(float& elapsed, float& duration) const override { return view_.waveWaiting(elapsed, duration); }
    void callWave() override { view_.callWave(); }
    // Only active places count, and the rules never dig, so places that still need digging stay
    // unused by the automatic player.
    std::vector<engine::Node*> freePlaces() const override {
        std::vector<engine::Node*> out;
        for (engine::Node* place : view_.places())
            if (view_.placeDefinition(place).active) out.push_back(place);
        return out;
    }
    // No base points here, so the rules pick among free places by a random draw.
    std::vector<engine::Vec2> basePoints() const override { return {}; }
    // Kinds come in the tower table's order, kept when marked buildable and not excluded by the
    // level.
    std::vector<std::string> towersOffered() const override {
        std::vector<std::string> out;
        for (const std::string& name : mlTowersInfo::shared().towerNames()) {
            const mlTowersInfo::Tower* tower = mlTowersInfo::shared().tower(name);
            if (tower && tower->availableForBuild && !view_.excludedTowers().count(name)) out.push_back(name);
        }
        return out;
    }
    Unit* build(engine::Node* place, const std::string& tower) override {
        // The board builds on whatever place is selected, so the place is selected just for this
        // call and cleared after.
        view_.selectPlace(place->getName());
        Unit* built = board_.buildTower(tower);
        view_.clearSelection();
        return built;
    }
    Unit* upgrade(Unit* tower) override { return board_.upgradeTower(tower); }

private:
    GameBoard& board_;
    HeadlessBattleView& view_;
};

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Processor time of the calling thread in seconds, counting only work done by this thread.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

BattleRunner::BattleRunner(BattleRunOptions options) : options_(std::move(options)) {
    // A step of 0 or less would keep battleTime at 0, so run() could only end with the level; it
    // falls back to 1/60 s.
    if (options_.step <= 0) options_.step = 1.0f / 60;
    view_ = std::make_unique<HeadlessBattleView>(options_.mapSize);
    board_ = std::make_unique<GameBoard>(view_.get());
    // The board is built on the view, then handed back to it, so both exist before either is used.
    view_->setBoard(board_.get());
}

BattleRunner::~BattleRunner() {
    // The automatic player holds references to towers, so it is dropped before the board is
    // cleared and destroyed; the view goes after the board, and draining the pool last releases
    // what the teardown autoreleased.
    autoPlayer_.reset();
    // Units that target each other hold each other; clearing the board breaks that.
    board_->clear();
    board_.reset();
    view_.reset();
    engine::AutoreleasePool::shared().drain();
}

void BattleRunner::resetBattleServices() {
    UserData::destroyInstance();
    ScoreCounter::destroyInstance();
    mlTowersInfo::destroyInstance();
    mlUnitInfo::destroyInstance();
    // Waves are reset in place rather than destroyed like the other four services.
    WaveGenerator::shared().reset();
}

bool BattleRunner::load(std::string* error) {
    const std::string path = GameBoard::mapFile(options_.levelIndex);
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!descriptionExists(path)) return fail("level " + std::to_string(options_.levelIndex) + ": " + path + " not found");
    pugi::xml_document doc;
    if (!xmlLoader::readDescription(path, doc) || !doc.document_element())
        return fail("level " + std::to_string(options_.levelIndex) + ": " + path + " cannot be read");

    // What the loading scene refuses is not played here either.
    const std::vector<std::string> refusals = levelRefusals(path, options_.gameMode);
    if (!refusals.empty()) {
        std::string why = "level " + std::to_string(options_.levelIndex) + " cannot be played: " + refusals.front();
        // Three refusals read as the first one plus "(and 2 more)".
        if (refusals.size() > 1) why += " (and " + std::to_string(refusals.size() - 1) + " more)";
        return fail(why);
    }

    // A level played without its tower table would build every tower for free.
    if (!mlTowersInfo::shared().loaded()) return fail("the tower table ini/towers.xml cannot be read");

    // Seeding comes before loadLevel so whatever the load draws is replayed by the same seed.
    seedRandom(options_.seed);
    board_->loadLevel(options_.levelIndex, options_.gameMode);
    // The board asks for its updates when the level starts; asking again only
    // confirms them, and keeps a board that does not ask running too.
    view_->startUpdates();
    loaded_ = true;
    return true;
}

void BattleRunner::step() {
    // Orders and the automatic player act at the time before this step's update; steps_ grows only
    // after the update, so battleTime then includes it.
    carryOutDueOrders();
    if (options_.autoPlayer) stepAutoPlayer();
    engine::Director::getInstance()->updateOnly(options_.step);
    engine::AutoreleasePool::shared().drain();
    ++steps_;
}

bool BattleRunner::isOver() const { return view_->isFinished() || battleTime() >= options_.maxSeconds; }

BattleRunReport BattleRunner::run() {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadCpuSeconds();
    // Without a successful load nothing is stepped and the report shows the state as it is; wall
    // and CPU times add up over repeated calls.
    if (loaded_)
        while (!isOver()) step();
    wallSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds_ += threadCpuSeconds() - cpuStart;
    return report();
}

BattleRunReport BattleRunner::report() const {
    BattleRunReport out;
    out.finished = view_->isFinished();
    if (out.finished) {
        out.result = view_->result();
    } else {
        out.result = board_->result();
        out.result.livesLeft = ScoreCounter::shared().amount(ScoreCounter::kLives);
        out.result.stars = 0;
    }
    out.wave = WaveGenerator::shared().currentWave();
    out.totalWaves = WaveGenerator::shared().totalWaves();
    out.steps = steps_;
    out.simulatedSeconds = battleTime();
    out.wallSeconds = wallSeconds_;
    out.cpuSeconds = cpuSeconds_;
    out.towerDamage = board_->towerDamage();
    out.orderFailures = orderFailures_;
    return out;
}

void BattleRunner::stepAutoPlayer() {
    // The half-step slack lets the 1.5 s interval fire at step 90 of 1/60 s despite float
    // rounding; the first automatic step comes at time 0.
    if (view_->isFinished() || battleTime() + options_.step * 0.5 < nextAutoStep_) return;
    // Adding the interval to the due time, not to now, keeps steps on a 1.5 s grid without drift.
    nextAutoStep_ += kAutoStepInterval;
    // Created lazily with no random source, so it draws from the battle generator seeded in
    // load().
    if (!autoPlayer_) autoPlayer_ = std::make_unique<AutoStrategy>();
    HeadlessAutoBattle battle(*board_, *view_);
    autoPlayer_->step(battle);
}

void BattleRunner::carryOutDueOrders() {
    const auto& orders = options_.script.orders;
    // Half a step of slack: an order at 1.0 s is not put off by rounding.
    const double now = battleTime() + options_.step * 0.5;
    // Orders are sorted by time, so every due order runs this step in script order and nextOrder_
    // only moves forward; failed orders are not retried.
    while (nextOrder_ < orders.size() && orders[nextOrder_].time <= now) {
        const BuildOrder& order = orders[nextOrder_++];
        const std::string why = carryOut(order);
        if (!why.empty())
            orderFailures_.push_back("line " + std::to_string(order.line) + " at " + seconds(battleTime()) + " s: " +
                                     describe(order) + ": " + why);
    }
}

std::string BattleRunner::carryOut(const BuildOrder& order) {
    GameBoard& board = *board_;
    HeadlessBattleView& view = *view_;
    // After the level ends every order fails with this reason.
    if (view.isFinished()) return "the level has ended";
    switch (order.kind) {
    case BuildOrder::kBuild: {
        engine::Node* place = view.findPlace(order.place);
        if (!place) return "no free place of that name";
        if (!view.placeDefinition(place).active) return "the place must be dug first";
        if (view.excludedTowers().count(order.tower)) return "the tower is not offered in this level";
        // Gold is read before building so the failure message shows what was there at the attempt.
        const int gold = ScoreCounter::shared().amount(ScoreCounter::kGold);
        view.selectPlace(order.place);
        Unit* tower = board.buildTower(order.tower);
        view.clearSelection();
        // The board gives no reason, so the message lists the price and gold beside a missing
        // level file as possible causes.
        if (!tower)
            return "not built (price " + std::to_string(mlTowersInfo::shared().cost(order.tower, 1)) + ", gold " +
                   std::to_string(gold) + ", or no level file)";
        return "";
    }
    case BuildOrder::kUpgrade: {
        Unit* tower = towerOn(board, order.place);
        if (!tower) return "no tower there";
        const int gold = ScoreCounter::shared().amount(ScoreCounter::kGold);
        if (!board.upgradeTower(tower))
            return "not upgraded (price " +
                   std::to_string(mlTowersInfo::shared().cost(tower->typeName(), tower->level() + 1)) + ", gold " +
                   std::to_string(gold) + ", or no level file)";
        return "";
    }
    case BuildOrder::kSell: {
        Unit* tower = towerOn(board, order.place);
        if (!tower) return "no tower there";
        board.sellTower(tower);
        return "";
    }
    case BuildOrder::kDig: {
        engine::Node* place = view.findPlace(order.place);
        if (!place) return "no free place of that name";
        // Digging applies only to places not yet active, and is priced from the tower table's dig
        // cost.
        if (view.placeDefinition(place).active) return "the place is already open";
        const int price = mlTowersInfo::shared().digCost();
        if (!canAfford(price)) return "not enough gold (price " + std::to_string(price) + ")";
        board.digPlace(place);
        return "";
    }
    }
    return "";
}

} // namespace battle
