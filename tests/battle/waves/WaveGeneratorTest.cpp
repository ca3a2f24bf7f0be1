/*
 * Drives the shared `WaveGenerator` through loading, announcing, resuming and spawning waves, and
 * checks what it reports. `FakeWaveWorld` implements the board, display, unit-layer and records
 * interfaces and only records each call. The fixture installs it into all four global slots and
 * adds the test data path to the search paths in `SetUp`, then undoes both in `TearDown`. The
 * generator is a singleton, so it is reset on both sides of every test, and several tests reset it
 * again between cases. A wave starts only after an `update` that follows `resume`, and the `step`
 * helper plays a battle layer that resumes at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>

#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "battle/waves/WaveGenerator.h"
#include "battle/waves/WaveSeams.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

using battle::Wave;
using battle::WaveEntry;

// The root for wave files, including templates named by relative paths such as
// `waves/missing.xml`.
std::string dataPath() { return std::string(VELMARCH_TEST_DATA) + "/battle"; }

// Records everything the generator asks of the board, the battle layer, the
// unit table and the records.
class FakeWaveWorld : public battle::WaveBoard,
                      public battle::WaveDisplay,
                      public battle::UnitLayers,
                      public battle::WaveRecords {
public:
    const std::vector<battle::Route>& routes() const override { return routeList; }
    // These fixed values are what `addReplay` and `onLevelStarted` are expected to be given back,
    // as {7, 1}.
    int levelIndex() const override { return 7; }
    int gameMode() const override { return 1; }
    void spawnWaveUnit(const battle::WaveSpawn& spawn) override { spawns.push_back(spawn); }
    void setBattleStarted() override { battleStarted = true; }
    void setWaveFinished() override { ++wavesFinished; }
    void setAllWavesGenerated() override { allGenerated = true; }

    void onFirstWavePending() override { ++firstPending; }
    void addWaveIcon(engine::Vec2 point, const Wave& wave, float delay) override {
        icons.push_back({point, wave.index, delay});
    }
    void onWaveStarted() override { ++wavesStarted; }

    // Layers 0 and 1 match the earth and sky routes used in the icon tests; any other name is
    // unknown to the table.
    std::optional<int> unitLayer(const std::string& name) const override {
        if (name == "walker") return 0;
        if (name == "flyer") return 1;
        return std::nullopt;
    }

    void addReplay(int level, int mode) override { replays.push_back({level, mode}); }
    void onLevelStarted(int level, int mode) override { levelStarts.push_back({level, mode}); }

    struct Icon {
        engine::Vec2 point;
        int wave;
        float delay;
    };
    // Routes offered to the generator; tests fill this in before `start`.
    std::vector<battle::Route> routeList;
    std::vector<battle::WaveSpawn> spawns;
    std::vector<Icon> icons;
    std::vector<std::pair<int, int>> replays, levelStarts;
    bool battleStarted = false, allGenerated = false;
    int wavesFinished = 0, firstPending = 0, wavesStarted = 0;
};

class WaveGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        oldPaths_ = files->getSearchPaths();
        files->addSearchPath(dataPath(), true);
        battle::setWaveBoard(&world);
        battle::setWaveDisplay(&world);
        battle::setUnitLayers(&world);
        battle::setWaveRecords(&world);
        // The singleton keeps whatever an earlier test left in it until it is reset.
        gen.reset();
    }
    void TearDown() override {
        gen.reset();
        // A failed `ASSERT` in a test that adds listener 1 would skip that test's own removal,
        // leaving a lambda that captures a local vector that no longer exists.
        gen.removeWaveListener(1);
        battle::setWaveBoard(nullptr);
        battle::setWaveDisplay(nullptr);
        battle::setUnitLayers(nullptr);
        battle::setWaveRecords(nullptr);
        // Tests install sinks that capture local vectors, so the sink is cleared even when a test
        // ends early.
        engine::setLogSink({});
        engine::FileUtils::getInstance()->setSearchPaths(oldPaths_);
    }

    void loadText(const std::string& wavesXml) {
        ASSERT_TRUE(doc_.load_string(wavesXml.c_str()));
        gen.load(doc_.child("waves"));
    }
    // One step as a battle layer that resumes every announced wave at once.
    void step(float dt) {
        if (!gen.isRunning()) gen.resume();
        gen.update(dt);
    }
    // Steps until the wave list is empty; the number of steps taken.
    int playAll(float dt, int limit = 1000) {
        int steps = 0;
        while (!gen.waves().empty() && steps < limit) step(dt), ++steps;
        return steps;
    }

    WaveGenerator& gen = WaveGenerator::shared();
    FakeWaveWorld world;
    pugi::xml_document doc_;
    std::vector<std::string> oldPaths_;
};

TEST_F(WaveGeneratorTest, ReadsCountChildrenAndTemplateForms) {
    std::vector<std::string> log;
    engine::setLogSink([&](const std::string& message, bool) { log.push_back(message); });
    pugi::xml_document map;
    ASSERT_TRUE(map.load_file((dataPath() + "/waves/forms.xml").c_str()));
    gen.load(map.child("map").child("waves"));

    EXPECT_FLOAT_EQ(gen.defaultDelay(), 7);
    struct Expected {
        const char* name;
        float delay;
        unsigned reward;
        int subtype, route;
        float rate;
    };
    const std::vector<std::vector<Expected>> expected = {
        {{"creep_a", 0, 10, 1, 1, 1.5f}, {"creep_a", 2, 10, 1, 1, 1.5f}, {"creep_a", 2, 10, 1, 1, 1.5f}},
        // Children: missing or zero values (a random subtype) are the wave's.
        {{"creep_b", 9, 4, 0, 1, 2}, {"creep_c", 1.5f, 6, 2, 2, 3}, {"creep_b", 4, 4, 0, 1, 2}},
        // Template twice: the wave's reward and route index, its delay added
        // to the first entry of the repetition.
        {{"t1", 1, 8, 1, 1, 1}, {"t2", 2, 8, -1, 1, 2}, {"t1", 6, 8, 1, 1, 1}, {"t2", 2, 8, -1, 1, 2}},
        // Template once: the wave's name and rate replace the entries'.
        {{"override", 1, 3, 1, 0, 4}, {"override", 2, 0, -1, 0, 4}},
        {},
    };
    ASSERT_EQ(gen.waves().size(), expected.size());
    for (size_t w = 0; w < expected.size(); ++w) {
        const Wave& wave = gen.waves()[w];
        EXPECT_EQ(wave.index, static_cast<int>(w));
        ASSERT_EQ(wave.entries.size(), expected[w].size()) << "wave " << w;
        for (size_t e = 0; e < expected[w].size(); ++e) {
            const WaveEntry& entry = wave.entries[e];
            const Expected& want = expected[w][e];
            SCOPED_TRACE("wave " + std::to_string(w) + " entry " + std::to_string(e));
            EXPECT_EQ(entry.unitName, want.name);
            EXPECT_FLOAT_EQ(entry.delay, want.delay);
            EXPECT_EQ(entry.reward, want.reward);
            EXPECT_EQ(entry.routeSubtype, want.subtype);
            EXPECT_EQ(entry.routeIndex, want.route);
            EXPECT_FLOAT_EQ(entry.healthRate, want.rate);
        }
    }
    EXPECT_EQ(gen.waves()[0].routeLayer, 1);
    EXPECT_EQ(gen.waves()[1].routeLayer, 0);
    // Each duration is the sum of the entry delays of its wave: 0 + 2 + 2 = 4, 9 + 1.5 + 4 = 14.5,
    // 1 + 2 + 6 + 2 = 11, 1 + 2 = 3, and 0 for the empty wave.
    const std::vector<std::string> durations = {"wave duration [4.000000]", "wave duration [14.500000]",
                                                "wave duration [11.000000]", "wave duration [3.000000]",
                                                "wave duration [0.000000]"};
    std::vector<std::string> logged;
    for (const auto& line : log)
        if (line.rfind("wave duration", 0) == 0) logged.push_back(line);
    EXPECT_EQ(logged, durations);
    EXPECT_NE(std::find(log.begin(), log.end(), "wave template not found [waves/missing.xml]"), log.end());
}

// A count read from data has an upper bound: a typo must not allocate until memory runs out.
TEST_F(WaveGeneratorTest, HugeAndMalformedCountsAreBounded) {
    std::vector<std::string> log;
    engine::setLogSink([&](const std::string& message, bool) { log.push_back(message); });
    pugi::xml_document map;
    ASSERT_TRUE(map.load_string("<waves><wave name=\"a\" count=\"2000000000\"/><wave name=\"b\" count=\"six\"/>"
                                "<wave name=\"c\" count=\"3\"/></waves>"));
    gen.load(map.child("waves"));
    engine::setLogSink({});
    ASSERT_EQ(gen.waves().size(), 3u);
    EXPECT_EQ(gen.waves()[0].entries.size(), static_cast<size_t>(battle::kMaxWaveCount));
    EXPECT_TRUE(gen.waves()[1].entries.empty());  // no number: no identical entries, and no children either
    EXPECT_EQ(gen.waves()[2].entries.size(), 3u);
    auto said = [&](const std::string& text) {
        return std::any_of(log.begin(), log.end(), [&](const std::string& m) { return m.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(said("count [2000000000] is outside 0..10000, read as 10000"));
    EXPECT_TRUE(said("count is not a clean number [six], read as 0"));
}

// The expected steps fit a timer that carries its overshoot and spawns at most once per step. For
// count 2, delay 1 and dt 0.4, the first entry (delay 0) spawns at step 1 with 0.4 left over; step
// 2 reaches 0.8, short of 1, and step 3 reaches 1.2. A delay of 0 still gives only one entry per
// step.
TEST_F(WaveGeneratorTest, SpawnsOneEntryPerStepCarryingTheOvershoot) {
    struct Case {
        int count;
        float delay, dt;
        std::vector<int> spawnSteps; // counted from the step that starts the wave
    };
    const Case cases[] = {
        {5, 2, 0.5f, {1, 4, 8, 12, 16}},
        {3, 1, 0.7f, {1, 2, 3}},
        {2, 1, 0.4f, {1, 3}},
        {3, 0, 1, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + " dt " + std::to_string(c.dt));
        gen.reset();
        world.spawns.clear();
        loadText("<waves><wave name='grunt' healthrate='2' count='" + std::to_string(c.count) + "' delay='" +
                 std::to_string(c.delay) + "'/></waves>");
        // The spawned health rate is the wave's 2 multiplied by the generator's 1.5, which gives
        // 3.
        gen.setHealthRate(1.5f);
        gen.start();
        gen.update(c.dt); // announces
        EXPECT_FALSE(gen.isRunning());
        gen.resume();
        gen.update(c.dt); // starts the wave
        EXPECT_EQ(gen.currentWave(), 1);
        std::vector<int> spawnSteps;
        for (int i = 1; i <= 40; ++i) {
            size_t before = world.spawns.size();
            gen.update(c.dt);
            ASSERT_LE(world.spawns.size(), before + 1);
            if (world.spawns.size() > before) spawnSteps.push_back(i);
        }
        EXPECT_EQ(spawnSteps, c.spawnSteps);
        ASSERT_FALSE(world.spawns.empty());
        EXPECT_EQ(world.spawns[0].unitName, "grunt");
        EXPECT_FLOAT_EQ(world.spawns[0].healthRate, 3);
    }
}

// Each announcement stops the generator, and no number of updates starts the wave until `resume`
// is called.
TEST_F(WaveGeneratorTest, WaitsForResumeAfterEachAnnouncement) {
    loadText("<waves><wave name='grunt' count='1'/><wave name='grunt' count='1'/></waves>");
    gen.start();
    gen.update(1);
    EXPECT_TRUE(gen.isPending());
    for (int i = 0; i < 5; ++i) gen.update(1);
    EXPECT_EQ(gen.currentWave(), 0);
    EXPECT_FALSE(world.battleStarted);

    gen.resume();
    gen.update(1);
    EXPECT_EQ(gen.currentWave(), 1);
    EXPECT_TRUE(world.battleStarted);
    // With a single entry, the wave spawns on one update and reports itself finished on the next.
    // The update after that announces the second wave and stops again, which is why the next plain
    // update leaves the current wave at 1.
    gen.update(1); // spawns
    gen.update(1); // the wave has finished
    EXPECT_EQ(world.wavesFinished, 1);
    EXPECT_FALSE(world.allGenerated);
    gen.update(1); // announces the second
    EXPECT_FALSE(gen.isRunning());
    gen.update(1);
    EXPECT_EQ(gen.currentWave(), 1);

    playAll(1);
    EXPECT_EQ(world.wavesFinished, 2);
    EXPECT_TRUE(world.allGenerated);
    EXPECT_EQ(world.spawns.size(), 2u);
}

// `routeindex` is a position in the route list, not `Route::index`. An icon is placed at the first
// main point of that route, and only when the unit's layer matches the route's layer.
TEST_F(WaveGeneratorTest, AnnouncesWaveIconsOnlyOnRoutesWhoseLayerFits) {
    battle::Route earth, sky;
    auto point = [](float x, float y) {
        battle::RoutePoint p;
        p.position = {x, y};
        return p;
    };
    earth.index = 3, earth.layer = 0, earth.main = {point(10, 20)};
    sky.index = 5, sky.layer = 1, sky.main = {point(30, 40), point(50, 60)};
    world.routeList = {earth, sky};
    struct Case {
        const char* unit;
        int routeIndex;
        bool icon;
    };
    const Case cases[] = {
        {"flyer", 1, true},    // the second route in the list, not the route named 1
        {"walker", 0, true},
        {"walker", 1, false},  // an earth unit on a sky route
        {"ghost", 1, false},   // unknown to the unit table
        {"flyer", 5, false},   // the route's name is not its position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " on " + std::to_string(c.routeIndex));
        gen.reset();
        world.icons.clear();
        loadText("<waves><wave name='" + std::string(c.unit) + "' count='1' routeindex='" +
                 std::to_string(c.routeIndex) + "'/></waves>");
        gen.start();
        gen.update(1);
        EXPECT_FALSE(gen.isRunning());
        ASSERT_EQ(world.icons.size(), c.icon ? 1u : 0u);
        if (c.icon) {
            const engine::Vec2 want = c.routeIndex == 0 ? engine::Vec2{10, 20} : engine::Vec2{30, 40};
            EXPECT_EQ(world.icons[0].point.x, want.x);
            EXPECT_EQ(world.icons[0].point.y, want.y);
            EXPECT_EQ(world.icons[0].delay, 0);
        }
    }
    // The first-wave notice comes once in each case, including the cases that place no icon.
    EXPECT_EQ(world.firstPending, static_cast<int>(std::size(cases)));
}

TEST_F(WaveGeneratorTest, LaterAnnouncementsCarryTheDefaultDelay) {
    battle::Route sky;
    sky.layer = 1;
    sky.main.emplace_back();
    sky.main[0].position = {30, 40};
    world.routeList = {sky};
    // The first icon has no delay. Each later announcement carries `defaultdelayonewave`, which is
    // 12 here.
    loadText("<waves defaultdelayonewave='12'><wave name='flyer' count='1'/><wave name='flyer' count='1'/></waves>");
    gen.start();
    playAll(1);
    ASSERT_EQ(world.icons.size(), 2u);
    EXPECT_EQ(world.icons[0].wave, 0);
    EXPECT_EQ(world.icons[0].delay, 0);
    EXPECT_EQ(world.icons[1].wave, 1);
    EXPECT_EQ(world.icons[1].delay, 12);
    EXPECT_EQ(world.firstPending, 1);
}

// The expected replay counts, 2 of 4, 3 of 5 and 1 of 1, are half the waves rounded up. Listeners
// hear (0, n) and then each wave number up to n, and the level start is reported once.
TEST_F(WaveGeneratorTest, CountsReplaysFromHalfTheWavesAndTellsListeners) {
    struct Case {
        int waves, replays;
    };
    for (const Case c : {Case{4, 2}, Case{5, 3}, Case{1, 1}}) {
        SCOPED_TRACE(std::to_string(c.waves) + " waves");
        gen.reset();
        // The object is assigned in place, so the pointers installed in `SetUp` still point at it.
        world = FakeWaveWorld();
        std::vector<std::pair<int, int>> told;
        gen.addWaveListener(1, [&](int number, int total) { told.push_back({number, total}); });
        std::string xml = "<waves>";
        for (int i = 0; i < c.waves; ++i) xml += "<wave name='grunt' count='1'/>";
        loadText(xml + "</waves>");
        gen.start();
        playAll(1);

        const std::vector<std::pair<int, int>> replays(c.replays, {7, 1});
        EXPECT_EQ(world.replays, replays);
        EXPECT_EQ(world.levelStarts, (std::vector<std::pair<int, int>>{{7, 1}}));
        EXPECT_EQ(world.wavesStarted, c.waves);
        std::vector<std::pair<int, int>> want;
        for (int i = 0; i <= c.waves; ++i) want.push_back({i, c.waves});
        EXPECT_EQ(told, want);
        gen.removeWaveListener(1);
    }
}

// Loading again after `start` replaces the list. The reported wave number stays within the new
// total of 1, although two units end up spawned.
TEST_F(WaveGeneratorTest, WaveNumberNeverExceedsTheTotal) {
    loadText("<waves><wave name='grunt' count='1'/></waves>");
    gen.start();
    loadText("<waves><wave name='grunt' count='1'/></waves>");
    playAll(1);
    EXPECT_EQ(gen.currentWave(), 1);
    EXPECT_EQ(gen.totalWaves(), 1);
    EXPECT_EQ(world.spawns.size(), 2u);
}

TEST_F(WaveGeneratorTest, LevelWithoutWavesNeverReportsAllGenerated) {
    // An empty node gives no waves, so the generator never announces one and never reports that
    // all waves were generated.
    gen.load(pugi::xml_node());
    gen.start();
    for (int i = 0; i < 10; ++i) step(1);
    EXPECT_FALSE(world.allGenerated);
    EXPECT_EQ(world.firstPending, 0);
    EXPECT_EQ(gen.totalWaves(), 0);
}

} // namespace
