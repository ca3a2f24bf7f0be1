/*
 * Loads a level's map description into routes, tower places, level units and wave data, then runs
 * the battle step each frame and turns its outcome into gold, lives, stars and stored progress.
 * Units pass between three lists: delayed_ holds units that are waiting to appear, units_ holds
 * the living field, and dying_ holds units playing out their death until removeDeadUnit takes them
 * off. The constructor registers the board as the global battle field and wave board. loadLevel
 * must come before startLevel, and update then runs once per frame. clear empties every list and
 * swaps the alive_ token, so bonus drops scheduled for the old level never fire.
 */
#include "battle/board/GameBoard.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "battle/common/BattleRandom.h"
#include "battle/common/ContentRanges.h"
#include "battle/board/BattleView.h"
#include "battle/economy/Economy.h"
#include "battle/board/GameReports.h"
#include "battle/board/LevelTable.h"
#include "battle/common/NameList.h"
#include "battle/economy/ScoreCounter.h"
#include "battle/units/HeroPath.h"
#include "battle/units/Targeting.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitWithFadeEffects.h"
#include "battle/waves/WaveGenerator.h"
#include "battle/economy/mlTowersInfo.h"
#include "battle/economy/mlUnitInfo.h"
#include "engine/Log.h"
#include "ml/resources/DataBase.h"
#include "ml/store/UserData.h"
#include "ml/store/ProgressKeys.h"
#include "ml/text/NumberText.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NumberAttributes.h"
#include "ml/xml/Values.h"
#include "platform/ServicePlugin.h"

using battle::Route;
using battle::TowerPlaceDef;
using engine::IntrusivePtr;
using engine::Vec2;

namespace {

// Folder of unit description files; createUnit appends the unit name plus ".xml".
const char* const kUnitFolder = "ini/units/";
// How far from a route's main line a bonus item may be dropped.
const float kBonusRouteDistance = 70;

// A missing attribute yields the fallback, and pugixml's as_bool also returns it for an empty
// value.
bool attributeBool(const pugi::xml_node& node, const char* name, bool fallback) {
    pugi::xml_attribute a = node.attribute(name);
    return a ? a.as_bool(fallback) : fallback;
}

// An absent key counts as false; a present value goes through xmlvalues::toBool.
bool paramIsTrue(Unit* unit, const char* key) {
    const auto& params = unit->getParamCollection();
    auto found = params.find(key);
    return found != params.end() && xmlvalues::toBool(found->second);
}

// Projects p onto line ab and clamps t to [0,1] so the closest point stays on the segment; a
// zero-length segment gives t=0, the distance to a. Example: a=(0,0), b=(10,0), p=(15,3) gives
// t=1.5, clamped to 1, closest (10,0), distance about 5.83.
float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    float t = lengthSquared > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const Vec2 closest = a + ab * t;
    return std::hypot(p.x - closest.x, p.y - closest.y);
}

// Uses each point's current position, so moving route points count where they are now. A one-point
// route is measured to that point, and an empty route is never near.
bool nearRoute(const Route& route, Vec2 point, float distance) {
    const auto& points = route.main;
    if (points.size() == 1) {
        const Vec2 only = points[0].currentPosition();
        return distanceToSegment(point, only, only) <= distance;
    }
    for (size_t i = 1; i < points.size(); ++i)
        if (distanceToSegment(point, points[i - 1].currentPosition(), points[i].currentPosition()) <= distance)
            return true;
    return false;
}

// Units that walk or fight on the field show the effects acting on them;
// bonus items only land and go off.
IntrusivePtr<Unit> createUnit(const std::string& name, bool tinted = true) {
    IntrusivePtr<Unit> unit(tinted ? UnitWithFadeEffects::create() : Unit::create());
    // A unit whose description fails to load yields null, which callers skip or log.
    if (!unit->init(kUnitFolder, name + ".xml")) return nullptr;
    return unit;
}

// Adds the difference so the counter ends at value, e.g. holding 30 and asking for 100 adds 70.
void setAmount(int currency, int value) {
    ScoreCounter& counter = ScoreCounter::shared();
    counter.add(currency, value - counter.amount(currency), false);
}

} // namespace

// Also registers the view as the wave display; the alive_ token starts true.
GameBoard::GameBoard(battle::BattleView* view) : view_(view), alive_(std::make_shared<bool>(true)) {
    battle::setBattleField(this);
    battle::setWaveBoard(this);
    battle::setWaveDisplay(view);
}

