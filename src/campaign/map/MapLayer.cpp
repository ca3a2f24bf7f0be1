/*
 * Builds the campaign map screen. init loads the map description, whose locations and
 * locations_add elements fill the two location lists through loadXmlEntity. It then moves the map
 * node into a zoomable scroller restored to the stored view, creates the flags and quests, hooks
 * touch and key listeners, builds the flags and starts the map music. Touches drive the map editor
 * while Space is held and otherwise save the scroll position. Flag presses go through pressLevel,
 * which checks locks and the entry currency before opening the launch dialog. Menu items in the
 * XML get their actions from get_callback_by_description, and developer keys grant progress, gear
 * and currency.
 */
#include "campaign/gear/GearServices.h"
#include "campaign/inventory/Garage.h"
#include "campaign/map/MapLayer.h"


#include <algorithm>
#include <cmath>

#include "battle/economy/ScoreCounter.h"
#include "battle/economy/mlTowersInfo.h"
#include "campaign/autoplay/AutoPlayer.h"
#include "campaign/CampaignSeams.h"
#include "campaign/awards/AchievementsPage.h"
#include "campaign/awards/AwardServices.h"
#include "campaign/dialogs/DialogConfirm.h"
#include "campaign/gear/GearServices.h"
#include "campaign/quests/QuestManager.h"
#include "campaign/launch/LaunchGameLayer.h"
#include "campaign/map/MapScene.h"
#include "ml/store/ProgressKeys.h"
#include "campaign/dialogs/RateMe.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/FontAtlas.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "ml/actions/ActionParser.h"
#include "ml/resources/AudioEngine.h"
#include "ml/resources/Language.h"
#include "ml/store/UserData.h"
#include "ml/widgets/ScrollMenu.h"
#include "ml/widgets/Scroller.h"
#include "ml/widgets/SmartScene.h"
#include "ml/widgets/mlMenuItem.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodePath.h"
#include "ml/xml/NumberAttributes.h"
#include "platform/ServicePlugin.h"

namespace {
namespace macros = xmlLoader::macros;

constexpr int kAllLevels = 30;  // what the developer keys open
// The prefix of callback texts that switch language; the language code follows it.
const std::string kLang = "lang_";

int levelPassed() { return UserData::shared().levelPassed(); }

}

MapLayer* MapLayer::create() { return finishCreate(new MapLayer()); }

bool MapLayer::init() {
    if (!LayerExt::init()) return false;
    setName("maplayer");
    macros::set("ratemebutton_visible", "yes");
    // The full path found here is kept so the editor can write back only when the map came from
    // the game's own description.
    readFrom_ = engine::FileUtils::getInstance()->fullPathForFilename(kDescription);
    if (descriptionExists(kDescription)) load(kDescription);
    else engine::log(std::string("map: description not found [") + kDescription + "]; the map shows no picture");
    macros::erase("ratemebutton_visible");
    // Without an availabled attribute every campaign location is playable. This is set after the
    // load because loadXmlEntity sets playable_ only when the attribute exists.
    if (!playableGiven_) playable_ = static_cast<unsigned>(locations_.size());

    wrapMapInScroller();

    // The flags go on the map node after it is inside the scroller, so they move and zoom with the
    // map.
    flags_.create(map_.get());

    quests_.create();
    ServicePlugin::shared().requestOfferwallPoints();

    touchListener_ = engine::EventListenerTouchAllAtOnce::create();
    touchListener_->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        // Touch positions are converted into map space so picks and drags match location
        // coordinates at any scroll and zoom.
        if (editor_.isEditing() && !touches.empty()) editor_.pickPoint(toMapSpace(touches.front()->getLocation()));
    };
    touchListener_->onTouchesMoved = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        if (editor_.isEditing() && editor_.hasPicked() && !touches.empty())
            editor_.dragPickedTo(toMapSpace(touches.front()->getLocation()));
    };
    // A release ends a drag and writes the map back. Without a drag and outside editing, a release
    // saves the view, so the stored position follows each pan.
    touchListener_->onTouchesEnded = [this](const std::vector<engine::Touch*>&, engine::Event*) {
        if (editor_.hasPicked()) editor_.releasePicked();
        else if (!editor_.isEditing()) storeScrollPosition();
    };
    // A cancelled touch is handled like an ended one, so an interrupted drag is still released.
    touchListener_->onTouchesCancelled = touchListener_->onTouchesEnded;
    keyListener_ = engine::EventListenerKeyboard::create();
    keyListener_->onKeyPressed = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Space) editor_.setEditing(true);
    };
    keyListener_->onKeyReleased = [this](engine::KeyCode key, engine::Event*) { keyReleased(key); };

    // build needs the flags menu made by create and the location lists filled by load.
    flags_.build();
    // For a non-negative randomInt, % 2 + 1 picks music 1 or 2.
    AudioEngine::shared().playMusic("##music_map" + std::to_string(engine::randomInt() % 2 + 1) + "##");
    return true;
}

