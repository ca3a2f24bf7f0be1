/*
 * Fakes that stand in for the battle's global field and upgrade levels, helpers that run tool
 * binaries, and a way to record a unit's named events. FakeField writes each call it gets into
 * public vectors that tests read back. NoUpgrades answers -1 for every tower. BattleTest installs
 * both fakes as the battle's globals in SetUp and removes them in TearDown. Every unit it makes
 * stays alive in keep until TearDown resets it. listen hangs RecordingEvents on a unit so that a
 * shared log shows which names fired, in order.
 */
#pragma once
// Recording fakes of the board and the battle layer, and helpers to watch a
// unit's node events.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

#include "battle/units/BattleSeams.h"
#include "battle/units/Unit.h"
#include "engine/AutoreleaseScope.h"
#include "ml/events/EventBase.h"
#include "ml/xml/Loader.h"

namespace battletest {

// VELMARCH_TEST_DATA must be defined when compiling; "map1.xml" becomes
// VELMARCH_TEST_DATA/battle/map1.xml.
inline std::string dataFile(const std::string& name) { return std::string(VELMARCH_TEST_DATA) + "/battle/" + name; }

// Runs a tool with `args` (in `folder` when given, its standard output into
// `output`, its errors discarded); its exit status, or -2.
inline int runTool(const std::string& tool, std::vector<std::string> args, const std::string& folder = "",
                   const std::string& output = "/dev/null") {
    // execv does no PATH search, so tool must be a path; it is also passed as argv[0].
    std::vector<std::string> all{tool};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The char pointers point into the strings of all, which outlives the execv call.
    for (auto& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Each failure in the child has its own status: 125 when chdir fails, 126 when a stream
        // cannot be redirected, 127 when execv fails.
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(125);
        if (!freopen(output.c_str(), "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
        // execv returns only on failure.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // -2 covers a failed fork, a failed wait and a child that did not exit normally, such as one
    // killed by a signal.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
    return WEXITSTATUS(status);
}

inline int runSimTool(std::vector<std::string> args, const std::string& folder = "",
                      const std::string& output = "/dev/null") {
    // VELMARCH_SIM_TOOL must be defined when compiling, as the tool's path.
    return runTool(VELMARCH_SIM_TOOL, std::move(args), folder, output);
}

// Appends the name of every event it runs to a shared log.
class RecordingEvent : public EventBase {
public:
    // The log is not owned and must outlive the event.
    RecordingEvent(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void execute(NodeExt*) override { log_->push_back(name_); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

inline void listen(Unit* unit, std::vector<std::string>* log, const std::vector<std::string>& names) {
    // Each name gets its own RecordingEvent, so the log holds the names in the order they run.
    for (const auto& name : names) {
        engine::IntrusivePtr<EventBase> event(new RecordingEvent(log, name));
        event->release();
        unit->appendEvent(name, event.get());
    }
}

class FakeField : public battle::BattleField {
public:
    // Only board is reported as the field's units; tests fill it by hand, and units given to
    // addUnit or spawnUnit land in added or spawned instead.
    const std::vector<engine::IntrusivePtr<Unit>>& units() const override { return board; }
    void addUnit(Unit* unit) override { added.emplace_back(unit); }
    void removeDyingUnit(Unit* unit) override { removed.push_back(unit); }
    void addKillScore(float score) override { killScore += score; }
    engine::Size mapSize() const override { return {1000, 1000}; }
    void createShotEffect(Unit*, Unit* target, const std::string&) override { shotsAt.push_back(target); }
    void spawnUnit(Unit* unit) override { spawned.emplace_back(unit); }
    void applyLevelDamage(int lives) override { levelDamage.push_back(lives); }
    // Searches board only and returns the first unit with that name, or nullptr.
    Unit* findUnitByName(const std::string& name) const override {
        for (const auto& unit : board)
            if (unit->getName() == name) return unit.get();
        return nullptr;
    }
    void startWildFire(engine::Node* node, engine::Node* parent, const std::string& action, int direction) override {
        wildFires.push_back({node, parent, action, direction});
    }

    struct WildFire {
        engine::Node *node, *parent;
        std::string action;
        int direction;
    };
    // These hold IntrusivePtrs and so keep their units alive; removed and shotsAt below hold raw
    // pointers that keep nothing alive.
    Unit::Targets board, added, spawned;
    std::vector<Unit*> removed, shotsAt;
    std::vector<int> levelDamage;
    std::vector<WildFire> wildFires;
    float killScore = 0;
};

class NoUpgrades : public battle::UpgradeLevels {
public:
    int towerUpgradeLevel(const std::string&) const override { return -1; }
};

class BattleTest : public ::testing::Test {
protected:
    void SetUp() override {
        battle::setBattleField(&field);
        battle::setUpgradeLevels(&upgrades);
    }
    // The units are reset before the vectors are cleared, so the cycles are broken while every
    // unit is still held.
    void TearDown() override {
        // Units that target each other hold each other; the board breaks that by resetting them.
        for (auto& unit : keep) unit->reset();
        field.board.clear();
        field.added.clear();
        field.spawned.clear();
        // The globals are cleared last, so nothing in a later test points at this fixture's fakes.
        battle::setBattleField(nullptr);
        battle::setUpgradeLevels(nullptr);
    }

    Unit* makeUnit(int kind, engine::Vec2 position, float health = 10) {
        Unit* unit = Unit::create();
        unit->setKind(kind);
        unit->setPosition(position);
        // Health is set through the XML property reader as text; 10 becomes "10.000000".
        xmlLoader::set_property(unit, "health", std::to_string(health));
        keep.emplace_back(unit);
        return unit;
    }
    Unit* loadUnit(const std::string& file) {
        Unit* unit = Unit::create();
        keep.emplace_back(unit);
        // The unit stays in keep even when init fails; the caller then gets nullptr.
        return unit->init("", dataFile(file)) ? unit : nullptr;
    }

    // Declared first, so it is destroyed last, after keep has let go of the units.
    engine::AutoreleaseScope pool;
    FakeField field;
    NoUpgrades upgrades;
    Unit::Targets keep;
};

} // namespace battletest
