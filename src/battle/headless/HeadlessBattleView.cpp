/*
 * Runs a level with no screen by standing in as the board's battle layer. The constructor builds a
 * scene holding an objects node and a tower-places node, and enters it directly. startUpdates
 * hooks step onto the director's scheduler, so each tick updates the board, adds to battle time,
 * then answers any wave announcement. An announcement with a countdown schedules a delayed resume
 * through runDelayed. A generation counter lets callWave start the wave early and makes that
 * scheduled resume stale. Tower places are child nodes tracked in placeDefs_, board notices only
 * bump counters, and finishLevel stores the result and stops all further stepping.
 */
#include "battle/headless/HeadlessBattleView.h"

#include "battle/board/GameBoard.h"
#include "battle/waves/WaveGenerator.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace battle {

HeadlessBattleView::HeadlessBattleView(engine::Size mapSize) : mapSize_(mapSize) {
    scene_ = engine::Scene::create();
    objects_ = engine::Node::create();
    objects_->setName("objects");
    placesNode_ = engine::Node::create();
    placesNode_->setName("towerplaces");
    scene_->addChild(objects_.get());
    scene_->addChild(placesNode_.get());
    // Entered by hand rather than through the director's scene stack: the
    // battle runs from its first step, and a program or test that has scenes
    // of its own keeps them. The director's scheduler and action manager
    // still drive everything in it.
    scene_->onEnter();
    scene_->onEnterTransitionDidFinish();
}

HeadlessBattleView::~HeadlessBattleView() {
    // Cancels step and every runDelayed task first, since all are scheduled against this object
    // and would otherwise fire on a destroyed view.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    selected_ = nullptr;
    // The exit calls run in the reverse order of the two enter calls made in the constructor.
    scene_->onExitTransitionDidStart();
    scene_->onExit();
    scene_->cleanup();
}

void HeadlessBattleView::loadMapVisuals(const pugi::xml_node& mapRoot, int levelIndex) {
    (void)mapRoot, (void)levelIndex;
    // The map document and level index are ignored; the board must already be set through setBoard
    // or the level never starts.
    if (board_) board_->startLevel();
}

void HeadlessBattleView::startUpdates() {
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false, [this](float dt) { step(dt); });
}

void HeadlessBattleView::step(float dt) {
    // updating_ stops a nested call from updating the board again before the current update
    // returns; once finished_ is set, battle time stops growing.
    if (!board_ || finished_ || updating_) return;
    updating_ = true;
    board_->update(dt);
    updating_ = false;
    // Time is added after the board's update, so a countdown armed just below records the time
    // that includes this step.
    battleTime_ += dt;
    answerAnnouncement();
}

// The generator stops after announcing a wave and waits to be resumed.
void HeadlessBattleView::answerAnnouncement() {
    WaveGenerator& waves = WaveGenerator::shared();
    // Does nothing when answering is turned off, the level is over, a countdown is already armed,
    // no wave is pending, or a wave is already running.
    if (!autoResume_ || finished_ || resumeArmed_ || !waves.isPending() || waves.isRunning()) return;
    // The icon's countdown. Without an icon (no unit table to place it) the
    // same rule: none for the first wave, the level's default delay after it.
    const float delay = iconDelay_.value_or(waves.currentWave() == 0 ? 0 : waves.defaultDelay());
    // Cleared so a later announcement without an icon does not reuse this countdown.
    iconDelay_.reset();
    if (delay <= 0) {
        waves.resume();
        return;
    }
    resumeArmed_ = true;
    armedAt_ = battleTime_;
    armedDelay_ = delay;
    // callWave bumps armedGeneration_, so a task armed before it finds a different number and
    // leaves the generator alone.
    const unsigned generation = ++armedGeneration_;
    runDelayed(delay, [this, generation] {
        if (generation != armedGeneration_) return;
        resumeArmed_ = false;
        if (!finished_) WaveGenerator::shared().resume();
    });
}

