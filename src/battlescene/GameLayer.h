#pragma once
// The layer a level is played on. It owns the board, shows the map with its
// units, tower places and decorations in a scrollable, zoomable viewport and
// the interface over it, and turns clicks and keys into the player's actions:
// select a place, open a tower's menu, start a wave early, change the speed.
// Exactly one exists while a level runs (GameLayer::current()).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "battle/board/BattleView.h"
#include "battle/board/GameBoard.h"
#include "battlescene/effects/Effects.h"
#include "engine/EventListener.h"
#include "engine/IntrusivePtr.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "ml/widgets/Scroller.h"
#include "ml/xml/NodeExt.h"

class MenuCreateTower;
class MenuDig;
class MenuTower;
class TowerPlace;
class WaveIcon;

class GameLayer : public engine::Layer, public NodeExt, public battle::BattleView {
public:
    static constexpr float kTapDistance = 50;
    static constexpr float kMaxScale = 2.5f;
    static constexpr float kDefaultWaveCooldown = 20;
    static constexpr float kUnitPickRadius = 50;
    // A touch in hero command mode that moved at most this far is a move order.
    static constexpr float kHeroOrderDistance = 100;
    // The camera's look along the map at the start: a pause, then the move.
    static constexpr float kOpeningMovePause = 0.5f;
    static constexpr float kOpeningMoveTime = 0.5f;
    // The longest step the board takes: a fast game splits its frames into steps this long.
    static constexpr float kMaxBoardStep = 1.0f / 60;

    static GameLayer* create();
    // The layer of the running level, or null.
    static GameLayer* current();
    ~GameLayer() override;
    engine::Node* as_node_pointer() override { return this; }

    virtual float timeScale() const { return timeScale_; }
    virtual void setTimeScale(float scale) { timeScale_ = scale; }
    virtual bool isInputEnabled() const { return inputEnabled_; }
    virtual void setInputEnabled(bool enabled) { inputEnabled_ = enabled; }
    virtual int creepTotal() const { return creepTotal_; }
    virtual void setCreepTotal(int count) { creepTotal_ = count; }

    GameBoard& board() { return board_; }
    Scroller* scroller() const { return scroller_.get(); }
    engine::Node* interfaceNode() const { return interface_.get(); }
    MenuCreateTower* menuCreateTower() const { return menuCreateTower_.get(); }
    MenuTower* menuTower() const { return menuTower_.get(); }
    MenuDig* menuDig() const { return menuDig_.get(); }
    const std::vector<engine::IntrusivePtr<TowerPlace>>& towerPlaces() const { return towerPlaces_; }
    Unit* selectedUnit() const { return selectedUnit_.get(); }
    const std::vector<engine::IntrusivePtr<WaveIcon>>& waveIcons() const { return waveIcons_; }
    const std::vector<int>& chestThresholds() const { return chestThresholds_; }
    int maxEarlyStartBonus() const { return maxEarlyStartBonus_; }
    float waveCooldown() const { return waveCooldown_; }
    bool isFinished() const { return levelResult_.has_value(); }
    // The board's record of the finished level; empty while it runs.
    const std::optional<battle::LevelResult>& levelResult() const { return levelResult_; }
    engine::IntrusivePtr<engine::Sprite>& rangeCircle() { return rangeCircle_; }

    // --- player actions ---------------------------------------------------------
    int towerPlaceIndexAt(const engine::Vec2& point) const;
    void selectPlace(const engine::Vec2& point);
    // Clears the selection and closes the build menu even while it is still opening.
    void clearSelectedPlace();
    Unit* unitAt(const engine::Vec2& point) const;
    void onUnitTouched(Unit* unit);
    void setFastSpeed(bool fast);
    void onKeyReleased(engine::KeyCode key);
    void showScorePopup(int amount, const engine::Vec2& position);
    // A bonus item box offers an item to drop at a map point on the next tap.
    void offerBonusItem(const std::string& itemName, const engine::Vec2& mapPoint,
                        std::function<void(const std::string&)> used);
    bool hasPendingItem() const { return pendingItem_.has_value(); }
    void onWaveIconClicked(WaveIcon* icon, float elapsed, float duration);
    // The pause dialog, while the battle menu is up.
    void openPause();
    // The tower menu's tower was upgraded into `next` or sold (next null).
    void onTowerReplaced(Unit* old, Unit* next);

    // Hero command mode: the hero is selected and the next tap on a road sends
    // it there. Input then comes one touch at a time.
    bool isHeroMode() const { return heroMode_; }
    void setHeroMode(bool on);
    void toggleHeroMode() { setHeroMode(!heroMode_); }
    // One touch as the hero mode's listener delivers it.
    void heroTouchBegan(engine::Touch* touch);
    void heroTouchEnded(engine::Touch* touch, bool cancelled);

    // Touch handling, as the all-at-once listener delivers it.
    void touchesBegan(const std::vector<engine::Touch*>& touches);
    void touchesMoved(const std::vector<engine::Touch*>& touches);
    void touchesEnded(const std::vector<engine::Touch*>& touches);

