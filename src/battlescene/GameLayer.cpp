#include "battlescene/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "battle/board/GameReports.h"
#include "battle/common/BattleRandom.h"
#include "battle/economy/ScoreCounter.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battlescene/map/Decoration.h"
#include "battlescene/levelend/GamePauseLayer.h"
#include "battlescene/loading/LevelParams.h"
#include "battlescene/levelend/LevelReplay.h"
#include "battlescene/menus/MenuCreateTower.h"
#include "battlescene/menus/MenuDig.h"
#include "battlescene/menus/MenuParts.h"
#include "battlescene/menus/MenuTower.h"
#include "battlescene/hud/SceneImages.h"
#include "battlescene/map/TowerPlace.h"
#include "battlescene/hud/UnitInfo.h"
#include "battlescene/levelend/VictoryMenu.h"
#include "battlescene/hud/WaveIcon.h"
#include "engine/ActionsEase.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Audio.h"
#include "ml/resources/AudioEngine.h"
#include "ml/store/UserData.h"
#include "ml/store/ProgressKeys.h"
#include "ml/text/NumberText.h"
#include "ml/widgets/Text.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodePath.h"
#include "ml/xml/NumberAttributes.h"
#include "ml/xml/Values.h"

using engine::Vec2;

namespace {
GameLayer* g_current = nullptr;

constexpr int kInterfaceZ = 9;
constexpr int kMenuZ = 999999;
// The tower menus are drawn above everything on the board (flames with a global z included).
constexpr float kMenuGlobalZ = 99999;

void playSound(const std::string& macro) { AudioEngine::shared().playEffect(xmlLoader::macros::parse(macro)); }
}

GameLayer* GameLayer::create() { return finishCreate(new GameLayer()); }
GameLayer* GameLayer::current() { return g_current; }

GameLayer::GameLayer() : board_(this) {
    scroller_ = Scroller::create();
    scroller_->setName("mainlayer");
    scroller_->setMaxScale(kMaxScale);
    scroller_->setAnchorPoint(Vec2(0, 0));
    addChild(scroller_.get());
    objects_ = engine::Node::create();
    objects_->setName("objects");
    scroller_->addChild(objects_.get(), 1);
    effects_.emplace(objects_.get(), [this]() -> const std::vector<battle::Route>& { return board_.routes(); });
    setName("gamelayer");
    g_current = this;
}

GameLayer::~GameLayer() {
    if (g_current == this) g_current = nullptr;
    if (touchListener_) getEventDispatcher()->removeEventListener(touchListener_.get());
    if (heroTouchListener_) getEventDispatcher()->removeEventListener(heroTouchListener_.get());
    if (keyListener_) getEventDispatcher()->removeEventListener(keyListener_.get());
    board_.clear();
}

bool GameLayer::init() {
    if (!Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    scroller_->setViewSize(visible);
    scroller_->setAreaSize(engine::Size(1024, 768));
    scroller_->setContentSize(engine::Size(1024, 768));

    touchListener_ = engine::EventListenerTouchAllAtOnce::create();
    touchListener_->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event*) { touchesBegan(t); };
    touchListener_->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event*) { touchesMoved(t); };
    touchListener_->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event*) { touchesEnded(t); };
    touchListener_->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t, engine::Event*) { touchesEnded(t); };
    heroTouchListener_ = engine::EventListenerTouchOneByOne::create();
    heroTouchListener_->setSwallowTouches(false);  // the viewport still pans
    heroTouchListener_->onTouchBegan = [this](engine::Touch* t, engine::Event*) { heroTouchBegan(t); return true; };
    heroTouchListener_->onTouchMoved = [this](engine::Touch* t, engine::Event*) { touchesMoved({t}); };
    heroTouchListener_->onTouchEnded = [this](engine::Touch* t, engine::Event*) { heroTouchEnded(t, false); };
    heroTouchListener_->onTouchCancelled = [this](engine::Touch* t, engine::Event*) { heroTouchEnded(t, true); };
    keyListener_ = engine::EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](engine::KeyCode key, engine::Event*) { onKeyReleased(key); };
    keyListener_->setEnabled(false);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener_.get(), this);

    buildInterface();
    load("ini/gamescene", "scene.xml");
    setFastSpeed(false);
    runEvent("oncreate");
    UserData::shared().setInt(progress::kLastGameResult, 0);
    return true;
}