// Clears the token first so pending bonus drops do nothing, and unregisters only where this board
// or view is still the registered one, so a newer board stays hooked up.
GameBoard::~GameBoard() {
    *alive_ = false;
    for (auto& unit : units_) unit->reset();
    for (auto& unit : dying_) unit->reset();
    for (auto& entry : delayed_) entry.second->reset();
    if (battle::battleField() == this) battle::setBattleField(nullptr);
    if (battle::waveBoard() == this) battle::setWaveBoard(nullptr);
    if (battle::waveDisplay() == view_) battle::setWaveDisplay(nullptr);
}

std::string GameBoard::mapFile(int levelIndex) {
    const std::string stem = "ini/maps/map" + std::to_string(levelIndex);
    return descriptionExists(stem + "_d.xml") ? stem + "_d.xml" : stem + ".xml";
}

void GameBoard::loadLevel(int levelIndex, int gameMode) {
    levelIndex_ = levelIndex;
    gameMode_ = gameMode;
    const std::string path = mapFile(levelIndex);
    xmlnumbers::Source source(path);
    pugi::xml_document doc;
    xmlLoader::readDescription(path, doc);
    const pugi::xml_node root = doc.document_element();
    // A missing root is logged but loading goes on; pugixml's child() on a null node gives null
    // nodes, so the sections below come out empty.
    if (!root) engine::log("cannot parce file [" + path + "]");

    const pugi::xml_node routesXml = root.child("routes");
    const pugi::xml_node placesXml = root.child("towerplaces");
    // Hard mode plays its own waves when the level has them.
    pugi::xml_node wavesXml = gameMode == kHard ? root.child("waves_hard") : pugi::xml_node();
    // Normal mode, or a hard level without its own section, uses the plain "waves".
    if (!wavesXml) wavesXml = root.child("waves");
    pugi::xml_node paramsXml = root.child(gameMode == kHard ? "hard" : "normal");
    // Without a mode section, the parameters are read from the root element's own attributes.
    if (!paramsXml) paramsXml = root;
    pugi::xml_node unitsXml = root.child("units");
    // "units" wins when present; "units_hard" is read only in hard mode and only when "units" is
    // missing.
    if (!unitsXml && gameMode == kHard) unitsXml = root.child("units_hard");
    // These warnings appear only with a root, since a missing root was already logged.
    if (root && !routesXml) engine::log("routesXml Node not found [" + path + "]");
    if (root && !placesXml) engine::log("placesXml Node not found [" + path + "]");
    if (root && !wavesXml) engine::log("wavesXml Node not found [" + path + "]");

    readLevelParameters(paramsXml);
    std::vector<Route> routes;
    readRoutes(routesXml, routes);

    std::vector<TowerPlaceDef> places;
    // Comments and text nodes among the places are skipped.
    for (pugi::xml_node element : placesXml.children()) {
        if (element.type() != pugi::node_element) continue;
        TowerPlaceDef place;
        const battle::ranges::Range& c = battle::ranges::kCoordinate;
        // Coordinates default to 0 and are clamped to the shared coordinate range.
        place.position = Vec2(xmlnumbers::boundedReal(element, "x", 0, c.low, c.high),
                              xmlnumbers::boundedReal(element, "y", 0, c.low, c.high));
        place.active = attributeBool(element, "active", false);
        place.radius = xmlnumbers::real(element, "radius", 1);
        place.height = xmlnumbers::integer(element, "height", 0);
        place.drawFence = attributeBool(element, "drawFence", true);
        place.fenceType = element.attribute("fenceType") ? element.attribute("fenceType").value() : "wood";
        place.name = element.attribute("name").value();
        places.push_back(place);
    }

    routes_ = routes;  // the level units below take their points from here
    readLevelUnits(unitsXml);
    if (wavesXml) WaveGenerator::shared().load(wavesXml);
    if (view_) view_->loadMapVisuals(root, levelIndex);
    // Replaces the earlier copy with the same routes, now that the units and visuals are built.
    routes_ = std::move(routes);
    places_ = places;
    for (const TowerPlaceDef& place : places_)
        if (view_) view_->addTowerPlace(place);

    // Level units whose delay is zero or less join now, in queue order; the search restarts from
    // the front after each one, and the rest wait for update to count them down.
    while (!delayed_.empty()) {
        auto found = std::find_if(delayed_.begin(), delayed_.end(), [](const auto& entry) { return entry.first <= 0; });
        if (found == delayed_.end()) break;
        IntrusivePtr<Unit> unit = found->second;
        delayed_.erase(found);
        addUnit(unit.get());
    }
}