    // Gold for starting a wave early: the share of the countdown not yet used.
    static int earlyStartBonus(int maxBonus, float elapsed, float duration);
    // One or two kill counts in the middle half of the level's creeps, ascending; `random` gives 0..32767.
    static std::vector<int> drawChestThresholds(int creepTotal, const std::function<int()>& random);
    // The tutorial events of a level end, in order: "level_finished" and its level's on a victory;
    // on the last level (index 29) also "theend1" or "theend2" by the story end the player chose.
    static std::vector<std::string> levelEndTutorialEvents(int levelIndex, bool victory, int storyEnd);
    static constexpr int kLastLevel = 29;

    // --- the board's view -------------------------------------------------------
    void loadMapVisuals(const pugi::xml_node& mapRoot, int levelIndex) override;
    void startUpdates() override;
    engine::Node* objects() override { return objects_.get(); }
    engine::Size mapSize() const override;
    void runDelayed(float delay, std::function<void()> task) override;
    void addTowerPlace(const battle::TowerPlaceDef& place) override;
    void removeTowerPlace(engine::Node* place) override;
    void activatePlace(engine::Node* place) override;
    engine::Node* selectedPlace() const override;
    battle::TowerPlaceDef placeDefinition(engine::Node* place) const override;
    void excludeTower(const std::string& towerName) override;
    void onUnitCreated(Unit* unit) override;
    void onUnitKilled(Unit* unit) override;
    void onPlayerDamaged() override;
    void onFirstWavePending() override;
    void addWaveIcon(engine::Vec2 point, const battle::Wave& wave, float delay) override;
    void onWaveStarted() override;
    void revealWaveIcons() override;
    void createShotEffect(Unit* shooter, Unit* target, const std::string& effect) override;
    void startWildFire(engine::Node* node, engine::Node* parent, const std::string& action, int direction) override;
    void finishLevel(const battle::LevelResult& result) override;

    MenuCallback get_callback_by_description(const std::string& text) override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

protected:
    GameLayer();
    bool init() override;

private:
    void buildInterface();
    // Puts the tower menus above everything on the board (global z), or back into tree order.
    void raiseMenus(bool above);
    void startOpeningMove(const engine::Vec2& routeStart);
    void followCameraMove();
    void enableNormalInput();
    void disableInput();
    // Makes `listener` the one touch listener registered.
    void listenTo(engine::EventListener* listener);
    bool heroCanTakeOrders();
    void showTapMark(const engine::Vec2& screenPoint);
    void usePendingBonusItem();
    void removeWaveIcons();
    void startPendingWave();
    void addDecorations(const pugi::xml_node& mapRoot);
    void readGameParams();
    void setFireVisible(bool visible);
    engine::Vec2 toMap(const engine::Vec2& world) const;

    GameBoard board_;
    engine::IntrusivePtr<Scroller> scroller_;
    engine::IntrusivePtr<engine::Sprite> background_;
    engine::IntrusivePtr<engine::Node> objects_, interface_;
    std::optional<battlescene::Effects> effects_;  // shots and fires drawn on objects_
    std::vector<engine::IntrusivePtr<TowerPlace>> towerPlaces_;
    engine::IntrusivePtr<TowerPlace> selectedPlace_;
    engine::IntrusivePtr<Unit> selectedUnit_;
    float timeScale_ = 1;
    float waveCooldown_ = kDefaultWaveCooldown;
    int maxEarlyStartBonus_ = 0;
    engine::IntrusivePtr<MenuCreateTower> menuCreateTower_;
    engine::IntrusivePtr<MenuTower> menuTower_;
    engine::IntrusivePtr<MenuDig> menuDig_;
    std::map<int, engine::IntrusivePtr<Unit>> touchRecords_;
    int activeTouches_ = 0;
    bool inputEnabled_ = true;
    engine::IntrusivePtr<engine::Menu> battleMenu_;
    std::vector<engine::IntrusivePtr<WaveIcon>> waveIcons_;
    bool firstWaveIconPending_ = true;
    engine::IntrusivePtr<engine::EventListenerTouchAllAtOnce> touchListener_;
    engine::IntrusivePtr<engine::EventListenerTouchOneByOne> heroTouchListener_;
    bool heroMode_ = false;
    engine::IntrusivePtr<engine::Node> cameraMove_;  // while the opening move runs
    engine::IntrusivePtr<engine::EventListenerKeyboard> keyListener_;
    struct PendingItem {
        std::string name;
        engine::Vec2 position;
        std::function<void(const std::string&)> used;
    };
    std::optional<PendingItem> pendingItem_;
    int killedCreeps_ = 0;
    std::vector<int> chestThresholds_;
    std::optional<battle::LevelResult> levelResult_;
    bool levelEndShown_ = false;
    int creepTotal_ = 0;
    int delayedTasks_ = 0;
    engine::IntrusivePtr<engine::Sprite> rangeCircle_;
};
