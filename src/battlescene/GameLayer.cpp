/*
 * Builds and runs the battle layer. A scroller holds the map background and an objects node for
 * units. A fixed interface node holds the menus and icons. Member helpers for the board, input,
 * camera, waves, chests, rewards, effects and hero command receive the layer's calls. The
 * constructor builds the tree. init sizes the view, creates input and menus, and loads the scene
 * description. loadMapVisuals then sizes the scroll area from the map image and starts the level.
 * Each frame moves the camera and advances the board in short steps until the level end shows.
 */
#include "battlescene/hud/HeroIcon.h"
#include "battlescene/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "battle/board/GameReports.h"
#include "battle/units/IndicatorNode.h"
#include "battle/units/Unit.h"
#include "battlescene/BattleSpeed.h"
#include "battlescene/hud/UnitInfo.h"
#include "battlescene/levelend/GamePauseLayer.h"
#include "battlescene/levelend/LevelReplay.h"
#include "battlescene/map/Decoration.h"
#include "battlescene/map/TowerPlace.h"
#include "battlescene/menus/MenuCreateTower.h"
#include "battlescene/menus/MenuDig.h"
#include "battlescene/menus/MenuParts.h"
#include "battlescene/menus/MenuTower.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodePath.h"
#include "ml/xml/NumberAttributes.h"

using engine::Vec2;

namespace {
// Set by the constructor. It is cleared only by the destructor of the same layer, so a newer layer
// keeps its pointer.
GameLayer* g_current = nullptr;

constexpr int kMenuZ = 999999;
// The tower menus are drawn above everything on the board (flames with a global z included).
constexpr float kMenuGlobalZ = 99999;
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
    // Every health bar in one pass above the units.
    objects_->addChild(IndicatorBatch::create(), std::numeric_limits<int>::max());
    killRewards_.create(objects_.get());
    // Routes are read at each call through the lambda, so routes loaded later are seen.
    effects_.emplace(objects_.get(), [this]() -> const std::vector<battle::Route>& { return board_.routes(); });
    setName("gamelayer");
    g_current = this;
}

GameLayer::~GameLayer() {
    if (g_current == this) g_current = nullptr;
    board_.clear();
}

bool GameLayer::init() {
    if (!Layer::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    scroller_->setViewSize(visible);
    // loadMapVisuals later replaces these sizes with the map image's size.
    scroller_->setAreaSize(engine::Size(1024, 768));
    scroller_->setContentSize(engine::Size(1024, 768));
    input_.create();
    buildInterface();
    load("ini/gamescene", "scene.xml");
    // Scale 1 goes to both the layer and the director, and the fast button shows.
    setFastSpeed(false);
    runEvent("oncreate");
    // The stored last result is reset to 0 each time a battle layer is set up.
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
    // Stays disabled until enableNormalInput; openPause refuses while it is disabled.
    battleMenu_->setEnabled(false);
    interface_->addChild(battleMenu_.get(), 99);

    menuTower_ = MenuTower::create();
    menuTower_->setName("menutower");
    // The tower menu sits on the scroller and moves with the map. The build and dig menus sit on
    // the fixed interface.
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
            // The card path comes from the sender's node name; only a card that is a layer is
            // pushed.
            const std::string path = "ini/unitinfo/" + node->getName() + ".xml";
            engine::IntrusivePtr<engine::Node> card = xmlLoader::load_node(path);
            if (auto* layer = dynamic_cast<engine::Layer*>(card.get())) battlescene::pushOverBattle(layer);
        };
    // Any other description goes to the base class.
    return NodeExt::get_callback_by_description(text);
}

// --- the map ------------------------------------------------------------------------

void GameLayer::loadMapVisuals(const pugi::xml_node& mapRoot, int levelIndex) {
    // The map number is the "index" attribute, or the level index when it is absent: level 3
    // without it loads map3.jpg.
    const int mapNumber = xmlnumbers::integer(mapRoot, "index", levelIndex);
    const std::string image = "images/maps/map" + std::to_string(mapNumber) + ".jpg";
    background_ = engine::Sprite::create(image);
    engine::Size area = engine::Director::getInstance()->getVisibleSize();
    if (background_) {
        background_->setAnchorPoint(Vec2(0, 0));
        // A global z of -2 draws the background behind everything.
        background_->setGlobalZOrder(-2.0f);
        scroller_->addChild(background_.get(), -1);
        // With no image, the scroll area stays the visible size.
        area = background_->getContentSize();
    } else {
        engine::log("map image not found [" + image + "]");
    }
    scroller_->setAreaSize(area);
    scroller_->setContentSize(area);
    scroller_->zoomTo(0.1f, Vec2());
    scroller_->update(0);

    addDecorations(mapRoot);
    // Waves are read after the decorations, and the level starts only after both.
    waves_.readSettings(mapRoot, board_.gameMode() == GameBoard::kHard);
    board_.startLevel();
}