void MapLayer::wrapMapInScroller() {
    const engine::Size view = engine::Director::getInstance()->getWinSize();
    // The description's map node is moved out of the layer into the scroller. Without one, an
    // empty node the size of the window is made so the rest of init still works.
    map_ = getChildByName("map");
    if (map_) {
        map_->removeFromParent();
    } else {
        engine::log(std::string("map: no node \"map\" in [") + kDescription + "]");
        map_ = engine::Node::create();
        map_->setName("map");
        map_->setContentSize(view);
    }
    scroller_ = Scroller::create();
    scroller_->setName("scroller");
    scroller_->setViewSize(view);
    engine::Size area = map_->getContentSize();
    // An empty map size falls back to the view, so the scroll area is never zero.
    if (area.width <= 0 || area.height <= 0) area = view;
    scroller_->setAreaSize(area);
    scroller_->setMaxScale(kMaxZoom);
    scroller_->addChild(map_.get());
    addChild(scroller_.get(), -1);
    UserData& store = UserData::shared();
    // The stored view is read from the same three keys that storeScrollPosition writes.
    scroller_->scrollTo(engine::Vec2(store.getFloat(progress::kMapPositionX, progress::kMapPositionXDefault),
                                     store.getFloat(progress::kMapPositionY, progress::kMapPositionYDefault)),
                        store.getFloat(progress::kMapPositionScale, progress::kMapPositionScaleDefault));
}

bool MapLayer::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "locations") {
        locations_ = maplocations::read(element);
        // availabled limits how many campaign levels may be played; its default is the list size.
        if (auto given = element.attribute("availabled")) {
            playable_ = xmlnumbers::whole(element, "availabled", static_cast<unsigned>(locations_.size()));
            playableGiven_ = true;
        }
        return true;
    }
    if (tag == "locations_add") {
        additional_ = maplocations::read(element);
        return true;
    }
    return LayerExt::loadXmlEntity(tag, element);
}

// --- presses --------------------------------------------------------------------------

void MapLayer::pressLevel(int level, bool additional, bool fromGameItem) {
    const int passed = levelPassed();
    if (fromGameItem) {
        if (locations_.empty()) return;
        // From the game item, the level is the next one to play, clamped to the last location.
        // With 5 locations and passed 7, this gives level 4.
        level = std::min(passed, static_cast<int>(locations_.size()) - 1);
    } else {
        // Additional levels arrive numbered from kAdditionalOffset, and their list index is
        // recovered here. An index outside the list gives dependence -1, so the level's own number
        // decides.
        const int index = additional ? level - kAdditionalOffset : level;
        const std::vector<MapLocation>& list = additional ? additional_ : locations_;
        const int dependence = index >= 0 && size_t(index) < list.size() ? list[size_t(index)].dependence : -1;
        // beyondBuild applies only to campaign levels. With playable_ 10, level 10 and above open
        // the locked dialog.
        const bool beyondBuild = !additional && level >= static_cast<int>(playable_);
        // A flag still locked by the progress opens the same dialog as one beyond this build.
        if (beyondBuild || MapFlags::isLocked(MapFlags::flagTemplate(level, dependence, passed))) {
            if (auto* dialog = DialogConfirm::create("ini/dialogs/dialog_level_locked.xml", "noname", false))
                pushDialog(dialog, true);
            return;
        }
    }
    // The flags stay disabled until onBackOnTop runs, or until the line below enables them when
    // the launch dialog cannot be made.
    flags_.menu()->setEnabled(false);
    const int cost = campaign::levelInfo().entryCost(level);
    const int owned = ScoreCounter::shared().amount(ScoreCounter::kEntry);
    // For example, a cost of 5 with 3 owned shows a lack of 2.
    if (owned < cost) {
        showLackOfCurrency(cost - owned);
        return;
    }
    if (auto* dialog = LaunchGameLayer::create(level)) pushDialog(dialog, true);
    else flags_.menu()->setEnabled(true);
}

void MapLayer::showLackOfCurrency(int missing) {
    // The shop comes later; the dialog says what is missing.
    if (auto* menu = getChildByName("menu")) menu->setVisible(false);
    // The count macro exists only while the dialog is created, so its text can show the missing
    // amount.
    macros::set("count", std::to_string(missing));
    DialogConfirm* dialog = DialogConfirm::create("ini/dialogs/dialog_lackscores.xml", "dialog_lackscores", true);
    macros::erase("count");
    if (dialog) pushDialog(dialog, true);
    else onBackOnTop();
}

void MapLayer::pushDialog(engine::Layer* layer, bool exclusive) {
    // Dialogs are shown only in a SmartScene; in any other scene, or with a null layer, nothing is
    // pushed.
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    if (scene && layer) scene->pushLayer(layer, exclusive);
}

