#pragma once
// The layer a level is played on. It owns the board, shows the map with its
// units, tower places and decorations in a scrollable, zoomable viewport and
// the interface over it, and hands each of the board's reports to the feature
// beside it that deals with it: input, the camera, hero commands, tower places
// and selection, wave icons, chests and the level end.
// Exactly one exists while a level runs (GameLayer::current()).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/board/BattleView.h"
#include "battle/board/GameBoard.h"
#include "battlescene/BattleCamera.h"
#include "battlescene/BattleInput.h"
#include "battlescene/ChestDrops.h"
#include "battlescene/HeroCommand.h"
#include "battlescene/KillRewards.h"
#include "battlescene/LevelEnd.h"
#include "battlescene/PlaceSelection.h"
#include "battlescene/WaveIcons.h"
#include "battlescene/effects/Effects.h"
#include "engine/IntrusivePtr.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "ml/widgets/Scroller.h"
#include "ml/xml/NodeExt.h"

class MenuCreateTower;
class MenuDig;
class MenuTower;
class TowerPlace;

class HeroIcon;

class GameLayer : public engine::Layer, public NodeExt, public battle::BattleView {
public:
    static constexpr float kMaxScale = 2.5f;
    // The longest step the board takes: a fast game splits its frames into steps this long.
    static constexpr float kMaxBoardStep = 1.0f / 60;
    static constexpr int kInterfaceZ = 9;
    // The hero button stands above the lower left corner, clear of the bonus box.
    static constexpr engine::Vec2 kHeroIconPosition{70, 190};

    static GameLayer* create();
    // The layer of the running level, or null.
    static GameLayer* current();
    ~GameLayer() override;
    engine::Node* as_node_pointer() override { return this; }

    virtual float timeScale() const { return timeScale_; }
    // The buttons and the speed label follow every change.
    virtual void setTimeScale(float scale);
    virtual bool isInputEnabled() const { return inputEnabled_; }
    virtual void setInputEnabled(bool enabled) { inputEnabled_ = enabled; }
    virtual int creepTotal() const { return creepTotal_; }
    virtual void setCreepTotal(int count) { creepTotal_ = count; }

    GameBoard& board() { return board_; }
    Scroller* scroller() const { return scroller_.get(); }
    engine::Node* interfaceNode() const { return interface_.get(); }
    engine::Menu* battleMenu() const { return battleMenu_.get(); }
    HeroIcon* heroIcon() const { return heroIcon_.get(); }
    // The hero button, made with the first hero (once the level is loaded, or
    // when a hero comes later) and bound to the board's hero.
    void createHeroIcon();
    MenuCreateTower* menuCreateTower() const { return menuCreateTower_.get(); }
    MenuTower* menuTower() const { return menuTower_.get(); }
    MenuDig* menuDig() const { return menuDig_.get(); }
    engine::IntrusivePtr<engine::Sprite>& rangeCircle() { return rangeCircle_; }

    // --- the features beside the layer ------------------------------------------
    battlescene::BattleInput& input() { return input_; }
    battlescene::BattleCamera& camera() { return camera_; }
    battlescene::HeroCommand& hero() { return hero_; }
    battlescene::PlaceSelection& selection() { return selection_; }
    battlescene::WaveIcons& waves() { return waves_; }
    battlescene::ChestDrops& chests() { return chests_; }
    battlescene::KillRewards& killRewards() { return killRewards_; }
    battlescene::LevelEnd& levelEnd() { return levelEnd_; }

    bool isFinished() const { return levelEnd_.isFinished(); }
    const std::optional<battle::LevelResult>& levelResult() const { return levelEnd_.result(); }
    const std::vector<engine::IntrusivePtr<TowerPlace>>& towerPlaces() const { return selection_.places(); }
    Unit* selectedUnit() const { return selection_.selectedUnit(); }

    // --- player actions ---------------------------------------------------------
    int towerPlaceIndexAt(const engine::Vec2& point) const { return selection_.placeIndexAt(point); }
    void selectPlace(const engine::Vec2& point) { selection_.selectPlace(point); }
    void clearSelectedPlace() { selection_.clearSelectedPlace(); }
    // A tap on a unit: its "onClick", then the hero takes orders or a tower's menu opens.
    void onUnitTouched(Unit* unit);
    void setFastSpeed(bool fast);
    void showScorePopup(int amount, const engine::Vec2& position);
    // The pause dialog, while the battle menu is up.
    void openPause();
    // The tower menu's tower was upgraded into `next` or sold (next null).
    void onTowerReplaced(Unit* old, Unit* next);
    // Normal play begins: the touches are listened to and the battle menu works.
    void enableNormalInput();

    // --- the board's view -------------------------------------------------------
    void loadMapVisuals(const pugi::xml_node& mapRoot, int levelIndex) override;
    void startUpdates() override;
    engine::Node* objects() override { return objects_.get(); }
    engine::Size mapSize() const override;
    void runDelayed(float delay, std::function<void()> task) override;
    void addTowerPlace(const battle::TowerPlaceDef& place) override { selection_.addPlace(place); }
    void removeTowerPlace(engine::Node* place) override { selection_.removePlace(place); }
    void activatePlace(engine::Node* place) override;
    engine::Node* selectedPlace() const override;
    battle::TowerPlaceDef placeDefinition(engine::Node* place) const override;
    void excludeTower(const std::string& towerName) override;
    void onUnitCreated(Unit* unit) override;
    void onUnitKilled(Unit* unit) override;
    void onPlayerDamaged() override;
    void onFirstWavePending() override;
    void addWaveIcon(engine::Vec2 point, const battle::Wave& wave, float delay) override { waves_.add(point, wave, delay); }
    void onWaveStarted() override { waves_.onWaveStarted(); }
    void revealWaveIcons() override { waves_.reveal(); }
    void createShotEffect(Unit* shooter, Unit* target, const std::string& effect) override;
    void startWildFire(engine::Node* node, engine::Node* parent, const std::string& action, int direction) override;
    void finishLevel(const battle::LevelResult& result) override { levelEnd_.finish(result); }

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
    void addDecorations(const pugi::xml_node& mapRoot);
    void setFireVisible(bool visible);

    GameBoard board_;
    engine::IntrusivePtr<Scroller> scroller_;
    engine::IntrusivePtr<engine::Sprite> background_;
    engine::IntrusivePtr<engine::Node> objects_, interface_;
    std::optional<battlescene::Effects> effects_;  // shots and fires drawn on objects_
    float timeScale_ = 1;
    engine::IntrusivePtr<MenuCreateTower> menuCreateTower_;
    engine::IntrusivePtr<MenuTower> menuTower_;
    engine::IntrusivePtr<MenuDig> menuDig_;
    bool inputEnabled_ = true;
    engine::IntrusivePtr<engine::Menu> battleMenu_;
    engine::IntrusivePtr<HeroIcon> heroIcon_;
    int creepTotal_ = 0;
    int delayedTasks_ = 0;
    engine::IntrusivePtr<engine::Sprite> rangeCircle_;

    battlescene::BattleInput input_{*this};
    battlescene::BattleCamera camera_{*this};
    battlescene::HeroCommand hero_{*this};
    battlescene::PlaceSelection selection_{*this};
    battlescene::WaveIcons waves_{*this};
    battlescene::ChestDrops chests_{*this};
    battlescene::KillRewards killRewards_;
    battlescene::LevelEnd levelEnd_{*this};
};
