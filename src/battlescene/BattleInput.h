#pragma once
// The battle's ears: the touch listeners (all touches at once in normal play,
// one by one while the hero takes orders), the keyboard, the unit a touch began
// on, and the bonus item waiting for the next tap. A tap selects a place or a
// tower through the layer; a drag or a zoom is the viewport's.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/EventListener.h"
#include "engine/IntrusivePtr.h"
#include "engine/Touch.h"
#include "engine/Geometry.h"

class GameLayer;
class Unit;

namespace battlescene {

class BattleInput {
public:
    static constexpr float kTapDistance = 50;
    static constexpr float kUnitPickRadius = 50;

    explicit BattleInput(GameLayer& layer);
    ~BattleInput();
    BattleInput(const BattleInput&) = delete;
    BattleInput& operator=(const BattleInput&) = delete;

    // Makes the listeners; none is registered until the opening move ends.
    void create();

    // Touch handling, as the all-at-once listener delivers it.
    void touchesBegan(const std::vector<engine::Touch*>& touches);
    void touchesMoved(const std::vector<engine::Touch*>& touches);
    void touchesEnded(const std::vector<engine::Touch*>& touches);
    // The nearest unit within its pick radius of a map point.
    Unit* unitAt(const engine::Vec2& point) const;

    // A bonus item box offers an item to drop at a map point on the next tap.
    void offerBonusItem(const std::string& itemName, const engine::Vec2& mapPoint,
                        std::function<void(const std::string&)> used);
    bool hasPendingItem() const { return pendingItem_.has_value(); }

    // Normal play: the all-at-once listener is the one registered.
    void listenNormally();
    // Hero command mode: the one-by-one listener is the one registered.
    void listenForHero();
    bool isListening() const;
    // No touch listener registered (before the opening move and after the level end).
    void stopListening();
    void setKeysEnabled(bool enabled);
    void onKeyReleased(engine::KeyCode key);

private:
    void listenTo(engine::EventListener* listener);
    void showTapMark(const engine::Vec2& screenPoint);
    void usePendingBonusItem();
    engine::Vec2 toMap(const engine::Vec2& world) const;

    GameLayer& layer_;
    engine::IntrusivePtr<engine::EventListenerTouchAllAtOnce> touchListener_;
    engine::IntrusivePtr<engine::EventListenerTouchOneByOne> heroTouchListener_;
    engine::IntrusivePtr<engine::EventListenerKeyboard> keyListener_;
    std::map<int, engine::IntrusivePtr<Unit>> touchRecords_;
    int activeTouches_ = 0;
    struct PendingItem {
        std::string name;
        engine::Vec2 position;
        std::function<void(const std::string&)> used;
    };
    std::optional<PendingItem> pendingItem_;
};

} // namespace battlescene