void GameBoard::readLevelParameters(const pugi::xml_node& params) {
    namespace ranges = battle::ranges;
    // Gold defaults to 0; lives default to the lowest allowed value, so they are never below it.
    const int gold = xmlnumbers::bounded(params, "startscore", 0, int(ranges::kGold.low), int(ranges::kGold.high));
    // A level that starts without lives would be lost before it began.
    const int lives = xmlnumbers::bounded(params, "healths", int(ranges::kLives.low), int(ranges::kLives.low),
                                          int(ranges::kLives.high));
    // Both counters are set to absolute values, whatever was left from before.
    setAmount(ScoreCounter::kGold, gold);
    setAmount(ScoreCounter::kLives, lives);
    result_.startingLives = lives;
    const char* const starNames[] = {"star1", "star2", "star3"};
    // Each star threshold defaults to 1; finishLevel compares the lives left against them.
    for (int i = 0; i < 3; ++i)
        stars_[i] = xmlnumbers::bounded(params, starNames[i], 1, int(ranges::kStarLives.low), int(ranges::kStarLives.high));

    for (const std::string& name : battle::nameList(params.attribute("exclude").value()))
        if (view_) view_->excludeTower(name);

    float rate = xmlnumbers::boundedReal(params, "rate", 1, ranges::kRate.low, ranges::kRate.high);
    // Only normal mode scales the rate by the level table's difficulty factor, e.g. rate 1.2 with
    // factor 0.9 gives 1.08; hard mode uses the rate as read.
    if (gameMode_ == kNormal) rate *= battle::levelTable().difficultyFactor(levelIndex_);
    WaveGenerator::shared().setHealthRate(rate);
}

void GameBoard::readRoutes(const pugi::xml_node& routesXml, std::vector<Route>& into) {
    for (pugi::xml_node element : routesXml.children()) {
        if (element.type() != pugi::node_element) continue;
        Route route = battle::readRoute(element);
        // The first route with a given index is kept; later ones with that index are logged and
        // dropped.
        const bool taken = std::any_of(into.begin(), into.end(), [&](const Route& r) { return r.index == route.index; });
        if (taken) {
            engine::log("duplicate routes by index. index[" + std::to_string(route.index) + "]");
            continue;
        }
        into.push_back(std::move(route));
    }
    // Routes end up ordered by index whatever their order in the file.
    std::stable_sort(into.begin(), into.end(), [](const Route& a, const Route& b) { return a.index < b.index; });
}

void GameBoard::readLevelUnits(const pugi::xml_node& section) {
    for (pugi::xml_node element : section.children()) {
        if (element.type() != pugi::node_element) continue;
        const std::string name = element.attribute("name").value();
        IntrusivePtr<Unit> unit = createUnit(name);
        if (!unit) {
            engine::log("level unit cannot be loaded [" + name + "]");
            continue;
        }
        // The type name keys the tower damage totals in recordDamage.
        unit->setTypeName(unit->getName());
        // The element's other attributes and children describe the unit further.
        pugi::xml_document rest;
        // The copy lives in a local document so fill_node sees the element without the two
        // attributes handled here.
        pugi::xml_node copy = rest.append_copy(element);
        copy.remove_attribute("name");
        copy.remove_attribute("routeindex");
        xmlLoader::fill_node(unit.get(), copy, false);

        // With a routeindex that matches no route, the unit gets no route and no move order.
        if (pugi::xml_attribute routeIndex = element.attribute("routeindex")) {
            const int index = xmlnumbers::integer(element, "routeindex", 0);
            auto route = std::find_if(routes_.begin(), routes_.end(), [&](const Route& r) { return r.index == index; });
            if (route != routes_.end()) {
                unit->mover().setRouteUnitTracker(this);
                unit->mover().setRoute(route->main);
                unit->pushMove();
            }
        }
        // The first hero the level places is the one the player commands.
        if (unit->kind() == Unit::kHero && !hero_) hero_ = unit;
        // Every loaded unit is queued with its delay (default 0, clamped to the seconds range)
        // instead of being added directly.
        delayed_.emplace_back(
            xmlnumbers::boundedReal(element, "delay", 0, battle::ranges::kSeconds.low, battle::ranges::kSeconds.high), unit);
    }
}