void GameLayer::addDecorations(const pugi::xml_node& mapRoot) {
    pugi::xml_node decorations = mapRoot.child("decorations");
    if (!decorations) return;
    // The element for the current mode is used, or the decorations element itself when there is
    // none. In that case the nested "normal" and "hard" elements are skipped so neither mode's set
    // is built.
    pugi::xml_node mode = decorations.child(board_.gameMode() == GameBoard::kHard ? "hard" : "normal");
    if (!mode) mode = decorations;
    for (pugi::xml_node element : mode.children()) {
        if (element.type() != pugi::node_element) continue;
        const std::string type = element.name();
        if (type == "normal" || type == "hard") continue;
        engine::IntrusivePtr<Decoration> decoration = Decoration::createFromElement(element);
        if (!decoration) continue;
        // Each decoration keeps its own local z within the objects node.
        objects_->addChild(decoration.get(), decoration->getLocalZOrder());
        decoration->runEvent("onstart");
    }
}

engine::Size GameLayer::mapSize() const { return scroller_->getAreaSize(); }

void GameLayer::startUpdates() { scheduleUpdate(); }

void GameLayer::update(float dt) {
    camera_.follow();
    if (!levelEnd_.isShown()) {
        // At high speed a frame covers seconds of battle: it is played in short
        // steps, so units and shots meet as they would at normal speed (a stalled
        // frame is not made up in full: it would stall the next one too).
        constexpr float kMostSteps = 240;
        // The steps are ceil(dt / kMaxBoardStep - 0.01), from 1 to 240. A dt of 2.5 steps gives 3.
        // A dt of exactly 2 steps gives ceil(1.99) = 2, so a tiny float excess adds no step. A dt
        // of 0 or less runs one step of dt.
        const int steps = dt > 0 ? static_cast<int>(std::clamp(std::ceil(dt / kMaxBoardStep - 0.01f), 1.0f, kMostSteps)) : 1;
        const float step = dt / static_cast<float>(steps);
        // Stops mid-frame once the level end appears.
        for (int i = 0; i < steps && !levelEnd_.isShown(); ++i) board_.update(step);
    }
    // The hero command updates even after the level end shows.
    hero_.update();
}

void GameLayer::runDelayed(float delay, std::function<void()> task) {
    // A counter makes each task's key unique, so tasks scheduled together all run.
    scheduleOnce([task = std::move(task)](float) { task(); }, delay, "delayed" + std::to_string(delayedTasks_++));
}

// --- tower places and units -----------------------------------------------------------

void GameLayer::activatePlace(engine::Node* node) {
    if (auto* place = dynamic_cast<TowerPlace*>(node)) place->setActive(true);
}

engine::Node* GameLayer::selectedPlace() const { return selection_.selectedPlace(); }

// A node that is not a tower place gets a default definition.
battle::TowerPlaceDef GameLayer::placeDefinition(engine::Node* node) const {
    auto* place = dynamic_cast<TowerPlace*>(node);
    return place ? place->definition() : battle::TowerPlaceDef{};
}

void GameLayer::excludeTower(const std::string& towerName) {
    if (menuCreateTower_) menuCreateTower_->excludeTower(towerName);
}

void GameLayer::onUnitTouched(Unit* unit) {
    unit->runEvent("onClick");
    // Hero command opens only for the board's current hero, and only when orders are allowed.
    // Towers and bases go to the selection.
    if (unit->kind() == Unit::kHero && unit == board_.hero() && hero_.heroCanTakeOrders()) hero_.set(true);
    if (unit->kind() == Unit::kTower || unit->kind() == Unit::kBase) selection_.touchTower(unit);
}

void GameLayer::onTowerReplaced(Unit* old, Unit* next) {
    (void)next;
    selection_.onTowerReplaced(old);
}

void GameLayer::enableNormalInput() {
    input_.listenNormally();
    battleMenu_->setEnabled(true);
}

void GameLayer::onFirstWavePending() {
    // Chest thresholds are drawn when the first wave is pending, from creepTotal_.
    chests_.start(creepTotal_);
    const int level = board_.levelIndex();
    // The level is captured by value; both tutorial events fire 0.5 s later.
    runDelayed(0.5f, [level] {
        battle::gameReports().tutorialEvent("level_start");
        battle::gameReports().tutorialEvent("level_start_" + std::to_string(level));
    });
}