void GameLayer::buildInterface() {
    interface_ = engine::Node::create();
    interface_->setName("interface");
    addChild(interface_.get(), kInterfaceZ);

    // The pause and speed buttons come from the description; the shop's joins with the shop.
    battleMenu_ = engine::Menu::create();
    battleMenu_->setName("menu");
    battleMenu_->setPosition(Vec2());
    battleMenu_->setEnabled(false);
    interface_->addChild(battleMenu_.get(), 99);

    menuTower_ = MenuTower::create();
    menuTower_->setName("menutower");
    scroller_->addChild(menuTower_.get(), kMenuZ);
    menuCreateTower_ = MenuCreateTower::create();
    menuCreateTower_->setName("menucreatetower");
    menuCreateTower_->setPosition(Vec2());
    interface_->addChild(menuCreateTower_.get(), kMenuZ);
    menuDig_ = MenuDig::create();
    menuDig_->setName("menudig");
    interface_->addChild(menuDig_.get(), kMenuZ);
    raiseMenus(true);
}

void GameLayer::raiseMenus(bool above) {
    // Lowered while a dialog covers the battle: the dialog is drawn over the board in tree order.
    for (engine::Node* menu : {static_cast<engine::Node*>(menuTower_.get()), static_cast<engine::Node*>(menuCreateTower_.get()),
                               static_cast<engine::Node*>(menuDig_.get())})
        battlescene::setGlobalZOrderTree(menu, above ? kMenuGlobalZ : 0);
}

MenuCallback GameLayer::get_callback_by_description(const std::string& text) {
    if (text == "timefast") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { setFastSpeed(true); });
    if (text == "timenorm") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { setFastSpeed(false); });
    if (text == "pause") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { openPause(); });
    if (text == "showunitinfo")
        return [](engine::Ref* sender) {
            auto* node = dynamic_cast<engine::Node*>(sender);
            if (!node) return;
            const std::string path = "ini/unitinfo/" + node->getName() + ".xml";
            engine::IntrusivePtr<engine::Node> card = xmlLoader::load_node(path);
            if (auto* layer = dynamic_cast<engine::Layer*>(card.get())) battlescene::pushOverBattle(layer);
        };
    return NodeExt::get_callback_by_description(text);
}

// --- the map ------------------------------------------------------------------------

void GameLayer::loadMapVisuals(const pugi::xml_node& mapRoot, int levelIndex) {
    const int mapNumber = xmlnumbers::integer(mapRoot, "index", levelIndex);
    const std::string image = "images/maps/map" + std::to_string(mapNumber) + ".jpg";
    background_ = engine::Sprite::create(image);
    engine::Size area = engine::Director::getInstance()->getVisibleSize();
    if (background_) {
        background_->setAnchorPoint(Vec2(0, 0));
        background_->setGlobalZOrder(-2.0f);
        scroller_->addChild(background_.get(), -1);
        area = background_->getContentSize();
    } else {
        engine::log("map image not found [" + image + "]");
    }
    scroller_->setAreaSize(area);
    scroller_->setContentSize(area);
    scroller_->zoomTo(0.1f, Vec2());
    scroller_->update(0);

    addDecorations(mapRoot);
    const bool hard = board_.gameMode() == GameBoard::kHard;
    pugi::xml_node modeNode = mapRoot.child(hard ? "hard" : "normal");
    waveCooldown_ = xmlnumbers::real(modeNode ? modeNode : mapRoot, "wave_cooldown", kDefaultWaveCooldown);
    readGameParams();
    board_.startLevel();
}

void GameLayer::addDecorations(const pugi::xml_node& mapRoot) {
    pugi::xml_node decorations = mapRoot.child("decorations");
    if (!decorations) return;
    pugi::xml_node mode = decorations.child(board_.gameMode() == GameBoard::kHard ? "hard" : "normal");
    if (!mode) mode = decorations;
    for (pugi::xml_node element : mode.children()) {
        if (element.type() != pugi::node_element) continue;
        const std::string type = element.name();
        if (type == "normal" || type == "hard") continue;
        engine::IntrusivePtr<Decoration> decoration = Decoration::createFromElement(element);
        if (!decoration) continue;
        objects_->addChild(decoration.get(), decoration->getLocalZOrder());
        decoration->runEvent("onstart");
    }
}