void GameBoard::startLevel() {
    WaveGenerator::shared().start();
    if (view_) view_->startUpdates();
    // The entry cost is charged only when nonzero, as a negative amount on the entry currency.
    const int cost = battle::levelTable().entryCost(levelIndex_, gameMode_ == kHard);
    if (cost != 0) ScoreCounter::shared().add(ScoreCounter::kEntry, -cost, true);
}

void GameBoard::addUnit(Unit* unit) {
    if (!unit) return;
    // Keeps the unit alive for the call, whoever else drops it meanwhile.
    IntrusivePtr<Unit> hold(unit);
    unit->mover().setRouteUnitTracker(this);
    // The base is not put in units_, so the update loop neither updates it nor counts it.
    if (unit->kind() == Unit::kBase) {
        base_ = unit;
        const auto& params = unit->getParamCollection();
        auto health = params.find("levelhealth");
        // A "levelhealth" parameter adds lives through a negative damage, e.g. 5 calls
        // applyLevelDamage(-5).
        if (health != params.end()) applyLevelDamage(-numbertext::integer(health->second).value);
    } else {
        units_.emplace_back(unit);
    }
    // The latest added route unit replaces any earlier one.
    if (paramIsTrue(unit, "routeunit")) routeUnit_ = unit;
    // Units lower on screen get higher z, e.g. an additional order of 2 at y 300 gives -298.
    unit->setLocalZOrder(unit->additionalZOrder() - static_cast<int>(unit->getPositionY()));
    putOnObjects(unit);
    unit->runEvent("oncreate");
}

void GameBoard::putOnObjects(Unit* unit) {
    engine::Node* objects = view_ ? view_->objects() : nullptr;
    // Does nothing without a view layer or for a unit that already has a parent.
    if (!objects || unit->getParent()) return;
    const int z = unit->getLocalZOrder();
    // A zero z order falls back to minus the unit's y.
    objects->addChild(unit, z != 0 ? z : -static_cast<int>(unit->getPositionY()));
}

// Unlike addUnit, this never treats the unit as the base or route unit and runs no "oncreate"
// event.
void GameBoard::spawnUnit(Unit* unit) {
    if (!unit) return;
    IntrusivePtr<Unit> hold(unit);
    unit->mover().setRouteUnitTracker(this);
    units_.emplace_back(unit);
    if (view_) view_->onUnitCreated(unit);
    putOnObjects(unit);
}

void GameBoard::spawnWaveUnit(const battle::WaveSpawn& spawn) {
    IntrusivePtr<Unit> unit = createUnit(spawn.unitName);
    if (!unit) return;
    // The reward is truncated to whole gold.
    unit->setReward(static_cast<int>(spawn.reward));
    unit->setHealthRate(spawn.healthRate);
    unit->mover().setRouteUnitTracker(this);
    // The route is picked from the unit's layer and the spawn's route index and subtype.
    unit->mover().setRoute(battle::chooseRoute(routes_, unit->layer(), spawn.routeIndex, spawn.routeSubtype));
    unit->pushMove();
    spawnUnit(unit.get());
}