void GameLayer::onUnitCreated(Unit* unit) {
    if (!unit) return;
    if (unit->kind() == Unit::kTower) battle::gameReports().tutorialEvent("level_buildtower");
    if (unit->kind() == Unit::kHero) createHeroIcon();
    const std::string name = unit->getName();
    // An info icon appears only for a named unit that has a description file and has not been
    // shown before.
    if (name.empty() || !descriptionExists("ini/unitinfo/" + name + ".xml")) return;
    UserData& data = UserData::shared();
    if (data.getBool(progress::unitInfoShown(name), false)) return;
    int count = 0;
    // The count of existing info icons is passed to UnitInfo::create.
    for (const auto& child : interface_->getChildren())
        if (child->getName() == "unitinfo") ++count;
    UnitInfo* icon = UnitInfo::create(name, count, unit->kind() == Unit::kTower);
    if (!icon) return;
    // The unit's map point goes through world space into interface coordinates.
    icon->setPosition(interface_->convertToNodeSpace(objects_->convertToWorldSpace(unit->getPosition())));
    interface_->addChild(icon, 98);
    icon->runEvent("appearance");
    data.setBool(progress::unitInfoShown(name), true);
    const std::string known = data.getString(progress::kCreatedUnits, "");
    // Names are appended comma-separated: "" becomes "a", then "a,b".
    data.setString(progress::kCreatedUnits, known.empty() ? name : known + "," + name);
}

void GameLayer::onUnitKilled(Unit* unit) {
    killRewards_.onUnitKilled(unit);
    chests_.onUnitKilled(unit);
}

void GameLayer::createHeroIcon() {
    // The icon is made once; later heroes only rebind it. It stays hidden until the board has a
    // hero.
    if (!heroIcon_) {
        heroIcon_ = HeroIcon::create("hero", engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { hero_.toggle(); }));
        if (!heroIcon_) return;
        heroIcon_->setName("hero");
        heroIcon_->setEnabled(true);
        heroIcon_->setVisible(false);
        heroIcon_->setPosition(kHeroIconPosition);
        battleMenu_->addChild(heroIcon_.get());
    }
    if (Unit* hero = board_.hero()) {
        heroIcon_->setVisible(true);
        if (heroIcon_->hero() != hero) heroIcon_->setHero(hero);
    }
}

void GameLayer::onPlayerDamaged() {
    // The offer to buy lives comes with the shops.
}

void GameLayer::createShotEffect(Unit* shooter, Unit* target, const std::string& effect) {
    // Nothing is drawn while effects_ is empty.
    if (effects_) effects_->createShotEffect(shooter, target, effect);
}

void GameLayer::startWildFire(engine::Node* node, engine::Node* parent, const std::string& action, int direction) {
    if (effects_) effects_->startWildFire(node, parent, action, direction);
}

void GameLayer::showScorePopup(int amount, const Vec2& position) {
    // A zero amount shows no popup.
    if (amount == 0) return;
    namespace macros = xmlLoader::macros;
    std::ostringstream where;
    where << position.x << "x" << position.y;
    macros::set("scores", std::to_string(amount));
    // The position macro reads as "120x340". Both macros are erased after the load so later loads
    // do not see them.
    macros::set("position", where.str());
    engine::IntrusivePtr<engine::Node> popup = xmlLoader::load_node("ini/gamescene/gearforwave.xml");
    macros::erase("scores");
    macros::erase("position");
    if (popup) interface_->addChild(popup.get(), 100);
}

// --- speed, entering and leaving, dialogs ----------------------------------------------

void GameLayer::setTimeScale(float scale) {
    timeScale_ = scale;
    // Only stores and shows the scale. The director gets it from setFastSpeed, onEnter and the key
    // handler.
    battlescene::showSpeed(this, scale);
}

void GameLayer::setFastSpeed(bool fast) {
    setTimeScale(fast ? 2.0f : 1.0f);
    engine::Director::getInstance()->setTimeScale(timeScale_);
}

void GameLayer::setFireVisible(bool visible) {
    for (const auto& child : objects_->getChildren())
        if (dynamic_cast<Unit*>(child.get()))
            if (engine::Node* fire = child->getChildByName("fire")) fire->setVisible(visible);
}

void GameLayer::onEnter() {
    Layer::onEnter();
    raiseMenus(true);
    input_.setKeysEnabled(true);
    // Re-entering applies the layer's scale again. onExit sets the director back to 1 so other
    // scenes run at normal speed.
    engine::Director::getInstance()->setTimeScale(timeScale_);
    engine::Audio::getInstance()->resumeAllEffects();
    setFireVisible(true);
}

void GameLayer::onExit() {
    engine::Director::getInstance()->setTimeScale(1.0f);
    engine::Audio::getInstance()->pauseAllEffects();
    input_.setKeysEnabled(false);
    setFireVisible(false);
    raiseMenus(false);
    Layer::onExit();
}

void GameLayer::openPause() {
    // Refused after the level end, when the battle menu is disabled or hidden, or when the layer
    // is not running.
    if (isFinished() || !battleMenu_->isEnabled() || !battleMenu_->isVisible() || !isRunning()) return;
    if (GamePauseLayer* pause = GamePauseLayer::create()) battlescene::pushOverBattle(pause);
}
