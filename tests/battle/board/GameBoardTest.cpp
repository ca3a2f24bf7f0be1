/*
 * Drives GameBoard through whole levels against a RecordingView that records what the board asks
 * of its battle layer. The fixture points file lookups at the battle data's board folder. It also
 * destroys the score, tower, unit and database singletons and resets the wave generator, both
 * before and after each test, so no state crosses tests. Log lines are captured for logged to
 * search. Tests that need their own level write a map file into the store test folder and switch
 * the search paths to it. run stands in for the battle layer's frame loop, resuming the wave
 * generator whenever it pauses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleFixtures.h"
#include "battle/board/BattleView.h"
#include "battle/units/Bullet.h"
#include "battle/units/UnitWithFadeEffects.h"
#include "battle/board/GameBoard.h"
#include "battle/events/BattleTypes.h"
#include "battle/board/GameReports.h"
#include "battle/economy/ScoreCounter.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/economy/mlTowersInfo.h"
#include "battle/economy/mlUnitInfo.h"
#include "engine/AutoreleaseScope.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "ml/StoreTestFolder.h"
#include "ml/resources/DataBase.h"
#include "ml/store/UserData.h"

namespace {

using battle::TowerPlaceDef;
using engine::Vec2;

// A battle layer that records what the board shows and runs delayed tasks on request.
class RecordingView : public battle::BattleView {
public:
    // Loading the visuals is what starts the level when board is set; LoadsALevelInItsOrder counts
    // on this for its updatesStarted of 1.
    void loadMapVisuals(const pugi::xml_node&, int) override {
        ++visualsLoaded;
        if (board) board->startLevel();
    }
    void startUpdates() override { ++updatesStarted; }
    engine::Node* objects() override { return objectsNode.get(); }
    engine::Size mapSize() const override { return {1366, 768}; }
    // Tasks are only stored, never run here; tests call them by hand, as the bonus item test does
    // with its later drops.
    void runDelayed(float delay, std::function<void()> task) override { delayed.emplace_back(delay, std::move(task)); }
    void addTowerPlace(const TowerPlaceDef& place) override { places.push_back(place); }
    void removeTowerPlace(engine::Node*) override {}
    void activatePlace(engine::Node*) override {}
    engine::Node* selectedPlace() const override { return nullptr; }
    TowerPlaceDef placeDefinition(engine::Node*) const override { return {}; }
    void excludeTower(const std::string& name) override { excluded.push_back(name); }
    void onUnitKilled(Unit* unit) override { killed.push_back(unit->getName()); }
    void onPlayerDamaged() override { ++damaged; }
    void revealWaveIcons() override { ++reveals; }
    // Tests flip offeringLives to decide whether lost lives end the level.
    bool isOfferingLives() const override { return offeringLives; }
    void finishLevel(const battle::LevelResult& r) override {
        ++finished;
        result = r;
    }

    GameBoard* board = nullptr;
    // Created once per fixture; BulletBoardTest checks its children for leftover bullets.
    engine::IntrusivePtr<engine::Node> objectsNode{engine::Node::create()};
    std::vector<std::pair<float, std::function<void()>>> delayed;
    std::vector<TowerPlaceDef> places;
    std::vector<std::string> excluded, killed;
    int visualsLoaded = 0, updatesStarted = 0, damaged = 0, reveals = 0, finished = 0;
    bool offeringLives = false;
    battle::LevelResult result;
};

class GameBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old root and search paths are saved so TearDown can restore them for other tests.
        auto* files = engine::FileUtils::getInstance();
        oldRoot_ = files->getResourceRoot();
        oldPaths_ = files->getSearchPaths();
        files->setResourceRoot(battletest::dataFile("board"));
        // Empty search paths leave the resource root as the only place a file is looked up;
        // purging drops lookups cached under the old settings.
        files->setSearchPaths({});
        files->purgeCachedEntries();
        ScoreCounter::destroyInstance();
        mlTowersInfo::destroyInstance();
        mlUnitInfo::destroyInstance();
        DataBase::destroyInstance();
        WaveGenerator::shared().reset();
        // The sink captures this, so TearDown replaces it with an empty one.
        engine::setLogSink([this](const std::string& m, bool) { log.push_back(m); });
        view.board = &board;
    }
    void TearDown() override {
        // The board is cleared before the singletons it uses are destroyed.
        board.clear();
        WaveGenerator::shared().reset();
        engine::setLogSink({});
        ScoreCounter::destroyInstance();
        mlTowersInfo::destroyInstance();
        mlUnitInfo::destroyInstance();
        DataBase::destroyInstance();
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(oldRoot_);
        files->setSearchPaths(oldPaths_);
        files->purgeCachedEntries();
    }

    static int amount(int currency) { return ScoreCounter::shared().amount(currency); }
    // Steps like a battle layer that starts every announced wave at once.
    void run(float seconds, float step = 0.1f) {
        for (float t = 0; t < seconds; t += step) {
            // Resuming on every step starts each announced wave at once.
            if (!WaveGenerator::shared().isRunning()) WaveGenerator::shared().resume();
            board.update(step);
        }
    }
    // Matches text anywhere inside any captured line.
    bool logged(const std::string& text) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& m) { return m.find(text) != std::string::npos; });
    }
    // Counts only kCreep units; the base, heroes, towers and bonus drops are not counted.
    int creeps() const {
        const auto& units = board.unitList();
        return static_cast<int>(std::count_if(units.begin(), units.end(), [](const auto& u) { return u->kind() == Unit::kCreep; }));
    }

    // Members are built in declaration order, so view exists before board takes its address; board
    // is destroyed first.
    engine::AutoreleaseScope pool;
    StoreTestFolder folder;
    std::vector<std::string> log;
    RecordingView view;
    GameBoard board{&view};

private:
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};

TEST_F(GameBoardTest, LoadsALevelInItsOrder) {
    board.loadLevel(1, GameBoard::kNormal);
    EXPECT_EQ(board.levelIndex(), 1);
    EXPECT_EQ(view.visualsLoaded, 1);
    EXPECT_EQ(view.updatesStarted, 1) << "the visuals start the level";
    EXPECT_TRUE(WaveGenerator::shared().isRunning());
    EXPECT_EQ(WaveGenerator::shared().totalWaves(), 1);

    // Level 1 names two routes 1; the board keeps the first, drops the second and logs the
    // duplicate.
    ASSERT_EQ(board.routes().size(), 2u) << "the second route named 1 is dropped";
    EXPECT_EQ(board.routes()[0].index, 0) << "routes ordered by index";
    EXPECT_EQ(board.routes()[1].layer, Unit::kEarth) << "the first route named 1 is kept";
    EXPECT_TRUE(logged("duplicate routes by index. index[1]"));

    ASSERT_EQ(view.places.size(), 2u);
    EXPECT_TRUE(view.places[0].active);
    EXPECT_EQ(view.places[0].fenceType, "stone");
    EXPECT_FALSE(view.places[1].active);
    EXPECT_FLOAT_EQ(view.places[1].radius, 1.5f);
    EXPECT_EQ(view.places[1].height, 4);
    EXPECT_EQ(view.places[1].name, "west");
    EXPECT_EQ(view.excluded, (std::vector<std::string>{"cannon", "frost"}));

    // Normal mode on level 1 starts with 120 gold; hard mode starts with 80.
    EXPECT_EQ(amount(ScoreCounter::kGold), 120);
    EXPECT_EQ(amount(ScoreCounter::kLives), 5 + 2) << "the base's level health adds lives";
    ASSERT_NE(board.baseUnit(), nullptr);
    EXPECT_TRUE(board.unitList().empty()) << "the base is kept apart; the walker waits";
    // The walker is held back as a delayed unit until its time comes.
    EXPECT_EQ(board.delayedUnitCount(), 1u);
    EXPECT_EQ(board.starThreshold(2), 3);
}

TEST_F(GameBoardTest, HardModePlaysItsOwnParametersAndWaves) {
    board.loadLevel(1, GameBoard::kHard);
    EXPECT_EQ(amount(ScoreCounter::kGold), 80);
    EXPECT_EQ(WaveGenerator::shared().totalWaves(), 1);
    // Hard mode's health rate is 2, against the 1 a cleared board reports.
    EXPECT_FLOAT_EQ(WaveGenerator::shared().healthRate(), 2);
    ASSERT_FALSE(WaveGenerator::shared().waves().empty());
    EXPECT_EQ(WaveGenerator::shared().waves().front().entries.size(), 3u) << "waves_hard";
    EXPECT_EQ(board.starThreshold(1), 1) << "thresholds missing in the mode default to 1";
}

TEST_F(GameBoardTest, AnUnreadableMapLeavesAnEmptyLevel) {
    // Level 3's map cannot be parsed, so nothing is loaded from it.
    board.loadLevel(3, GameBoard::kNormal);
    EXPECT_TRUE(logged("cannot parce file"));
    EXPECT_TRUE(board.routes().empty());
    EXPECT_EQ(WaveGenerator::shared().totalWaves(), 0);
    run(1);
    // With no waves, running for a second does not finish the level.
    EXPECT_FALSE(board.isLevelFinished()) << "no waves: the level ends only through lives or the player";
}

TEST_F(GameBoardTest, StarsFollowTheThresholdsInOrder) {
    struct Case {
        // Each later threshold that lives reach replaces the stars so far; for example 5,3,10 with
        // 4 lives gives: 4 < 5, 4 >= 3 makes 2, 4 < 10 keeps 2.
        int star1, star2, star3, lives, stars;
    } cases[] = {
        {5, 3, 10, 4, 2},  // each passing test overrides the last
        {1, 3, 5, 5, 3},   // a threshold reached exactly passes
        {1, 3, 5, 2, 1},
        {2, 3, 5, 1, 0},
    };
    for (const Case& c : cases) {
        const std::string map = "<map><normal healths=\"" + std::to_string(c.lives) + "\" star1=\"" +
                                std::to_string(c.star1) + "\" star2=\"" + std::to_string(c.star2) + "\" star3=\"" +
                                std::to_string(c.star3) + "\"/><routes/><towerplaces/><waves/></map>";
        std::filesystem::create_directories(folder.path() + "/ini/maps");
        folder.write("ini/maps/map9.xml", map);
        auto* files = engine::FileUtils::getInstance();
        // Search paths move to the store folder so map9 is read from there; the cache is purged
        // because the file is rewritten each case.
        files->setSearchPaths({folder.path() + "/"});
        files->purgeCachedEntries();
        // Clearing first lets every case load map9 onto an empty board.
        board.clear();
        board.loadLevel(9, GameBoard::kNormal);
        // finishLevel is called directly; the stars are read from what the view was handed.
        board.finishLevel();
        EXPECT_EQ(view.result.stars, c.stars) << c.star1 << "," << c.star2 << "," << c.star3 << " lives " << c.lives;
        EXPECT_EQ(view.result.livesLeft, c.lives);
    }
}

// A typo in a number is played as the leading number, and said once with file and line.
TEST_F(GameBoardTest, MalformedLevelNumbersAreLoggedOnceWithFileAndLine) {
    const std::string map = "<map>\n<normal healths=\"2O\" startscore=\"100\"/>\n"
                            "<routes><route name=\"0\"><main><p x=\"3O\" y=\"5\"/><p x=\"9\" y=\"5\"/></main></route></routes>\n"
                            "<towerplaces/><waves/></map>\n";
    std::filesystem::create_directories(folder.path() + "/ini/maps");
    folder.write("ini/maps/map9.xml", map);
    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({folder.path() + "/"});
    files->purgeCachedEntries();
    board.loadLevel(9, GameBoard::kNormal);
    EXPECT_EQ(amount(ScoreCounter::kLives), 2);
    EXPECT_EQ(amount(ScoreCounter::kGold), 100);
    ASSERT_FALSE(board.routes().empty());
    EXPECT_FLOAT_EQ(board.routes()[0].main[0].position.x, 3);
    board.clear();
    // The healths warning is counted across both loads: one line, though board.clear ran in
    // between.
    board.loadLevel(9, GameBoard::kNormal);  // played again: not said again
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& m) {
                  return m.find("ini/maps/map9.xml:2: healths is not a clean number [2O], read as 2") != std::string::npos;
              }), 1);
    EXPECT_TRUE(logged("ini/maps/map9.xml:3: x is not a clean number [3O], read as 3"));
}

// A level file nested past the reader's limit is refused with its name and line, never
// read down to the bottom; one within the limit is played.
TEST_F(GameBoardTest, DeeplyNestedLevelFilesAreRefusedWithTheirLine) {
    struct Case {
        int levels;
        bool refused;
    } cases[] = {{200, false}, {100000, true}};
    for (const Case& c : cases) {
        std::string deep;
        for (int i = 0; i < c.levels; ++i) deep += "<a>";
        for (int i = 0; i < c.levels; ++i) deep += "</a>";
        const std::string map = "<map>\n<normal healths=\"4\" startscore=\"100\"/>\n"
                                "<routes><route name=\"0\"><main><p x=\"3\" y=\"5\"/><p x=\"9\" y=\"5\"/></main></route></routes>\n"
                                "<towerplaces/><waves/>\n<decorations>" + deep + "</decorations></map>\n";
        std::filesystem::create_directories(folder.path() + "/ini/maps");
        folder.write("ini/maps/map9.xml", map);
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths({folder.path() + "/"});
        files->purgeCachedEntries();
        // Clearing the log makes each case's expectation see only its own load.
        log.clear();
        board.clear();
        board.loadLevel(9, GameBoard::kNormal);
        board.update(0.1f);
        // A refused file leaves no routes; one within the limit keeps its single route.
        EXPECT_EQ(board.routes().empty(), c.refused) << c.levels;
        EXPECT_EQ(logged("description nested deeper than 256 levels [ini/maps/map9.xml] at line 5"), c.refused)
            << c.levels << ": " << ::testing::PrintToString(log);
    }
}

TEST_F(GameBoardTest, AWholeLevelEndsWhenTheLastWaveIsGoneAndNoCreepIsLeft) {
    board.loadLevel(2, GameBoard::kNormal);
    // This first step announces the wave without starting it, as the battle layer has not resumed
    // it yet.
    board.update(0.1f);  // announces the first wave
    EXPECT_FALSE(board.battleStarted()) << "nothing moves before the first wave starts";
    run(0.3f);
    EXPECT_TRUE(board.battleStarted());
    ASSERT_EQ(creeps(), 1);
    EXPECT_TRUE(board.waveFinished());
    EXPECT_TRUE(board.allWavesGenerated()) << "the last wave sets both flags";
    EXPECT_EQ(view.finished, 0) << "a creep is still walking";

    run(2.5f);  // 200 points at speed 100: the creep reaches its route end
    EXPECT_EQ(creeps(), 0);
    // Level 2 starts with 3 lives; the creep that got through cost 1.
    EXPECT_EQ(amount(ScoreCounter::kLives), 2) << "life cost 1";
    EXPECT_EQ(view.finished, 1);
    EXPECT_EQ(view.result.livesLeft, 2);
    EXPECT_EQ(view.result.startingLives, 3);
    // 2 is stored after the waves are beaten; LostLivesEndTheLevelUnlessLivesAreOnOffer expects 1
    // after lives run out.
    EXPECT_EQ(UserData::shared().getInt("lastgameresult"), 2);
}

TEST_F(GameBoardTest, WaveCreepsShowTheEffectsActingOnThem) {
    board.loadLevel(2, GameBoard::kNormal);
    run(0.3f);
    ASSERT_EQ(creeps(), 1);
    auto* creep = dynamic_cast<UnitWithFadeEffects*>(board.unitList().front().get());
    ASSERT_NE(creep, nullptr);
    // The effects are set straight on the creep; the board's later steps must turn them into a
    // colour.
    creep->effects().fire = 1;
    creep->effects().extendedDamageTimeLeft = 2;
    run(0.5f);
    EXPECT_NE(creep->getColor(), engine::Color3B::white()) << "its own fire colour from the description";
    // Equal red and green with more blue: the tint the test's fire colour gives, not white.
    EXPECT_EQ(creep->getColor().r, creep->getColor().g);
    EXPECT_GT(creep->getColor().b, creep->getColor().r);
}

TEST_F(GameBoardTest, PendingWavesKeepTheLevelOpen) {
    board.loadLevel(1, GameBoard::kNormal);
    run(0.3f);  // the first creep of two
    ASSERT_EQ(creeps(), 1);
    // Zero health, then one step, kills the first creep of level 1's wave.
    board.unitList().front()->setHealth(0);
    board.update(0.01f);
    EXPECT_EQ(creeps(), 0);
    // A second wave entry is still due, so the level stays open with no creeps on the field.
    EXPECT_FALSE(board.allWavesGenerated());
    EXPECT_EQ(view.finished, 0) << "no creeps left, but a wave entry is still to come";
}

TEST_F(GameBoardTest, AKillPaysTheRewardAndTheDeathPlaysOut) {
    board.loadLevel(1, GameBoard::kNormal);
    run(0.3f);
    ASSERT_EQ(creeps(), 1);
    // The IntrusivePtr keeps the creep alive so it can be queried after the board lets go of it.
    engine::IntrusivePtr<Unit> creep = board.unitList().front();
    creep->setHealth(0);
    board.update(0.01f);
    // 120 starting gold plus the 7 reward gives 127.
    EXPECT_EQ(amount(ScoreCounter::kGold), 127) << "reward 7, not saved";
    EXPECT_EQ(board.result().killGold, 7);
    EXPECT_TRUE(board.isDying(creep.get()));
    // A dying unit has left the unit list but is still tracked as dying.
    EXPECT_FALSE(board.hasUnit(creep.get()));

    run(1.0f);  // death lasts 0.5 s
    EXPECT_FALSE(board.isDying(creep.get()));
    // Once the death is over, the creep is detached from its parent node.
    EXPECT_EQ(creep->getParent(), nullptr);

    // The level's gold is never saved by the battle: a restart reads the last save's.
    UserData::shared().save();
    ScoreCounter::destroyInstance();
    UserData::destroyInstance();
    // After a save, a fresh ScoreCounter and UserData read 0 gold: the 127 never reached the save.
    EXPECT_EQ(amount(ScoreCounter::kGold), 0);
}

TEST_F(GameBoardTest, ADyingUnitWithHealthAgainReturnsToTheList) {
    board.loadLevel(1, GameBoard::kNormal);
    run(0.3f);
    engine::IntrusivePtr<Unit> creep = board.unitList().front();
    creep->setHealth(0);
    board.update(0.01f);
    ASSERT_TRUE(board.isDying(creep.get()));
    // Health given back while dying cancels the death on the next step.
    creep->setHealth(5);
    board.update(0.01f);
    EXPECT_FALSE(board.isDying(creep.get()));
    ASSERT_FALSE(board.unitList().empty());
    // The healed creep goes back in at the end of the list.
    EXPECT_EQ(board.unitList().back(), creep);
}

TEST_F(GameBoardTest, RouteEndsCostTheirLivesAndTheBaseHearsIt) {
    board.loadLevel(1, GameBoard::kNormal);
    std::vector<std::string> heard;
    // Both event names are recorded on the base, so the test sees which one the damage fires.
    battletest::listen(board.baseUnit(), &heard, {"on_leveldamage", "on_leveldamage_6"});
    run(0.3f);   // first creep on route 0 (400 points)
    run(2.0f);   // the walker arrives at 2 s
    // By now the walker has left the delayed list and is on the field.
    ASSERT_EQ(board.delayedUnitCount(), 0u);
    // Lives are read after the walker is out, so only the two creeps' costs are counted next.
    const int livesBefore = amount(ScoreCounter::kLives);
    run(3.0f);   // both reach their route ends
    EXPECT_EQ(livesBefore - amount(ScoreCounter::kLives), 1 + 1) << "two creeps cost 1 each; the walker costs nothing";
    EXPECT_NE(std::find(heard.begin(), heard.end(), "on_leveldamage_6"), heard.end());
}

TEST_F(GameBoardTest, LostLivesEndTheLevelUnlessLivesAreOnOffer) {
    board.loadLevel(2, GameBoard::kNormal);
    run(0.2f);
    view.offeringLives = true;
    // 3 damage takes level 2's 3 lives to 0; the view hears it once.
    board.applyLevelDamage(3);
    EXPECT_EQ(view.damaged, 1);
    board.update(0.01f);
    // While lives are on offer, the board waits instead of finishing.
    EXPECT_EQ(view.finished, 0);
    view.offeringLives = false;
    board.update(0.01f);
    // The next step after the offer ends finishes with 0 stars and stores 1 as the last result.
    EXPECT_EQ(view.finished, 1);
    EXPECT_EQ(view.result.stars, 0);
    EXPECT_EQ(UserData::shared().getInt("lastgameresult"), 1);
}

TEST_F(GameBoardTest, ZeroHealthRateIsAKillOnTheFirstStep) {
    // The wave sets no healthrate; the expectation below takes that as rate 0.
    const std::string map =
        "<map><normal healths='3'/><routes><r name='0'><main><point x='0' y='0'/><point x='500' y='0'/></main></r>"
        "</routes><towerplaces/><waves><wave name='creep' count='1' score='4' routesubtype='main'/></waves></map>";
    std::filesystem::create_directories(folder.path() + "/ini/maps");
    folder.write("ini/maps/map8.xml", map);
    engine::FileUtils::getInstance()->setSearchPaths({folder.path() + "/"});
    engine::FileUtils::getInstance()->purgeCachedEntries();
    board.loadLevel(8, GameBoard::kNormal);
    run(0.5f);
    EXPECT_EQ(creeps(), 0);
    // The creep spawns with 0 health, dies on its first step, and its score of 4 is paid as kill
    // gold.
    EXPECT_EQ(board.result().killGold, 4) << "health rate 0 gives 0 health: killed, reward paid";
}

// Whatever a level's creeps do, its battle ends: one that stands still is taken as
// through after a while, and once the waves are out the last enemies get a long
// while, not for ever, to be killed or get through.
TEST_F(GameBoardTest, CreepsThatCannotEndTheLevelAreTakenAsThrough) {
    struct Case {
        const char* unit;
        float before, after;  // battle seconds: still on the field, then gone
        const char* logLine;
    } cases[] = {
        {"stander", 29, 32, "] stood at"},
        {"crawler", 290, 310, "the 1 left are taken as through"},
    };
    std::filesystem::create_directories(folder.path() + "/ini/maps");
    engine::FileUtils::getInstance()->setSearchPaths({folder.path() + "/"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        board.clear();
        log.clear();
        // The view outlives each case, so its finished count is reset by hand.
        view.finished = 0;
        folder.write("ini/maps/map8.xml", std::string("<map><normal healths='3'/><routes><r name='0'><main>"
                                                      "<point x='10' y='100'/><point x='100000' y='100'/></main></r>"
                                                      "</routes><towerplaces/><waves><wave name='") +
                                              c.unit + "' count='1' healthrate='1' routesubtype='main'/></waves></map>");
        // map8 is rewritten each case, so cached lookups are purged before loading.
        engine::FileUtils::getInstance()->purgeCachedEntries();
        board.loadLevel(8, GameBoard::kNormal);
        run(c.before, 0.5f);
        EXPECT_EQ(creeps(), 1);
        EXPECT_EQ(view.finished, 0);
        run(c.after - c.before, 0.5f);
        EXPECT_EQ(creeps(), 0);
        // Level 8 starts with 3 lives; the creep taken as through costs 1.
        EXPECT_EQ(amount(ScoreCounter::kLives), 2) << "its life cost is charged, as for a creep that got through";
        EXPECT_EQ(view.finished, 1);
        EXPECT_TRUE(logged(c.logLine));
    }
}

TEST_F(GameBoardTest, BonusItemsDropNearFittingRoutesOnly) {
    board.loadLevel(1, GameBoard::kNormal);
    // A point far from every route is refused, and no later drops are scheduled.
    EXPECT_FALSE(board.useBonusItem({200, 700}, "bomb")) << "far from every route";
    EXPECT_TRUE(view.delayed.empty());

    UserData::shared().setInt("BonusItemLevel" + std::string("bomb"), 5);  // capped at maxlevel - 1
    const size_t before = board.unitList().size();
    ASSERT_TRUE(board.useBonusItem({200, 350}, "bomb"));
    // Only the first drop lands at once; the other two go through runDelayed.
    ASSERT_EQ(board.unitList().size(), before + 1) << "the first of three drops at once";
    Unit* first = board.unitList().back().get();
    EXPECT_FLOAT_EQ(first->effects().damage, 20);
    EXPECT_FLOAT_EQ(first->effects().fireRate, 4);
    EXPECT_FLOAT_EQ(first->effects().iceRate, 40);
    EXPECT_FLOAT_EQ(first->effects().iceTime, 0.5f);
    EXPECT_FLOAT_EQ(first->radius(), 50);
    const Vec2 offset = first->getPosition() - Vec2(200, 350);
    // x squared plus (1.5 y) squared equal to 30 squared puts the drop 30 away sideways but only
    // 20 away up or down.
    EXPECT_NEAR(offset.x * offset.x + (1.5f * offset.y) * (1.5f * offset.y), 30 * 30, 0.5f) << "flattened circle";

    ASSERT_EQ(view.delayed.size(), 2u);
    // The other two drops are scheduled at 0.5 s and 1.0 s.
    EXPECT_FLOAT_EQ(view.delayed[0].first, 0.5f);
    EXPECT_FLOAT_EQ(view.delayed[1].first, 1.0f);
    // Running both stored tasks brings the drops to three.
    for (auto& [delay, task] : view.delayed) task();
    EXPECT_EQ(board.unitList().size(), before + 3);

    board.clear();
    const size_t afterClear = board.unitList().size();
    // A task stored before the clear adds nothing when run afterwards.
    view.delayed.front().second();
    EXPECT_EQ(board.unitList().size(), afterClear) << "drops of a cleared level are cancelled";
}

TEST_F(GameBoardTest, ClearingDropsTheLevel) {
    board.loadLevel(1, GameBoard::kNormal);
    run(0.3f);
    board.clear();
    // After clearing, the level index is -1, the health rate is back to 1 and star thresholds read
    // 1.
    EXPECT_EQ(board.levelIndex(), -1);
    EXPECT_TRUE(board.routes().empty());
    EXPECT_TRUE(board.unitList().empty());
    EXPECT_EQ(board.delayedUnitCount(), 0u);
    EXPECT_EQ(WaveGenerator::shared().totalWaves(), 0);
    EXPECT_FLOAT_EQ(WaveGenerator::shared().healthRate(), 1);
    EXPECT_EQ(board.starThreshold(3), 1);
}

// Creeps never take targets; their blow is an area hit on the player's side.
TEST_F(GameBoardTest, ACreepStrikesTheHeroWithinReachOnly) {
    battle::registerBattleTypes();
    // Level 5 places two heroes, named near and far, with 50 health each.
    board.loadLevel(5, GameBoard::kNormal);
    run(1.5f);
    ASSERT_TRUE(board.battleStarted());
    const Unit* near = board.findUnitByName("near");
    const Unit* far = board.findUnitByName("far");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    // Only the hero within the creep's reach loses health, 4 in 1.5 s; far keeps all 50.
    EXPECT_FLOAT_EQ(near->health(), 50 - 4) << "one blow a second";
    EXPECT_FLOAT_EQ(far->health(), 50);
}

// The hero the player commands is the first the level file places; a new level forgets it.
TEST_F(GameBoardTest, TheFirstHeroTheLevelPlacesIsTheBoardsHero) {
    board.loadLevel(4, GameBoard::kNormal);
    ASSERT_NE(board.hero(), nullptr);
    EXPECT_EQ(board.hero()->getName(), "first");
    // Level 4's first hero is named first and stands at 200,250.
    EXPECT_EQ(board.hero()->getPosition(), Vec2(200, 250));
    board.clear();
    // Clearing forgets the hero, and a level that places none leaves it null.
    EXPECT_EQ(board.hero(), nullptr);
    board.loadLevel(1, GameBoard::kNormal);
    EXPECT_EQ(board.hero(), nullptr) << "a level without a hero has none";
}

} // namespace

namespace {

// Runs the fixture once for each gun description named in the parameter.
class BulletBoardTest : public GameBoardTest, public ::testing::WithParamInterface<const char*> {};

// Bullets live on the board while they fly and leave it after their impact,
// whether they struck or missed; only the creep counts as a kill.
TEST_P(BulletBoardTest, SpentBulletsLeaveTheBoardAndAreNoKills) {
    const std::string gun = GetParam();
    board.loadLevel(2, GameBoard::kNormal);
    engine::IntrusivePtr<Unit> tower(Unit::create());
    // ini/units/ is looked up under the board data's resource root set in SetUp.
    ASSERT_TRUE(tower->init("ini/units/", gun + ".xml"));
    tower->setPosition({100, 160});
    board.addUnit(tower.get());
    // Four seconds is enough for level 2 to finish either way: the creep is killed, or it reaches
    // its route end.
    run(4.0f);
    EXPECT_EQ(view.finished, 1);
    // gun kills the creep and keeps all 3 lives; dudgun misses, so the creep gets through and 1
    // life is lost.
    EXPECT_EQ(view.killed.size(), gun == "gun" ? 1u : 0u);
    EXPECT_EQ(amount(ScoreCounter::kLives), gun == "gun" ? 3 : 2);
    // No Bullet may stay in the unit list or under the objects node once it has hit or missed.
    for (const auto& unit : board.unitList()) EXPECT_EQ(dynamic_cast<Bullet*>(unit.get()), nullptr);
    for (const auto& child : view.objectsNode->getChildren()) EXPECT_EQ(dynamic_cast<Bullet*>(child.get()), nullptr);
}

// gun and dudgun give one case that strikes and one that misses.
INSTANTIATE_TEST_SUITE_P(HitsAndMisses, BulletBoardTest, ::testing::Values("gun", "dudgun"));

} // namespace