void GameBoard::update(float dt) {
    // Waves advance even before the battle starts; everything else waits for it.
    WaveGenerator::shared().update(dt);
    if (!battleStarted_) return;
    // Targeting stops once the level is finished.
    if (!levelFinished_) battle::assignTargets(units_, mapSize());

    std::vector<IntrusivePtr<Unit>> arriving;
    // All delays count down first, and due units are added only after the queue pass, so addUnit
    // never runs while the queue is being walked.
    for (auto& entry : delayed_) entry.first -= dt;
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        if (it->first <= 0) {
            arriving.push_back(it->second);
            it = delayed_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& unit : arriving) addUnit(unit.get());

    // Iterating a copy keeps changes to units_ during unit updates from breaking the loop; dying
    // units are updated too so their deaths play out.
    std::vector<IntrusivePtr<Unit>> snapshot = units_;
    snapshot.insert(snapshot.end(), dying_.begin(), dying_.end());
    std::vector<IntrusivePtr<Unit>> killed, finished, spent;
    for (auto& unit : snapshot) {
        unit->update(dt);
        // A bullet that has struck or missed plays out its "death" and goes; it is nobody's kill.
        if (isBullet(unit.get())) {
            if (unit->isInState(MachineUnit::kDeath) && !isDying(unit.get())) spent.push_back(unit);
            continue;
        }
        // Units already dying are not killed again, and only creeps and towers can finish a route.
        if (unit->health() <= 0 && !isDying(unit.get()))
            killed.push_back(unit);
        else if (unit->finishedRoute() && (unit->kind() == Unit::kCreep || unit->kind() == Unit::kTower))
            finished.push_back(unit);
    }
    // removeFromList fails for a unit already gone from units_, so no unit pays its reward twice.
    for (auto& unit : killed)
        if (removeFromList(unit.get())) onEnemyKilled(unit.get());
    for (auto& bullet : spent)
        if (removeFromList(bullet.get())) dying_.push_back(bullet);

    // A dying unit that is not a bullet and has health again returns to the living list.
    for (auto it = dying_.begin(); it != dying_.end();) {
        if ((*it)->health() > 0 && !isBullet(it->get())) {
            units_.push_back(*it);
            it = dying_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& unit : finished)
        if (removeFromList(unit.get())) onUnitFinishedRoute(unit.get());
    // Any kill or arrival this step tells the stuck-creep guard the battle is moving.
    if (!killed.empty() || !finished.empty()) stuckGuard_.noteProgress();
    if (!levelFinished_) takeOffStuckCreeps(dt);

    // Runs on every step while the wave is over and no creep is left.
    if (waveFinished_ && !creepsLeft() && view_) view_->revealWaveIcons();

    // While the view offers extra lives the level cannot end.
    if (levelFinished_ || (view_ && view_->isOfferingLives())) return;
    const bool alive = ScoreCounter::shared().amount(ScoreCounter::kLives) > 0;
    // The level ends when lives run out, or when every wave has been generated and no creep is
    // left in units_.
    if (!alive || (!creepsLeft() && allWavesGenerated_)) finishLevel();
}

void GameBoard::onEnemyKilled(Unit* unit) {
    IntrusivePtr<Unit> hold(unit);
    const int reward = unit->reward();
    ScoreCounter::shared().add(ScoreCounter::kGold, reward, false);
    battle::GameReports& reports = battle::gameReports();
    reports.achievementEvent("collect_gold", reward);
    reports.achievementEvent("kill_enemies", 1);
    if (view_) view_->onUnitKilled(unit);
    result_.killGold += reward;

    // Drops the dead unit from every other unit's target list, writing the list back only when
    // something was removed.
    auto dropTarget = [unit](const IntrusivePtr<Unit>& other) {
        if (other.get() == unit) return;
        Unit::Targets targets = other->targets();
        if (std::erase_if(targets, [unit](const auto& t) { return t.get() == unit; }) > 0) other->setTargets(targets);
    };
    for (auto& other : units_) dropTarget(other);
    for (auto& other : dying_) dropTarget(other);
    if (routeUnit_ == unit) chooseRouteUnit();

    // Clears its own targets and stops it before the die event; it stays in dying_ until
    // removeDeadUnit.
    unit->setTargets({});
    unit->pushStop();
    unit->pushEvent(MachineUnit::kDie);
    dying_.emplace_back(unit);
}

// Only a positive life cost charges lives. The unit leaves the scene at once, skipping dying_, and
// any unit aiming at it loses its whole target list.
void GameBoard::onUnitFinishedRoute(Unit* unit) {
    IntrusivePtr<Unit> hold(unit);
    if (unit->lifeCost() > 0) applyLevelDamage(unit->lifeCost());
    removeFromObjects(unit);
    for (auto& other : units_) {
        const auto& targets = other->targets();
        if (std::any_of(targets.begin(), targets.end(), [unit](const auto& t) { return t.get() == unit; }))
            other->setTargets({});
    }
}

void GameBoard::takeOffStuckCreeps(float dt) {
    const battle::StuckCreepGuard::Verdict verdict = stuckGuard_.update(dt, units_, allWavesGenerated_);
    if (verdict.creeps.empty()) return;
    // At the end of the last wave one summary is logged; otherwise each stuck creep is logged with
    // its position.
    if (verdict.lastEnemies)
        engine::log("level " + std::to_string(levelIndex_) + ": no enemy was killed or got through for " +
                    std::to_string(int(battle::StuckCreepGuard::kLastEnemiesSeconds)) +
                    " s after the last wave; the " + std::to_string(verdict.creeps.size()) +
                    " left are taken as through");
    for (const auto& unit : verdict.creeps) {
        if (!verdict.lastEnemies) {
            const Vec2 at = unit->getPosition();
            engine::log("creep [" + unit->getName() + "] stood at " + std::to_string(int(at.x)) + "x" +
                        std::to_string(int(at.y)) + " for " +
                        std::to_string(int(battle::StuckCreepGuard::kStillSeconds)) + " s; taken as through");
        }
        // Each creep is handled as if it had reached its route's end, so it costs its lives.
        if (removeFromList(unit.get())) onUnitFinishedRoute(unit.get());
    }
}

// Negative amounts add lives without a "skip_enemies" report, but the view still shows damage.
void GameBoard::applyLevelDamage(int lives) {
    ScoreCounter& counter = ScoreCounter::shared();
    counter.add(ScoreCounter::kLives, -lives, false);
    if (lives > 0) battle::gameReports().achievementEvent("skip_enemies", 1);
    if (view_) view_->onPlayerDamaged();
    if (base_) {
        base_->runEvent("on_leveldamage");
        // Base events carry the lives now left, e.g. "on_leveldamage_17" with 17 lives.
        base_->runEvent("on_leveldamage_" + std::to_string(counter.amount(ScoreCounter::kLives)));
    }
}

// Only units in dying_ are taken off; any other unit is ignored.
void GameBoard::removeDeadUnit(Unit* unit) {
    auto found = std::find_if(dying_.begin(), dying_.end(), [unit](const auto& u) { return u.get() == unit; });
    if (found == dying_.end()) return;
    IntrusivePtr<Unit> hold(unit);
    dying_.erase(found);
    unit->removeFromParent();
}

void GameBoard::finishLevel() {
    // Stop orders go out on every call, even after the level is finished.
    for (auto& unit : units_) unit->pushStop();
    if (levelFinished_) return;
    levelFinished_ = true;

    const int lives = ScoreCounter::shared().amount(ScoreCounter::kLives);
    result_.livesLeft = lives;
    int stars = 0;
    // Each threshold met overrides the one before, e.g. thresholds 1, 10, 18 with 12 lives give 2
    // stars.
    if (lives >= stars_[0]) stars = 1;
    if (lives >= stars_[1]) stars = 2;
    if (lives >= stars_[2]) stars = 3;
    result_.stars = stars;

    UserData& store = UserData::shared();
    battle::GameReports& reports = battle::gameReports();
    // No lives left stores result 1 and records no completion; otherwise result 2 with the stars.
    if (lives < 1) {
        reports.achievementEvent("level_failed", 1);
        store.setInt(progress::kLastGameResult, 1);
    } else {
        store.setLevelComplete(levelIndex_);
        store.setLevelStars(levelIndex_, gameMode_, stars);
        store.setInt(progress::kLastGameResult, 2);
    }
    reports.levelEnded(levelIndex_, stars, gameMode_);

    if (view_) view_->finishLevel(result_);
    battle::levelTable().recordResult(levelIndex_, stars);
    mlTowersInfo::shared().unlockTowers();
    // The best score is the kill score truncated to an integer.
    store.setLevelBestScore(levelIndex_, static_cast<int>(killScore_));
    store.save();
    ServicePlugin::shared().submitRecord(store.getInt(progress::kTotalScores, 0));
}

void GameBoard::recordDamage(Unit* attacker, float amount) {
    // Only tower damage is counted, keyed by type name or by the unit's name when the type name is
    // empty.
    if (!attacker || attacker->kind() != Unit::kTower) return;
    towerDamage_[attacker->typeName().empty() ? attacker->getName() : attacker->typeName()] += amount;
}

// battleStarted_ and gameMode_ keep their values; everything else goes back to a fresh board.
void GameBoard::clear() {
    routes_.clear();
    WaveGenerator::shared().reset();
    result_ = {};
    allWavesGenerated_ = waveFinished_ = levelFinished_ = false;
    stars_[0] = stars_[1] = stars_[2] = 1;
    levelIndex_ = -1;
    killScore_ = 0;
    towerDamage_.clear();
    for (auto& unit : units_) unit->reset();
    units_.clear();
    // Whatever was still dying or waiting belongs to the old level.
    for (auto& unit : dying_) unit->reset();
    dying_.clear();
    for (auto& entry : delayed_) entry.second->reset();
    delayed_.clear();
    routeUnit_.reset();
    hero_.reset();
    heroTarget_ = engine::Vec2();
    base_.reset();
    places_.clear();
    stuckGuard_.clear();
    // Bonus drops still scheduled for the old level are dropped.
    *alive_ = false;
    // A new token for drops that the next level schedules.
    alive_ = std::make_shared<bool>(true);
}

// Building, upgrading, selling and digging are done by battle functions that work on this board.
Unit* GameBoard::buildTower(const std::string& towerName) { return battle::buildTower(*this, towerName); }
Unit* GameBoard::upgradeTower(Unit* tower) { return battle::upgradeTower(*this, tower); }
void GameBoard::sellTower(Unit* tower) { battle::sellTower(*this, tower); }
void GameBoard::digPlace(engine::Node* place) { battle::digPlace(*this, place); }

bool GameBoard::useBonusItem(const Vec2& position, const std::string& itemName) {
    const int layer = mlUnitInfo::shared().info(itemName).layer;
    const bool nearFittingRoute = std::any_of(routes_.begin(), routes_.end(), [&](const Route& route) {
        // An item of layer kAny fits every route; others need a route of their own layer.
        return (layer == Unit::kAny || route.layer == layer) && nearRoute(route, position, kBonusRouteDistance);
    });
    if (!nearFittingRoute) return false;

    DataBase& table = DataBase::shared();
    const int owned = UserData::shared().getInt(progress::bonusItemLevel(itemName), 0);
    // The owned level is clamped to [0, maxlevel-1], e.g. owned 5 with maxlevel 3 gives 2; with
    // maxlevel 0 the level is 0.
    const int level = std::max(0, std::min(owned, table.integer(itemName, "maxlevel") - 1));
    const std::string radiusText = table.text(itemName, "radiusforcreate", level);
    // Sets the radius text as the macro "<item>_radiusforcreate" before any of the item's units
    // are created.
    xmlLoader::macros::set(itemName + "_radiusforcreate", radiusText);

    const int count = table.integer(itemName, "count", level);
    std::vector<Vec2> points;
    // Fewer than two units drop at the touched point itself.
    if (count < 2) {
        points.push_back(position);
    } else {
        const float radius = table.number(itemName, "radiusforcreate", level);
        const float start = static_cast<float>(battle::randomInt() % 360);
        for (int i = 0; i < count; ++i) {
            const float angle = (start + 360.0f * i / count) * static_cast<float>(M_PI) / 180.0f;
            // Points are evenly spaced on an ellipse squashed vertically by 1.5, starting at a
            // random whole degree. Example: count 3, start 0, radius 60 gives angles 0, 120 and
            // 240; the second point is offset (-30, about 34.6).
            points.push_back(position + Vec2(std::cos(angle) * radius, std::sin(angle) * radius / 1.5f));
        }
    }

    // The first unit drops at once; unit i drops after interval times i seconds.
    dropBonusUnit(itemName, level, points.front());
    const float interval = table.number(itemName, "interval", level);
    std::weak_ptr<bool> alive = alive_;
    for (size_t i = 1; i < points.size(); ++i) {
        auto drop = [this, alive, itemName, level, point = points[i]] {
            // A cleared or destroyed board leaves the token false or expired, so the drop does
            // nothing.
            if (auto token = alive.lock(); token && *token) dropBonusUnit(itemName, level, point);
        };
        // Without a view all drops happen immediately.
        if (view_) view_->runDelayed(interval * static_cast<float>(i), drop);
        else drop();
    }
    return true;
}

void GameBoard::dropBonusUnit(const std::string& itemName, int level, Vec2 point) {
    IntrusivePtr<Unit> unit = createUnit(itemName, false);
    if (!unit) return;
    unit->setPosition(point);
    // The effects below are set after addUnit, so the unit's "oncreate" event runs before them.
    addUnit(unit.get());

    const DataBase& table = DataBase::shared();
    EffectRecord& effects = unit->effects();
    const float damage = table.number(itemName, "damage", level);
    effects.damage = damage;
    if (table.has(itemName, "velocityrate")) effects.velocityRate = table.number(itemName, "velocityrate", level);
    if (table.has(itemName, "velocitytime")) effects.velocityTime = table.number(itemName, "velocitytime", level);
    if (table.has(itemName, "firerate")) effects.fireRate = table.number(itemName, "firerate", level);
    if (table.has(itemName, "firetime")) effects.fireTime = table.number(itemName, "firetime", level);
    // The ice effect always lasts 0.5 with a rate of twice the damage; the other effects are set
    // only when the table has them.
    effects.iceTime = 0.5f;
    effects.iceRate = 2 * damage;
    unit->setRadius(table.number(itemName, "radius", level));
}

// Only living units are searched, and the first name match wins; the base and dying or waiting
// units are never found.
Unit* GameBoard::findUnitByName(const std::string& name) const {
    for (const auto& unit : units_)
        if (unit->getName() == name) return unit.get();
    return nullptr;
}

bool GameBoard::isBullet(Unit* unit) { return unit->isBullet(); }

bool GameBoard::isDying(Unit* unit) const {
    return std::any_of(dying_.begin(), dying_.end(), [unit](const auto& u) { return u.get() == unit; });
}

bool GameBoard::moveHero(const engine::Vec2& target) {
    IntrusivePtr<Unit> hero = hero_;
    // The hero must be alive, outside its death state and in the living list.
    if (!hero || hero->health() <= 0 || hero->isInState(MachineUnit::kDeath) || !hasUnit(hero.get())) return false;
    std::optional<battle::RoutePoints> path = battle::heroPath(routes_, hero->getPosition(), target);
    // When no road leads there, the previous target and route stay.
    if (!path) return false;
    heroTarget_ = target;
    hero->mover().setRoute(std::move(*path));
    hero->pushMove();
    return true;
}

bool GameBoard::hasUnit(Unit* unit) const {
    return std::any_of(units_.begin(), units_.end(), [unit](const auto& u) { return u.get() == unit; });
}

bool GameBoard::removeFromList(Unit* unit) {
    auto found = std::find_if(units_.begin(), units_.end(), [unit](const auto& u) { return u.get() == unit; });
    if (found == units_.end()) return false;
    // Holds the unit so erasing its list entry cannot destroy it before the route unit is chosen
    // again.
    IntrusivePtr<Unit> hold(unit);
    units_.erase(found);
    if (routeUnit_ == unit) chooseRouteUnit();
    return true;
}

void GameBoard::removeUnit(Unit* unit) { removeFromList(unit); }

// Picks the first route unit in list order, or none.
void GameBoard::chooseRouteUnit() {
    routeUnit_.reset();
    for (auto& unit : units_) {
        if (paramIsTrue(unit.get(), "routeunit")) {
            routeUnit_ = unit;
            return;
        }
    }
}

// Only living creeps count; dying and waiting ones do not.
bool GameBoard::creepsLeft() const {
    return std::any_of(units_.begin(), units_.end(), [](const auto& u) { return u->kind() == Unit::kCreep; });
}

const Vec2* GameBoard::trackRouteUnit() {
    if (!routeUnit_) return nullptr;
    // The position is copied into a member so the returned pointer stays valid; each call
    // overwrites it.
    routeUnitPosition_ = routeUnit_->getPosition();
    return &routeUnitPosition_;
}

// Without a view the map size is the default size.
engine::Size GameBoard::mapSize() const { return view_ ? view_->mapSize() : engine::Size(); }

// This and the view calls below do nothing without a view.
void GameBoard::createShotEffect(Unit* shooter, Unit* target, const std::string& effect) {
    if (view_) view_->createShotEffect(shooter, target, effect);
}

void GameBoard::startWildFire(engine::Node* node, engine::Node* parent, const std::string& action, int direction) {
    if (view_) view_->startWildFire(node, parent, action, direction);
}

engine::Node* GameBoard::selectedPlace() const { return view_ ? view_->selectedPlace() : nullptr; }

TowerPlaceDef GameBoard::placeDefinition(engine::Node* place) const {
    return view_ ? view_->placeDefinition(place) : TowerPlaceDef();
}

void GameBoard::removeTowerPlace(engine::Node* place) {
    if (view_) view_->removeTowerPlace(place);
}

void GameBoard::addTowerPlace(const TowerPlaceDef& place) {
    if (view_) view_->addTowerPlace(place);
}

void GameBoard::activatePlace(engine::Node* place) {
    if (view_) view_->activatePlace(place);
}

void GameBoard::onUnitCreated(Unit* unit) {
    if (view_) view_->onUnitCreated(unit);
}

// Only detaches the unit from the scene; the board's lists are left unchanged.
void GameBoard::removeFromObjects(Unit* unit) {
    if (unit) unit->removeFromParent();
}