void GameLayer::readGameParams() {
    const std::string path = "ini/gameparams.xml";
    xmlnumbers::Source source(path);
    pugi::xml_document doc;
    if (!xmlLoader::readDescription(path, doc)) return;
    for (pugi::xml_node param : doc.document_element().children()) {
        if (std::string(param.attribute("name").value()) == "max_score_for_start_wave")
            maxEarlyStartBonus_ = xmlnumbers::integer(param, "value", 0);
    }
}

engine::Size GameLayer::mapSize() const { return scroller_->getAreaSize(); }

void GameLayer::startUpdates() { scheduleUpdate(); }

void GameLayer::update(float dt) {
    followCameraMove();
    if (!levelEndShown_) {
        // At high speed a frame covers seconds of battle: it is played in short
        // steps, so units and shots meet as they would at normal speed (a stalled
        // frame is not made up in full: it would stall the next one too).
        constexpr float kMostSteps = 240;
        const int steps = dt > 0 ? static_cast<int>(std::clamp(std::ceil(dt / kMaxBoardStep - 0.01f), 1.0f, kMostSteps)) : 1;
        const float step = dt / static_cast<float>(steps);
        for (int i = 0; i < steps && !levelEndShown_; ++i) board_.update(step);
    }
    // A fallen hero takes no orders.
    if (heroMode_ && !heroCanTakeOrders()) setHeroMode(false);
}

void GameLayer::runDelayed(float delay, std::function<void()> task) {
    scheduleOnce([task = std::move(task)](float) { task(); }, delay, "delayed" + std::to_string(delayedTasks_++));
}

Vec2 GameLayer::toMap(const Vec2& world) const { return objects_->convertToNodeSpace(world); }

// --- tower places -----------------------------------------------------------------

void GameLayer::addTowerPlace(const battle::TowerPlaceDef& definition) {
    float distance = 0;
    for (const auto& place : towerPlaces_)
        if (place->contains(definition.position, distance)) return;
    engine::IntrusivePtr<TowerPlace> place(TowerPlace::create(definition));
    if (!place) return;
    const int z = place->getLocalZOrder() != 0 ? place->getLocalZOrder() : -static_cast<int>(definition.position.y);
    objects_->addChild(place.get(), z);
    for (const auto& child : place->getChildren()) child->setPositionY(child->getPositionY() + static_cast<float>(definition.height));
    towerPlaces_.push_back(place);
}

void GameLayer::removeTowerPlace(engine::Node* node) {
    auto it = std::find_if(towerPlaces_.begin(), towerPlaces_.end(), [&](const auto& p) { return p.get() == node; });
    if (it == towerPlaces_.end()) return;
    engine::IntrusivePtr<TowerPlace> place = *it;
    if (selectedPlace_ == place) clearSelectedPlace();
    towerPlaces_.erase(it);
    place->removeFromParent();
}

void GameLayer::activatePlace(engine::Node* node) {
    if (auto* place = dynamic_cast<TowerPlace*>(node)) place->setActive(true);
}

engine::Node* GameLayer::selectedPlace() const { return selectedPlace_.get(); }

void GameLayer::clearSelectedPlace() {
    // The selection goes whatever the menu's animation (the place may be leaving the map).
    menuCreateTower_->close(true);
    selectPlace(Vec2(-9999, -9999));
}

battle::TowerPlaceDef GameLayer::placeDefinition(engine::Node* node) const {
    auto* place = dynamic_cast<TowerPlace*>(node);
    return place ? place->definition() : battle::TowerPlaceDef{};
}

void GameLayer::excludeTower(const std::string& towerName) {
    if (menuCreateTower_) menuCreateTower_->excludeTower(towerName);
}