bool HeadlessBattleView::waveWaiting(float& elapsed, float& duration) const {
    if (!resumeArmed_ || finished_) return false;
    // For example, a countdown armed at battle time 12 s and read at 15 s reports 3 s elapsed out
    // of armedDelay_.
    elapsed = static_cast<float>(battleTime_ - armedAt_);
    duration = armedDelay_;
    return true;
}

void HeadlessBattleView::callWave() {
    if (!resumeArmed_ || finished_) return;
    // Invalidates the pending delayed resume so the wave is not resumed a second time when the
    // countdown ends.
    ++armedGeneration_;
    resumeArmed_ = false;
    WaveGenerator::shared().resume();
}

void HeadlessBattleView::runDelayed(float delay, std::function<void()> task) {
    // Each task gets its own key ("delayed0", "delayed1", ...) on this target, so pending tasks
    // never share a key.
    const std::string key = "delayed" + std::to_string(delayedTasks_++);
    engine::Director::getInstance()->getScheduler()->scheduleOnce([task = std::move(task)](float) { task(); }, this,
                                                                 delay, key);
}

// --- tower places -------------------------------------------------------------

void HeadlessBattleView::addTowerPlace(const TowerPlaceDef& place) {
    engine::Node* node = engine::Node::create();
    node->setName(place.name);
    node->setPosition(place.position);
    placesNode_->addChild(node);
    // A node counts as a tower place only while it has an entry here; findPlace and places skip
    // any child without one.
    placeDefs_[node] = place;
}

void HeadlessBattleView::removeTowerPlace(engine::Node* place) {
    if (!place) return;
    // keep holds a reference so the node outlives its removal from placesNode_ until this function
    // returns.
    engine::IntrusivePtr<engine::Node> keep(place);
    // The selection is dropped so it never points at a removed place.
    if (selected_.get() == place) selected_ = nullptr;
    placeDefs_.erase(place);
    if (place->getParent() == placesNode_.get()) placesNode_->removeChild(place);
}

void HeadlessBattleView::activatePlace(engine::Node* place) {
    auto it = placeDefs_.find(place);
    // Nodes that are not known places are ignored.
    if (it != placeDefs_.end()) it->second.active = true;
}

TowerPlaceDef HeadlessBattleView::placeDefinition(engine::Node* place) const {
    auto it = placeDefs_.find(place);
    // An unknown node yields a default-constructed definition.
    return it != placeDefs_.end() ? it->second : TowerPlaceDef{};
}

bool HeadlessBattleView::selectPlace(const std::string& name) {
    selected_ = findPlace(name);
    return selected_ != nullptr;
}

engine::Node* HeadlessBattleView::findPlace(const std::string& name) const {
    // The first matching child in insertion order wins.
    for (const auto& child : placesNode_->getChildren())
        if (child->getName() == name && placeDefs_.count(child.get())) return child.get();
    return nullptr;
}

std::vector<engine::Node*> HeadlessBattleView::places() const {
    std::vector<engine::Node*> out;
    for (const auto& child : placesNode_->getChildren())
        if (placeDefs_.count(child.get())) out.push_back(child.get());
    return out;
}

// --- notices ------------------------------------------------------------------

void HeadlessBattleView::onUnitCreated(Unit* unit) {
    (void)unit;
    ++notices_.unitsCreated;
}

void HeadlessBattleView::onUnitKilled(Unit* unit) {
    (void)unit;
    ++notices_.unitsKilled;
}

void HeadlessBattleView::addWaveIcon(engine::Vec2 point, const Wave& wave, float delay) {
    (void)point, (void)wave;
    ++notices_.waveIcons;
    // One icon per route the wave uses, all with the same countdown.
    iconDelay_ = delay;
}

void HeadlessBattleView::createShotEffect(Unit* shooter, Unit* target, const std::string& effect) {
    (void)shooter, (void)target, (void)effect;
    ++notices_.shotEffects;
}

void HeadlessBattleView::finishLevel(const LevelResult& result) {
    // Setting finished_ stops step, blocks answering announcements, and stops any armed countdown
    // from resuming the generator.
    result_ = result;
    finished_ = true;
}

} // namespace battle
