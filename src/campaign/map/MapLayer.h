#pragma once
// The campaign map: the picture in a scroller (position and zoom kept in the
// store), the level flags with their paths (MapFlags), the main menu's
// callbacks, developer keys, the quest icons (MapQuests) and the editing mode
// (MapEditor, Space held).
#include <string>
#include <vector>

#include "campaign/map/MapEditor.h"
#include "campaign/map/MapFlags.h"
#include "campaign/map/MapLocations.h"
#include "campaign/map/MapQuests.h"
#include "engine/EventListener.h"
#include "engine/IntrusivePtr.h"
#include "engine/Sprite.h"
#include "ml/widgets/LayerExt.h"

class Scroller;
class ScrollMenu;

class MapLayer : public LayerExt {
public:
    static constexpr const char* kDescription = "ini/mapscene/layer.xml";
    static constexpr int kAdditionalOffset = 100;
    static constexpr float kMaxZoom = 2;
    // The developer key A plays the campaign by itself this much faster.
    static constexpr float kAutoPlayerTimeScale = 99;

    static MapLayer* create();

    MapFlags& flags() { return flags_; }
    MapEditor& editor() { return editor_; }
    MapQuests& quests() { return quests_; }

    // A flag press (or the "game" item with fromGameItem): the locked dialog,
    // the lack of entry currency, or the mode-select dialog.
    void pressLevel(int level, bool additional, bool fromGameItem);
    // The store is emptied and the campaign starts again on a new map; this
    // map no longer writes its view.
    void resetProgress();
    // Called when the dialogs over the map have closed.
    void onBackOnTop();

    const std::vector<MapLocation>& getLocations() const { return locations_; }
    const std::vector<MapLocation>& getAdditionalLocations() const { return additional_; }
    unsigned getPlayableCount() const { return playable_; }
    // The editing mode moves the locations' points.
    std::vector<MapLocation>& editableLocations(bool additional) { return additional ? additional_ : locations_; }
    Scroller* getScroller() const { return scroller_.get(); }
    engine::Node* getMap() const { return map_.get(); }
    // The file the map description was read from; empty when none was.
    const std::string& getReadFrom() const { return readFrom_; }

    void keyReleased(engine::KeyCode key);

    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    MenuCallback get_callback_by_description(const std::string& text) override;
    void onEnter() override;
    void onExit() override;

protected:
    MapLayer() = default;
    bool init() override;

private:
    void wrapMapInScroller();
    void storeScrollPosition();
    void showLackOfCurrency(int missing);
    void pushDialog(engine::Layer* layer, bool exclusive);
    void pushDescription(const std::string& path);
    void showSwitchState(engine::Node* parent, const std::string& itemPath, bool on);
    void grantAllLevels(bool hard);
    engine::Vec2 toMapSpace(const engine::Vec2& world) const;

    std::vector<MapLocation> locations_;
    std::vector<MapLocation> additional_;
    unsigned playable_ = 0;
    bool playableGiven_ = false;
    std::string readFrom_;

    engine::IntrusivePtr<engine::Node> map_;
    engine::IntrusivePtr<Scroller> scroller_;
    MapFlags flags_{*this};
    MapEditor editor_{*this};
    MapQuests quests_{*this};

    // Set by the clear of all progress: this layer writes nothing more into the store.
    bool progressCleared_ = false;

    engine::IntrusivePtr<engine::EventListenerTouchAllAtOnce> touchListener_;
    engine::IntrusivePtr<engine::EventListenerKeyboard> keyListener_;
};