int GameLayer::towerPlaceIndexAt(const Vec2& point) const {
    int best = -1;
    float bestDistance = 999999;
    for (size_t i = 0; i < towerPlaces_.size(); ++i) {
        float distance = 0;
        if (towerPlaces_[i]->contains(point, distance) && distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void GameLayer::selectPlace(const Vec2& point) {
    engine::IntrusivePtr<TowerPlace> previous = selectedPlace_;
    selectedPlace_ = nullptr;
    const int index = towerPlaceIndexAt(point);
    if (index >= 0) selectedPlace_ = towerPlaces_[static_cast<size_t>(index)];
    if ((!selectedPlace_ && previous) || (selectedPlace_ && selectedPlace_ == previous)) {
        menuCreateTower_->close();
        if (!menuCreateTower_->isHidden()) {
            // The menu is still opening and ignores the close (a double tap): it stays
            // with its place, which stays selected, rather than staying open for none.
            selectedPlace_ = previous;
            return;
        }
        selectedPlace_ = nullptr;
    }
    if (previous) previous->deselect();
    if (selectedPlace_ && selectedPlace_ != previous) {
        selectedPlace_->select();
        battle::gameReports().tutorialEvent("level_selectplace_" + selectedPlace_->getName());
        playSound("##select_place##");
    }
    if (!selectedPlace_) return;
    menuTower_->close();
    menuDig_->close();
    const Vec2 centre = selectedPlace_->getPosition() + Vec2(0, static_cast<float>(selectedPlace_->height()));
    if (selectedPlace_->isActive()) {
        menuCreateTower_->setPlacePosition(centre);
        menuCreateTower_->setPosition(interface_->convertToNodeSpace(objects_->convertToWorldSpace(centre)));
        menuCreateTower_->open();
    } else {
        menuDig_->setPlacePosition(centre);
        menuDig_->open();
    }
}

// --- touches ----------------------------------------------------------------------

Unit* GameLayer::unitAt(const Vec2& point) const {
    Unit* best = nullptr;
    float bestDistance = 4194304;
    for (const auto& child : objects_->getChildren()) {
        auto* unit = dynamic_cast<Unit*>(child.get());
        if (!unit) continue;
        float radius = kUnitPickRadius;
        const auto& params = unit->getParamCollection();
        if (auto it = params.find("menutowerradiusactivete"); it != params.end()) radius = numbertext::real(it->second).value;
        const float distance = (unit->getPosition() + Vec2(0, unit->heightOffset())).distance(point);
        if (distance < radius && distance < bestDistance) {
            bestDistance = distance;
            best = unit;
        }
    }
    return best;
}

void GameLayer::touchesBegan(const std::vector<engine::Touch*>& touches) {
    if (!inputEnabled_) return;
    ++activeTouches_;
    for (engine::Touch* touch : touches)
        if (Unit* unit = unitAt(toMap(touch->getLocation()))) touchRecords_[touch->getId()] = unit;
}

void GameLayer::touchesMoved(const std::vector<engine::Touch*>&) {
    // The viewport pans and zooms on its own listener.
}

void GameLayer::touchesEnded(const std::vector<engine::Touch*>& touches) {
    if (!inputEnabled_ || activeTouches_ == 0) return;
    if (scroller_->isMoved()) {
        pendingItem_.reset();
    } else {
        usePendingBonusItem();
        for (engine::Touch* touch : touches) {
            const Vec2 location = toMap(touch->getLocation());
            const Vec2 start = toMap(touch->getStartLocation());
            Unit* unit = unitAt(location);
            if (location.distance(start) < kTapDistance) {
                auto recorded = touchRecords_.find(touch->getId());
                if (unit && recorded != touchRecords_.end() && recorded->second.get() == unit) {
                    onUnitTouched(unit);
                } else {
                    menuTower_->close();
                    showTapMark(touch->getLocation());
                }
                menuDig_->close();
                selectPlace(location);
            }
            if (!unit) selectedUnit_ = nullptr;
        }
    }
    for (engine::Touch* touch : touches) touchRecords_.erase(touch->getId());
    activeTouches_ = std::max(0, activeTouches_ - 1);
}

void GameLayer::showTapMark(const Vec2& screenPoint) {
    engine::Sprite* mark = battlescene::createSceneSprite("empty_touch.png");
    if (!mark) return;
    mark->setPosition(convertToNodeSpace(screenPoint));
    mark->setScale(0);
    addChild(mark, kInterfaceZ);
    mark->runAction(engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.0f), engine::RemoveSelf::create()));
    mark->runAction(engine::FadeTo::create(0.5f, 128));
}

void GameLayer::offerBonusItem(const std::string& itemName, const Vec2& mapPoint,
                               std::function<void(const std::string&)> used) {
    pendingItem_ = PendingItem{itemName, mapPoint, std::move(used)};
}

void GameLayer::usePendingBonusItem() {
    if (!pendingItem_) return;
    PendingItem item = std::move(*pendingItem_);
    pendingItem_.reset();
    if (board_.useBonusItem(item.position, item.name) && item.used) item.used(item.name);
}

void GameLayer::onUnitTouched(Unit* unit) {
    unit->runEvent("onClick");
    if (unit->kind() == Unit::kHero && unit == board_.hero() && heroCanTakeOrders()) setHeroMode(true);
    if (unit->kind() == Unit::kTower || unit->kind() == Unit::kBase) {
        const auto& params = unit->getParamCollection();
        auto it = params.find("showmenu");
        const bool showMenu = it == params.end() || it->second.empty() || xmlvalues::toBool(it->second);
        if (showMenu && unit != selectedUnit_.get()) {
            menuTower_->close();
            menuTower_->setUnit(unit);
            menuTower_->open();
            if (auto* sell = menuTower_->sellButton(); sell && unit->kind() == Unit::kBase) sell->setVisible(false);
            selectedUnit_ = unit;
        } else {
            if (selectedUnit_) selectedUnit_->runEvent("ondeselect");
            menuTower_->close();
            selectedUnit_ = nullptr;
        }
        battle::gameReports().tutorialEvent("level_selecttower");
    }
}

void GameLayer::onTowerReplaced(Unit* old, Unit* next) {
    (void)next;
    if (selectedUnit_.get() == old) selectedUnit_ = nullptr;
}

void GameLayer::enableNormalInput() {
    listenTo(touchListener_.get());
    battleMenu_->setEnabled(true);
}

void GameLayer::listenTo(engine::EventListener* listener) {
    disableInput();
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    listener->setEnabled(true);
}

void GameLayer::disableInput() {
    for (engine::EventListener* listener : {static_cast<engine::EventListener*>(touchListener_.get()),
                                            static_cast<engine::EventListener*>(heroTouchListener_.get())}) {
        listener->setEnabled(false);
        if (listener->isRegistered()) getEventDispatcher()->removeEventListener(listener);
    }
}

// --- the hero ---------------------------------------------------------------------

bool GameLayer::heroCanTakeOrders() {
    Unit* hero = board_.hero();
    return hero && hero->health() > 0 && !hero->isInState(MachineUnit::kDeath) && board_.hasUnit(hero);
}

void GameLayer::setHeroMode(bool on) {
    if (on == heroMode_) return;
    // Before the opening move and after the level end no input is listened to.
    if (on && (isFinished() || !touchListener_->isRegistered())) return;
    heroMode_ = on;
    if (!isFinished()) listenTo(on ? static_cast<engine::EventListener*>(heroTouchListener_.get())
                                   : static_cast<engine::EventListener*>(touchListener_.get()));
    if (Unit* hero = board_.hero()) hero->runEvent(on ? "onselect" : "ondeselect");
}

void GameLayer::heroTouchBegan(engine::Touch* touch) { touchesBegan({touch}); }

void GameLayer::heroTouchEnded(engine::Touch* touch, bool cancelled) {
    engine::IntrusivePtr<engine::Touch> hold(touch);
    touchesEnded({touch});
    if (!heroMode_) return;
    if (cancelled) {
        setHeroMode(false);
        return;
    }
    if (!inputEnabled_ || touch->getLocation().distance(touch->getStartLocation()) > kHeroOrderDistance) return;
    if (board_.moveHero(toMap(touch->getLocation()))) setHeroMode(false);
}

// --- waves ------------------------------------------------------------------------

void GameLayer::onFirstWavePending() {
    killedCreeps_ = 0;
    chestThresholds_ = drawChestThresholds(creepTotal_, [] { return battle::randomInt(); });
    const int level = board_.levelIndex();
    runDelayed(0.5f, [level] {
        battle::gameReports().tutorialEvent("level_start");
        battle::gameReports().tutorialEvent("level_start_" + std::to_string(level));
    });
}

void GameLayer::addWaveIcon(Vec2 point, const battle::Wave& wave, float delay) {
    WaveIcon* icon = WaveIcon::create(
        point, [this](WaveIcon* clicked, float elapsed, float duration) { onWaveIconClicked(clicked, elapsed, duration); },
        delay, waveCooldown_);
    if (icon) {
        icon->setName("waveicon");
        interface_->addChild(icon, 99);
        waveIcons_.emplace_back(icon);
    } else {
        // Without its icon the wave still comes when its countdown ends.
        runDelayed(delay, [this] { if (!isFinished() && WaveGenerator::shared().isPending()) startPendingWave(); });
    }
    battle::gameReports().tutorialEvent("level_waveicon" + std::to_string(wave.index));
    if (firstWaveIconPending_) {
        firstWaveIconPending_ = false;
        startOpeningMove(point);
    }
}

void GameLayer::startOpeningMove(const Vec2& routeStart) {
    // The camera shows the end of the map where the enemies enter, then swings
    // to the other end; the player takes over when it stops.
    const float s = scroller_->getTargetScale();
    const float visibleHeight = scroller_->getViewSize().height;
    const float low = visibleHeight - mapSize().height * s;
    const Vec2 from(0, routeStart.y / s > visibleHeight / 2 ? low : 0);
    const Vec2 to(0, from.y < 0 ? 0 : low);
    scroller_->scrollTo(from, s);
    // The viewport sets its own position every frame, so the move runs on a stand-in that update() follows.
    cameraMove_ = engine::Node::create();
    cameraMove_->setPosition(from);
    addChild(cameraMove_.get());
    const int level = board_.levelIndex();
    cameraMove_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kOpeningMovePause), engine::EaseInOut::create(engine::MoveTo::create(kOpeningMoveTime, to), 2),
        engine::CallFunc::create([this, level] {
            followCameraMove();
            cameraMove_ = nullptr;  // the stand-in leaves the tree next
            if (!isFinished()) enableNormalInput();
            battle::gameReports().tutorialEvent("level" + std::to_string(level) + "_enter");
        }),
        engine::RemoveSelf::create()));
}