void MapLayer::pushDescription(const std::string& path) {
    if (!descriptionExists(path)) {
        engine::log("map: description not found [" + path + "]");
        return;
    }
    LayerExt* layer = LayerExt::create();
    // The options mark the language in use.
    const std::string currentLanguage = "language_current_" + Language::shared().currentLanguage();
    macros::set(currentLanguage, "yes");
    {
        // The map answers the callbacks the layer itself does not know (settings, languages).
        xmlLoader::ContextGuard guard(this);
        layer->load(path);
    }
    macros::erase(currentLanguage);
    const campaign::SettingsSwitches& switches = campaign::settingsSwitches();
    // A switch with no query function is shown as on.
    showSwitchState(layer, "menu/sound", switches.isSoundEnabled ? switches.isSoundEnabled() : true);
    showSwitchState(layer, "menu/music", switches.isMusicEnabled ? switches.isMusicEnabled() : true);
    showSwitchState(layer, "menu/screenmode",
                    UserData::shared().getBool(progress::kUseFullscreen, progress::kUseFullscreenDefault));
    pushDialog(layer, true);
}

void MapLayer::showSwitchState(engine::Node* parent, const std::string& itemPath, bool on) {
    auto* item = dynamic_cast<mlMenuItem*>(getNodeByPath(parent, itemPath));
    if (!item) return;
    // Switch items carry their on and off images in their parameters; without the matching one the
    // image stays as it is.
    auto found = item->getParamCollection().find(on ? "on" : "off");
    if (found != item->getParamCollection().end()) item->setImageNormal(found->second);
}

void MapLayer::onBackOnTop() {
    if (auto* menu = getChildByName("menu")) menu->setVisible(true);
    if (flags_.menu()) flags_.menu()->setEnabled(true);
}

void MapLayer::onEnter() {
    LayerExt::onEnter();
    auto* dispatcher = getEventDispatcher();
    // Each listener is registered only when it is not registered yet, so repeated onEnter calls do
    // not add it twice.
    if (!touchListener_->isRegistered()) dispatcher->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
    if (!keyListener_->isRegistered()) dispatcher->addEventListenerWithSceneGraphPriority(keyListener_.get(), this);
    // Entering also shows the menu again and enables the flags, as after a dialog closes.
    onBackOnTop();
}

void MapLayer::onExit() {
    storeScrollPosition();
    LayerExt::onExit();
}

void MapLayer::storeScrollPosition() {
    // After a clear this map is on its way out; its view belongs to the old progress.
    if (!scroller_ || progressCleared_) return;
    UserData& store = UserData::shared();
    // The scroller's target position and scale are stored; wrapMapInScroller reads these keys
    // back.
    store.setFloat(progress::kMapPositionX, scroller_->getTargetPosition().x);
    store.setFloat(progress::kMapPositionY, scroller_->getTargetPosition().y);
    store.setFloat(progress::kMapPositionScale, scroller_->getTargetScale());
}

void MapLayer::resetProgress() {
    // Set first so that the storeScrollPosition run when this map exits does not write the old
    // view into the cleared store.
    progressCleared_ = true;
    UserData::shared().clearDocument();
    ScoreCounter& counter = ScoreCounter::shared();
    // Each listed currency is brought to zero by adding minus its current amount.
    for (int currency : {1, 2, 0, 6, 4, 3}) counter.add(currency, -counter.amount(currency), true);
    mlTowersInfo::shared().unlockTowers();
    gear::reloadGear();
    QuestManager::shared().reset();
    awards::resetAwards();
    UserData::shared().save();
    // A new map scene builds everything again from the cleared store.
    engine::Director::getInstance()->replaceScene(MapScene::create());
}

void MapLayer::grantAllLevels(bool hard) {
    UserData& store = UserData::shared();
    // Levels 0 to 29 get 3 normal stars, and for F3 also 3 hard stars; 6 stars is more than 3, so
    // each shows the hard-won flag.
    for (int level = 0; level < kAllLevels; ++level) {
        store.setLevelStars(level, 0, 3);
        if (hard) store.setLevelStars(level, 1, 3);
        store.setLevelComplete(level);
    }
    store.setInt(progress::kLevelPassed, kAllLevels);
    store.save();
    flags_.build();
}

