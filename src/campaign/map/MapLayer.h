#pragma once
// The campaign map: the picture in a scroller (position and zoom kept in the
// store), a flag per level chosen by its progress, dotted paths between the
// flags, the main menu's callbacks, developer keys, and an editing mode
// (Space held) that moves flags and path control points and writes them back
// into the map description.
#include <string>
#include <vector>

#include "campaign/map/MapLocations.h"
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
    static constexpr float kPickDistance = 10;
    // The developer key A plays the campaign by itself this much faster.
    static constexpr float kAutoPlayerTimeScale = 99;

    static MapLayer* create();

    // The template a level's flag is built from, by the progress in the store.
    static std::string flagTemplate(int level, int dependence, int levelPassed);
    // Normal and hard stars of the level.
    static int totalStars(int level);

    // Removes every flag and path dot and builds them again from the store.
    void buildFlags();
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
    Scroller* getScroller() const { return scroller_.get(); }
    ScrollMenu* getFlagsMenu() const { return flags_.get(); }
    const std::vector<engine::IntrusivePtr<engine::Sprite>>& getPathDots() const { return dots_; }
    // The flag of a level, named "level<N>" in the flags menu; null when absent.
    engine::Node* getFlag(int level) const;
    // The template each built flag came from, by level.
    const std::string& getFlagTemplateUsed(int level) const;

    bool isEditing() const { return editing_; }
    void setEditing(bool editing);
    // Editing: picks the point nearest a map position within the pick distance.
    bool pickPoint(const engine::Vec2& mapPosition);
    void dragPickedTo(const engine::Vec2& mapPosition);
    // Writes the locations back into the game's own map description, when this
    // map was read from it and it may be written; false (and a log line) otherwise.
    bool releasePicked();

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
    void buildFlag(int level, size_t index, const MapLocation& location, bool additional, int levelPassed);
    void buildPath(int level, bool bright, bool animated);
    void storeScrollPosition();
    void showLackOfCurrency(int missing);
    void pushDialog(engine::Layer* layer, bool exclusive);
    void pushDescription(const std::string& path);
    void showSwitchState(engine::Node* parent, const std::string& itemPath, bool on);
    void grantAllLevels(bool hard);
    void drawEditorMarks();
    engine::Vec2 toMapSpace(const engine::Vec2& world) const;
    MapLocation* locationOfPicked();

    std::vector<MapLocation> locations_;
    std::vector<MapLocation> additional_;
    unsigned playable_ = 0;
    bool playableGiven_ = false;
    // The file the map description was read from; empty when none was.
    std::string readFrom_;

    engine::IntrusivePtr<engine::Node> map_;
    engine::IntrusivePtr<Scroller> scroller_;
    engine::IntrusivePtr<ScrollMenu> flags_;
    engine::IntrusivePtr<engine::Node> editorMarks_;
    std::vector<engine::IntrusivePtr<engine::Sprite>> dots_;
    std::vector<std::pair<int, std::string>> templatesUsed_;

    bool editing_ = false;
    // Set by the clear of all progress: this layer writes nothing more into the store.
    bool progressCleared_ = false;
    // The dragged point: list (0 campaign, 1 additional), index, which point (0 pos, 1 controlA, 2 controlB).
    int pickedList_ = -1, pickedIndex_ = -1, pickedPoint_ = -1;

    engine::IntrusivePtr<engine::EventListenerTouchAllAtOnce> touchListener_;
    engine::IntrusivePtr<engine::EventListenerKeyboard> keyListener_;
};