void GameLayer::followCameraMove() {
    if (cameraMove_) scroller_->scrollTo(cameraMove_->getPosition(), scroller_->getTargetScale());
}

int GameLayer::earlyStartBonus(int maxBonus, float elapsed, float duration) {
    if (duration <= 0.001f) return 0;
    const float used = std::min(std::max(elapsed / duration, 0.0f), 1.0f);
    return static_cast<int>(static_cast<float>(maxBonus) * (1 - used));
}

void GameLayer::onWaveIconClicked(WaveIcon* icon, float elapsed, float duration) {
    const int bonus = earlyStartBonus(maxEarlyStartBonus_, elapsed, duration);
    if (bonus > 0) {
        ScoreCounter::shared().add(ScoreCounter::kGold, bonus, false);
        showScorePopup(bonus, icon->getPosition());
    }
    startPendingWave();
}

void GameLayer::startPendingWave() {
    WaveGenerator::shared().resume();
    removeWaveIcons();
    battle::gameReports().tutorialEvent("level" + std::to_string(board_.levelIndex()) + "_startwave");
}

void GameLayer::removeWaveIcons() {
    // Handlers of an icon may be running: it leaves the tree after this frame's callbacks.
    for (auto& icon : waveIcons_) {
        icon->setVisible(false);
        icon->runAction(engine::RemoveSelf::create());
    }
    waveIcons_.clear();
}