MenuCallback MapLayer::get_callback_by_description(const std::string& text) {
    auto* director = engine::Director::getInstance();
    if (text == "back") return [director](engine::Ref*) { director->popScene(); };
    // Level 0 is only a placeholder here, because pressLevel replaces it with the next level to
    // play.
    if (text == "game") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { pressLevel(0, false, true); });
    if (text == "exit")
        return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { pushDialog(DialogConfirm::createGameExit(), true); });
    if (text == "clearud")
        return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) {
            DialogConfirm* dialog = DialogConfirm::create("ini/dialogs/clear_userdata.xml", "userdatadialog", false);
            if (!dialog) return;
            // The dialog may answer after the map is gone: the answer then closes it and does nothing more.
            dialog->addResultListener(this, [this, watch = lifeToken().watch()](int flags) {
                if ((flags & DialogConfirm::kOk) && !watch.expired()) resetProgress();
                return true;
            });
            pushDialog(dialog, true);
        });
    if (text == "garage") return [](engine::Ref*) { inventory::openGarage(); };
    if (text == "settings") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { pushDescription("ini/layers/settings.xml"); });
    if (text == "credits") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { pushDescription("ini/layers/credits.xml"); });
    if (text == "achievements")
        return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { pushDialog(AchievementsPage::create(), true); });
    if (text == "rateme") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { pushDialog(RateMe::create(), true); });
    // Any text starting with lang_ switches to the code after the prefix; for example, lang_en
    // gives en.
    if (text.compare(0, kLang.size(), kLang) == 0) {
        std::string code = text.substr(kLang.size());
        return [code](engine::Ref*) {
            // Cached font atlases are purged before the switch, so the new scene builds its glyphs
            // anew.
            engine::FontAtlasCache::purgeCachedData();
            Language::shared().setLanguage(code);
            UserData::shared().save();
            // Every text on the map is built again in the new language (no visit: the rate prompt stays away).
            engine::Director::getInstance()->replaceScene(MapScene::create(MapScene::Entry::Rebuild));
        };
    }
    if (text == "quest_up" || text == "quest_down") {
        // quest_up scrolls the quests menu by +1 row and quest_down by -1.
        const int rows = text == "quest_up" ? 1 : -1;
        return engine::whileAlive(lifeToken().watch(), [this, rows](engine::Ref*) {
            if (auto* quests = dynamic_cast<ScrollMenu*>(getNodeByPath(this, "questsmenu"))) quests->scrollByRows(rows);
        });
    }
    if (text == "openalllevels")
        return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) {
            // This only raises the passed count. Unlike F1 and F3, it leaves stars and completion
            // alone and does not save.
            UserData::shared().setInt(progress::kLevelPassed, kAllLevels);
            flags_.build();
        });
    if (text == "screenmode")
        return [](engine::Ref* item) {
            if (auto& toggle = campaign::settingsSwitches().toggleFullscreen) toggle(item);
        };
    if (text == "sound" || text == "music") {
        const bool sound = text == "sound";
        return engine::whileAlive(lifeToken().watch(), [this, sound](engine::Ref* item) {
            const campaign::SettingsSwitches& switches = campaign::settingsSwitches();
            // References into the shared switches; when either function is missing the press does
            // nothing.
            auto& is = sound ? switches.isSoundEnabled : switches.isMusicEnabled;
            auto& set = sound ? switches.setSoundEnabled : switches.setMusicEnabled;
            if (!is || !set) return;
            const bool on = !is();
            set(on);
            // The pressed item's own name serves as its path under its parent, so its image shows
            // the new state.
            if (auto* button = dynamic_cast<engine::Node*>(item))
                showSwitchState(button->getParent(), button->getName(), on);
        });
    }
    if (text == "records")
        return [](engine::Ref*) {
            ServicePlugin& services = ServicePlugin::shared();
            // Without a connection, the press starts one instead of showing the leaderboard.
            if (services.isConnected()) services.showLeaderboard();
            else services.connect();
        };
    if (text == "advertisers") return [](engine::Ref*) { ServicePlugin::shared().showOfferwall(); };
    return LayerExt::get_callback_by_description(text);
}

// --- keys and editing -----------------------------------------------------------------

void MapLayer::keyReleased(engine::KeyCode key) {
    using engine::KeyCode;
    switch (key) {
    // Releasing Space ends editing; pressing it starts editing in the key listener set up by init.
    case KeyCode::Space: editor_.setEditing(false); break;
    case KeyCode::Escape:
        // Escape asks the same exit confirmation as the exit menu item.
        if (auto callback = get_callback_by_description("exit")) callback(this);
        break;
    case KeyCode::F1: grantAllLevels(false); break;
    case KeyCode::F3: grantAllLevels(true); break;
    case KeyCode::F5: inventory::addDeveloperGear(); break;
    case KeyCode::F12: ScoreCounter::shared().add(ScoreCounter::kCampaign, 9999, true); break;
    case KeyCode::A: AutoPlayer::create(kAutoPlayerTimeScale); break;
    default: break;
    }
}

// Converts a world position into map-node space, the space in which the editor compares against
// location points.
engine::Vec2 MapLayer::toMapSpace(const engine::Vec2& world) const { return map_->convertToNodeSpace(world); }