void GameLayer::revealWaveIcons() {
    for (auto& icon : waveIcons_) icon->reveal();
}

void GameLayer::onWaveStarted() {
    battle::gameReports().tutorialEvent("level_startwave" + std::to_string(WaveGenerator::shared().currentWave()));
    playSound("##wave_start##");
}

std::vector<int> GameLayer::drawChestThresholds(int creepTotal, const std::function<int()>& random) {
    std::vector<int> thresholds;
    const int chests = random() % 2 == 0 ? 1 : 2;
    int lo = static_cast<int>(static_cast<float>(creepTotal) * 0.25f);
    int hi = static_cast<int>(static_cast<float>(creepTotal) * 0.75f);
    for (int i = 0; i < chests; ++i) {
        const int span = hi - lo;
        const int value = span > 0 ? lo + random() % (span + 1) : lo;
        if (span > 0 && static_cast<float>(value - lo) / static_cast<float>(span) < 0.5f) lo = value;
        else hi = value;
        thresholds.push_back(value);
    }
    std::sort(thresholds.begin(), thresholds.end());
    return thresholds;
}

void GameLayer::onUnitKilled(Unit* unit) {
    if (!unit || unit->kind() != Unit::kCreep || board_.levelIndex() == 0) return;
    ++killedCreeps_;
    if (chestThresholds_.empty() || killedCreeps_ < chestThresholds_.front()) return;
    chestThresholds_.erase(chestThresholds_.begin());
    // The chest's own screen comes with the awards; until then it is a mark on the map.
    engine::Node* chest = engine::Node::create();
    chest->setName("chest");
    chest->setPosition(unit->getPosition());
    if (engine::Sprite* picture = battlescene::createSceneSprite("chest.png")) chest->addChild(picture);
    scroller_->addChild(chest, 2);
}

void GameLayer::onUnitCreated(Unit* unit) {
    if (!unit) return;
    if (unit->kind() == Unit::kTower) battle::gameReports().tutorialEvent("level_buildtower");
    const std::string name = unit->getName();
    if (name.empty() || !descriptionExists("ini/unitinfo/" + name + ".xml")) return;
    UserData& data = UserData::shared();
    if (data.getBool(progress::unitInfoShown(name), false)) return;
    int count = 0;
    for (const auto& child : interface_->getChildren())
        if (child->getName() == "unitinfo") ++count;
    UnitInfo* icon = UnitInfo::create(name, count, unit->kind() == Unit::kTower);
    if (!icon) return;
    icon->setPosition(interface_->convertToNodeSpace(objects_->convertToWorldSpace(unit->getPosition())));
    interface_->addChild(icon, 98);
    icon->runEvent("appearance");
    data.setBool(progress::unitInfoShown(name), true);
    const std::string known = data.getString(progress::kCreatedUnits, "");
    data.setString(progress::kCreatedUnits, known.empty() ? name : known + "," + name);
}

void GameLayer::onPlayerDamaged() {
    // The offer to buy lives comes with the shops.
}

void GameLayer::createShotEffect(Unit* shooter, Unit* target, const std::string& effect) {
    if (effects_) effects_->createShotEffect(shooter, target, effect);
}

void GameLayer::startWildFire(engine::Node* node, engine::Node* parent, const std::string& action, int direction) {
    if (effects_) effects_->startWildFire(node, parent, action, direction);
}

void GameLayer::showScorePopup(int amount, const Vec2& position) {
    if (amount == 0) return;
    namespace macros = xmlLoader::macros;
    std::ostringstream where;
    where << position.x << "x" << position.y;
    macros::set("scores", std::to_string(amount));
    macros::set("position", where.str());
    engine::IntrusivePtr<engine::Node> popup = xmlLoader::load_node("ini/gamescene/gearforwave.xml");
    macros::erase("scores");
    macros::erase("position");
    if (popup) interface_->addChild(popup.get(), 100);
}

// --- speed, keys, entering and leaving ---------------------------------------------

void GameLayer::setFastSpeed(bool fast) {
    timeScale_ = fast ? 2.0f : 1.0f;
    if (engine::Node* button = getNodeByPath(this, "interface/menu/timefast")) button->setVisible(!fast);
    if (engine::Node* button = getNodeByPath(this, "interface/menu/timenorm")) button->setVisible(fast);
    engine::Director::getInstance()->setTimeScale(timeScale_);
}

void GameLayer::onKeyReleased(engine::KeyCode key) {
    using engine::KeyCode;
    ScoreCounter& counter = ScoreCounter::shared();
    const int code = static_cast<int>(key);
    if (key == KeyCode::Escape) {
        openPause();
        return;
    }
    if (code >= static_cast<int>(KeyCode::Num0) && code <= static_cast<int>(KeyCode::Num9)) {
        timeScale_ = static_cast<float>(code - static_cast<int>(KeyCode::Num0));
    } else {
        switch (key) {
            case KeyCode::F1: board_.finishLevel(); break;
            case KeyCode::F2:
                counter.add(ScoreCounter::kLives, 1 - counter.amount(ScoreCounter::kLives), false);
                board_.finishLevel();
                break;
            case KeyCode::F9: timeScale_ = 99; break;
            case KeyCode::F11: counter.add(ScoreCounter::kGold, 999, true); break;
            case KeyCode::F12: counter.add(ScoreCounter::kPersistentGold, 999, true); break;
            default: break;
        }
    }
    if (key != KeyCode::A && key != KeyCode::L) engine::Director::getInstance()->setTimeScale(timeScale_);
}

void GameLayer::setFireVisible(bool visible) {
    for (const auto& child : objects_->getChildren())
        if (dynamic_cast<Unit*>(child.get()))
            if (engine::Node* fire = child->getChildByName("fire")) fire->setVisible(visible);
}

void GameLayer::onEnter() {
    Layer::onEnter();
    raiseMenus(true);
    keyListener_->setEnabled(true);
    engine::Director::getInstance()->setTimeScale(timeScale_);
    engine::Audio::getInstance()->resumeAllEffects();
    setFireVisible(true);
}

void GameLayer::onExit() {
    engine::Director::getInstance()->setTimeScale(1.0f);
    engine::Audio::getInstance()->pauseAllEffects();
    keyListener_->setEnabled(false);
    setFireVisible(false);
    raiseMenus(false);
    Layer::onExit();
}

// --- the level end ----------------------------------------------------------------

void GameLayer::finishLevel(const battle::LevelResult& result) {
    const bool first = !levelResult_.has_value();
    setHeroMode(false);
    levelResult_ = result;
    const bool victory = result.livesLeft > 0;
    menuCreateTower_->close(true);
    menuTower_->close();
    menuDig_->close();
    disableInput();
    timeScale_ = 1;
    engine::Director::getInstance()->setTimeScale(1);
    battleMenu_->setEnabled(false);
    playSound(victory ? "##finish_level_win##" : "##finish_level_fail##");
    const int level = board_.levelIndex();
    const int storyEnd = victory && level == kLastLevel
                             ? UserData::shared().getInt(progress::kSelectHistoryEnd, 1) : 1;
    for (const std::string& event : levelEndTutorialEvents(level, victory, storyEnd)) battle::gameReports().tutorialEvent(event);
    UserData::shared().setInt(progress::kLastGameResult, victory ? 2 : 1);
    if (!first) return;
    runDelayed(1.0f, [this, victory] {
        levelEndShown_ = true;
        unscheduleUpdate();
        const int stars = levelResult_->stars;
        const int award = LevelParams::shared().award(board_.levelIndex(), stars, board_.gameMode() == GameBoard::kHard);
        VictoryMenu* menu = VictoryMenu::create(victory, award, stars);
        if (!menu) return;
        battlescene::pushOverBattle(menu);
        // On the menu: the battle below no longer runs its timers.
        menu->runAction(engine::Sequence::create(engine::DelayTime::create(4.9f), engine::CallFunc::create([] {
            battle::gameReports().tutorialEvent("level_stat_didshow");
        })));
    });
}

std::vector<std::string> GameLayer::levelEndTutorialEvents(int levelIndex, bool victory, int storyEnd) {
    if (!victory) return {};
    std::vector<std::string> events{"level_finished", "level_finished_" + std::to_string(levelIndex)};
    if (levelIndex == kLastLevel && (storyEnd == 1 || storyEnd == 2)) events.push_back("theend" + std::to_string(storyEnd));
    return events;
}

void GameLayer::openPause() {
    if (isFinished() || !battleMenu_->isEnabled() || !battleMenu_->isVisible() || !isRunning()) return;
    if (GamePauseLayer* pause = GamePauseLayer::create()) battlescene::pushOverBattle(pause);
}
