#include "campaign/map/MapLayer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "battle/economy/ScoreCounter.h"
#include "battle/economy/mlTowersInfo.h"
#include "campaign/autoplay/AutoPlayer.h"
#include "campaign/CampaignSeams.h"
#include "campaign/dialogs/DialogConfirm.h"
#include "campaign/launch/LaunchGameLayer.h"
#include "campaign/map/MapPath.h"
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
#include "ml/resources/ImageManager.h"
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

constexpr int kDotOpacityBright = 255;
constexpr int kDotOpacityDim = 48;
constexpr int kAllLevels = 30;  // what the developer keys open
const std::string kLang = "lang_";

const char* const kFlagOpen = "ini/mapscene/flag0.xml";
const char* const kFlagWon = "ini/mapscene/flag1.xml";
const char* const kFlagWonHard = "ini/mapscene/flag2.xml";
const char* const kFlagLocked = "ini/mapscene/flag0_nonactive.xml";
const char* const kFlagBonus = "ini/mapscene/flag3_bonus.xml";

int levelPassed() { return UserData::shared().getInt(progress::kLevelPassed, 0); }

// A file that can be replaced as a whole: its folder takes new entries and the file itself is not read-only.
bool isReplaceable(const std::string& file) {
    const std::string folder = std::filesystem::path(file).parent_path().string();
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 &&
           ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

// A stored text read as a number, with its default when absent.
int storedNumber(const std::string& key, int fallback) {
    const std::string text = UserData::shared().getString(key);
    if (text.empty()) return fallback;
    return UserData::shared().getInt(key, fallback);
}
}

MapLayer* MapLayer::create() { return finishCreate(new MapLayer()); }

std::string MapLayer::flagTemplate(int level, int dependence, int passed) {
    if (UserData::shared().isLevelComplete(level)) return totalStars(level) > 3 ? kFlagWonHard : kFlagWon;
    if (passed < (dependence == -1 ? level : dependence)) return kFlagLocked;
    return level >= kAdditionalOffset ? kFlagBonus : kFlagOpen;
}

int MapLayer::totalStars(int level) {
    return UserData::shared().getLevelStars(level, 0) + UserData::shared().getLevelStars(level, 1);
}

bool MapLayer::init() {
    if (!LayerExt::init()) return false;
    setName("maplayer");
    macros::set("ratemebutton_visible", "yes");
    readFrom_ = engine::FileUtils::getInstance()->fullPathForFilename(kDescription);
    if (descriptionExists(kDescription)) load(kDescription);
    else engine::log(std::string("map: description not found [") + kDescription + "]; the map shows no picture");
    macros::erase("ratemebutton_visible");
    if (!playableGiven_) playable_ = static_cast<unsigned>(locations_.size());

    wrapMapInScroller();

    flags_ = ScrollMenu::create();
    flags_->setName("flags");
    flags_->setScrollEnabled(false);
    flags_->setScissorEnabled(false);
    map_->addChild(flags_.get(), 1);

    // Quest icons come with the quests; until then the arrows have nothing to scroll.
    if (auto* quests = getNodeByPath(this, "questsmenu")) {
        for (const char* arrow : {"menu/up", "menu/dw"})
            if (auto* node = getNodeByPath(quests, arrow)) node->setVisible(false);
    }
    ServicePlugin::shared().requestOfferwallPoints();

    touchListener_ = engine::EventListenerTouchAllAtOnce::create();
    touchListener_->onTouchesBegan = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        if (editing_ && !touches.empty()) pickPoint(toMapSpace(touches.front()->getLocation()));
    };
    touchListener_->onTouchesMoved = [this](const std::vector<engine::Touch*>& touches, engine::Event*) {
        if (editing_ && pickedPoint_ >= 0 && !touches.empty()) dragPickedTo(toMapSpace(touches.front()->getLocation()));
    };
    touchListener_->onTouchesEnded = [this](const std::vector<engine::Touch*>&, engine::Event*) {
        if (pickedPoint_ >= 0) releasePicked();
        else if (!editing_) storeScrollPosition();
    };
    touchListener_->onTouchesCancelled = touchListener_->onTouchesEnded;
    keyListener_ = engine::EventListenerKeyboard::create();
    keyListener_->onKeyPressed = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Space) setEditing(true);
    };
    keyListener_->onKeyReleased = [this](engine::KeyCode key, engine::Event*) { keyReleased(key); };

    buildFlags();
    AudioEngine::shared().playMusic("##music_map" + std::to_string(engine::randomInt() % 2 + 1) + "##");
    return true;
}

void MapLayer::wrapMapInScroller() {
    const engine::Size view = engine::Director::getInstance()->getWinSize();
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
    if (area.width <= 0 || area.height <= 0) area = view;
    scroller_->setAreaSize(area);
    scroller_->setMaxScale(kMaxZoom);
    scroller_->addChild(map_.get());
    addChild(scroller_.get(), -1);
    UserData& store = UserData::shared();
    scroller_->scrollTo(engine::Vec2(store.getFloat(progress::kMapPositionX, progress::kMapPositionXDefault),
                                     store.getFloat(progress::kMapPositionY, progress::kMapPositionYDefault)),
                        store.getFloat(progress::kMapPositionScale, progress::kMapPositionScaleDefault));
}

bool MapLayer::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "locations") {
        locations_ = maplocations::read(element);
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

// --- flags and paths ---------------------------------------------------------------

void MapLayer::buildFlags() {
    for (auto& dot : dots_) dot->removeFromParent();
    dots_.clear();
    flags_->removeAllItems();
    templatesUsed_.clear();
    const int passed = levelPassed();
    for (size_t i = 0; i < locations_.size(); ++i) buildFlag(static_cast<int>(i), i, locations_[i], false, passed);
    for (size_t i = 0; i < additional_.size(); ++i)
        buildFlag(kAdditionalOffset + static_cast<int>(i), i, additional_[i], true, passed);
    macros::erase("flag_delay_appearance");
    UserData::shared().setInt(progress::mapPathShown(passed), 1);
    if (editing_) drawEditorMarks();
}

void MapLayer::buildFlag(int level, size_t index, const MapLocation& location, bool additional, int passed) {
    const std::string templ = flagTemplate(level, location.dependence, passed);
    templatesUsed_.emplace_back(level, templ);
    const int stars = std::min(totalStars(level), 6);
    macros::set("flag_position", maplocations::pointText(location.pos));
    for (int k = 1; k <= stars; ++k) macros::set("star_visible" + std::to_string(k), "yes");
    macros::set("fuel_for_level", std::to_string(campaign::levelInfo().entryCost(level)));
    engine::IntrusivePtr<engine::Node> node;
    if (descriptionExists(templ)) node = xmlLoader::load_node(templ);
    else engine::log("map: flag description not found [" + templ + "]; level " + std::to_string(level) + " has no flag");
    macros::erase("flag_position");
    for (int k = 1; k <= stars; ++k) macros::erase("star_visible" + std::to_string(k));
    macros::erase("fuel_for_level");

    auto* item = dynamic_cast<mlMenuItem*>(node.get());
    if (node && !item) engine::log("map: [" + templ + "] is no menu item; level " + std::to_string(level) + " has no flag");
    if (item) {
        item->setName("level" + std::to_string(level));
        item->setPosition(location.pos);
        item->setCallback(engine::whileAlive(lifeToken().watch(), [this, level, additional](engine::Ref*) {
            pressLevel(level, additional, false);
        }));
        flags_->addItem(item);
    }

    if (!additional && level > 0) {
        const bool animated = level == passed && UserData::shared().getInt(progress::mapPathShown(passed), 0) == 0;
        buildPath(level, passed >= level, animated);
    }
    if (!item) return;
    const int position = static_cast<int>(index);
    if (position == passed) {
        if (storedNumber(progress::mapFlagAppearance(level), progress::kMapFlagAppearanceDefault) != 0) {
            UserData::shared().setString(progress::mapFlagAppearance(level), "no");
            item->runEvent("appearance");
        }
        item->runEvent("showself");
    }
    if (position == passed - 1 && storedNumber(progress::mapFlagAppearancePassed(level), progress::kMapFlagAppearanceDefault) != 0) {
        item->runEvent("firstappearance");
        UserData::shared().setString(progress::mapFlagAppearancePassed(level), "no");
    }
}

void MapLayer::buildPath(int level, bool bright, bool animated) {
    const MapLocation& from = locations_[static_cast<size_t>(level - 1)];
    const MapLocation& to = locations_[static_cast<size_t>(level)];
    const std::vector<engine::Vec2> points =
        mappath::dots(mappath::polyline(from.pos, from.controlA, from.controlB, to.pos));
    const size_t count = points.size();
    for (size_t k = 0; k < count; ++k) {
        engine::Sprite* dot = ImageManager::shared().sprite("images::mapscene/point.png");
        if (!dot) return;  // logged by the image service
        dot->setPosition(points[k]);
        dot->setOpacity(bright ? kDotOpacityBright : kDotOpacityDim);
        flags_->addChild(dot, -1);  // under the flags and their stars
        dots_.emplace_back(dot);
        if (!animated) continue;
        macros::set("predelay", std::to_string(float(k) * (2.0f / float(count)) + 2.0f));
        if (auto action = xmlLoader::load_action_file("ini/mapscene/actionpath.xml")) dot->runAction(action.get());
        macros::erase("predelay");
    }
}

engine::Node* MapLayer::getFlag(int level) const {
    return flags_ ? flags_->getItemByName("level" + std::to_string(level)) : nullptr;
}

const std::string& MapLayer::getFlagTemplateUsed(int level) const {
    static const std::string none;
    for (auto& entry : templatesUsed_)
        if (entry.first == level) return entry.second;
    return none;
}

// --- presses --------------------------------------------------------------------------

void MapLayer::pressLevel(int level, bool additional, bool fromGameItem) {
    const int passed = levelPassed();
    if (fromGameItem) {
        if (locations_.empty()) return;
        level = std::min(passed, static_cast<int>(locations_.size()) - 1);
    } else {
        const int index = additional ? level - kAdditionalOffset : level;
        const std::vector<MapLocation>& list = additional ? additional_ : locations_;
        const int dependence = index >= 0 && size_t(index) < list.size() ? list[size_t(index)].dependence : -1;
        const bool beyondBuild = !additional && level >= static_cast<int>(playable_);
        // A flag still locked by the progress opens the same dialog as one beyond this build.
        if (beyondBuild || flagTemplate(level, dependence, passed) == kFlagLocked) {
            if (auto* dialog = DialogConfirm::create("ini/dialogs/dialog_level_locked.xml", "noname", false))
                pushDialog(dialog, true);
            return;
        }
    }
    flags_->setEnabled(false);
    const int cost = campaign::levelInfo().entryCost(level);
    const int owned = ScoreCounter::shared().amount(ScoreCounter::kEntry);
    if (owned < cost) {
        showLackOfCurrency(cost - owned);
        return;
    }
    if (auto* dialog = LaunchGameLayer::create(level)) pushDialog(dialog, true);
    else flags_->setEnabled(true);
}

void MapLayer::showLackOfCurrency(int missing) {
    // The shop comes later; the dialog says what is missing.
    if (auto* menu = getChildByName("menu")) menu->setVisible(false);
    macros::set("count", std::to_string(missing));
    DialogConfirm* dialog = DialogConfirm::create("ini/dialogs/dialog_lackscores.xml", "dialog_lackscores", true);
    macros::erase("count");
    if (dialog) pushDialog(dialog, true);
    else onBackOnTop();
}

void MapLayer::pushDialog(engine::Layer* layer, bool exclusive) {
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
    showSwitchState(layer, "menu/sound", switches.isSoundEnabled ? switches.isSoundEnabled() : true);
    showSwitchState(layer, "menu/music", switches.isMusicEnabled ? switches.isMusicEnabled() : true);
    showSwitchState(layer, "menu/screenmode",
                    UserData::shared().getBool(progress::kUseFullscreen, progress::kUseFullscreenDefault));
    pushDialog(layer, true);
}

void MapLayer::showSwitchState(engine::Node* parent, const std::string& itemPath, bool on) {
    auto* item = dynamic_cast<mlMenuItem*>(getNodeByPath(parent, itemPath));
    if (!item) return;
    auto found = item->getParamCollection().find(on ? "on" : "off");
    if (found != item->getParamCollection().end()) item->setImageNormal(found->second);
}

void MapLayer::onBackOnTop() {
    if (auto* menu = getChildByName("menu")) menu->setVisible(true);
    if (flags_) flags_->setEnabled(true);
}

void MapLayer::onEnter() {
    LayerExt::onEnter();
    auto* dispatcher = getEventDispatcher();
    if (!touchListener_->isRegistered()) dispatcher->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
    if (!keyListener_->isRegistered()) dispatcher->addEventListenerWithSceneGraphPriority(keyListener_.get(), this);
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
    store.setFloat(progress::kMapPositionX, scroller_->getTargetPosition().x);
    store.setFloat(progress::kMapPositionY, scroller_->getTargetPosition().y);
    store.setFloat(progress::kMapPositionScale, scroller_->getTargetScale());
}

void MapLayer::resetProgress() {
    progressCleared_ = true;
    UserData::shared().clearDocument();
    ScoreCounter& counter = ScoreCounter::shared();
    for (int currency : {1, 2, 0, 6, 4, 3}) counter.add(currency, -counter.amount(currency), true);
    mlTowersInfo::shared().unlockTowers();
    UserData::shared().save();
    engine::Director::getInstance()->replaceScene(MapScene::create());
}

void MapLayer::grantAllLevels(bool hard) {
    UserData& store = UserData::shared();
    for (int level = 0; level < kAllLevels; ++level) {
        store.setLevelStars(level, 0, 3);
        if (hard) store.setLevelStars(level, 1, 3);
        store.setLevelComplete(level);
    }
    store.setInt(progress::kLevelPassed, kAllLevels);
    store.save();
    buildFlags();
}

MenuCallback MapLayer::get_callback_by_description(const std::string& text) {
    auto* director = engine::Director::getInstance();
    if (text == "back") return [director](engine::Ref*) { director->popScene(); };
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
    if (text == "settings") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { pushDescription("ini/layers/settings.xml"); });
    if (text == "credits") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { pushDescription("ini/layers/credits.xml"); });
    if (text == "rateme") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { pushDialog(RateMe::create(), true); });
    if (text.compare(0, kLang.size(), kLang) == 0) {
        std::string code = text.substr(kLang.size());
        return [code](engine::Ref*) {
            engine::FontAtlasCache::purgeCachedData();
            Language::shared().setLanguage(code);
            UserData::shared().save();
            // Every text on the map is built again in the new language.
            engine::Director::getInstance()->replaceScene(MapScene::create());
        };
    }
    if (text == "quest_up" || text == "quest_down") {
        const int rows = text == "quest_up" ? 1 : -1;
        return engine::whileAlive(lifeToken().watch(), [this, rows](engine::Ref*) {
            if (auto* quests = dynamic_cast<ScrollMenu*>(getNodeByPath(this, "questsmenu"))) quests->scrollByRows(rows);
        });
    }
    if (text == "openalllevels")
        return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) {
            UserData::shared().setInt(progress::kLevelPassed, kAllLevels);
            buildFlags();
        });
    if (text == "screenmode")
        return [](engine::Ref* item) {
            if (auto& toggle = campaign::settingsSwitches().toggleFullscreen) toggle(item);
        };
    if (text == "sound" || text == "music") {
        const bool sound = text == "sound";
        return engine::whileAlive(lifeToken().watch(), [this, sound](engine::Ref* item) {
            const campaign::SettingsSwitches& switches = campaign::settingsSwitches();
            auto& is = sound ? switches.isSoundEnabled : switches.isMusicEnabled;
            auto& set = sound ? switches.setSoundEnabled : switches.setMusicEnabled;
            if (!is || !set) return;
            const bool on = !is();
            set(on);
            if (auto* button = dynamic_cast<engine::Node*>(item))
                showSwitchState(button->getParent(), button->getName(), on);
        });
    }
    if (text == "records")
        return [](engine::Ref*) {
            ServicePlugin& services = ServicePlugin::shared();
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
    case KeyCode::Space: setEditing(false); break;
    case KeyCode::Escape:
        if (auto callback = get_callback_by_description("exit")) callback(this);
        break;
    case KeyCode::F1: grantAllLevels(false); break;
    case KeyCode::F3: grantAllLevels(true); break;
    case KeyCode::F12: ScoreCounter::shared().add(ScoreCounter::kCampaign, 9999, true); break;
    case KeyCode::A: AutoPlayer::create(kAutoPlayerTimeScale); break;
    default: break;
    }
}

void MapLayer::setEditing(bool editing) {
    if (editing_ == editing) return;
    editing_ = editing;
    // While editing, a drag moves points rather than the map.
    if (editing_) {
        scroller_->pause();
        drawEditorMarks();
    } else {
        scroller_->resume();
        if (editorMarks_) editorMarks_->removeFromParent();
        editorMarks_ = nullptr;
    }
}

void MapLayer::drawEditorMarks() {
    if (editorMarks_) editorMarks_->removeFromParent();
    editorMarks_ = engine::Node::create();
    editorMarks_->setName("editormarks");
    const engine::Color4B colours[3] = {{230, 40, 40, 255}, {40, 200, 60, 255}, {60, 90, 240, 255}};
    for (const auto* list : {&locations_, &additional_}) {
        for (const MapLocation& location : *list) {
            const engine::Vec2 points[3] = {location.pos, location.controlA, location.controlB};
            for (int i = 0; i < 3; ++i) {
                auto* mark = engine::LayerColor::create(colours[i], 10, 10);
                mark->setPosition(points[i] - engine::Vec2(5, 5));
                editorMarks_->addChild(mark);
            }
        }
    }
    map_->addChild(editorMarks_.get(), 5);
}

engine::Vec2 MapLayer::toMapSpace(const engine::Vec2& world) const { return map_->convertToNodeSpace(world); }

bool MapLayer::pickPoint(const engine::Vec2& mapPosition) {
    pickedList_ = pickedIndex_ = pickedPoint_ = -1;
    const float zoom = scroller_ ? scroller_->getTargetScale() : 1;
    float best = kPickDistance;
    const std::vector<MapLocation>* lists[2] = {&locations_, &additional_};
    for (int l = 0; l < 2; ++l) {
        for (size_t i = 0; i < lists[l]->size(); ++i) {
            const MapLocation& location = (*lists[l])[i];
            const engine::Vec2 points[3] = {location.pos, location.controlA, location.controlB};
            for (int p = 0; p < 3; ++p) {
                const float distance = mapPosition.distance(points[p]) * zoom;
                if (distance <= best) {
                    best = distance;
                    pickedList_ = l, pickedIndex_ = static_cast<int>(i), pickedPoint_ = p;
                }
            }
        }
    }
    return pickedPoint_ >= 0;
}

MapLocation* MapLayer::locationOfPicked() {
    std::vector<MapLocation>& list = pickedList_ == 1 ? additional_ : locations_;
    if (pickedPoint_ < 0 || pickedIndex_ < 0 || size_t(pickedIndex_) >= list.size()) return nullptr;
    return &list[size_t(pickedIndex_)];
}

void MapLayer::dragPickedTo(const engine::Vec2& mapPosition) {
    MapLocation* location = locationOfPicked();
    if (!location) return;
    engine::Vec2* points[3] = {&location->pos, &location->controlA, &location->controlB};
    *points[pickedPoint_] = mapPosition;
    buildFlags();
}

bool MapLayer::releasePicked() {
    const bool had = locationOfPicked() != nullptr;
    pickedList_ = pickedIndex_ = pickedPoint_ = -1;
    if (!had) return false;
    // Only the game's own map description is ever written, and only when this
    // map was read from it: a language or other search folder, or an installed
    // game's read-only folder, is never written into.
    const std::string own =
        (std::filesystem::path(engine::FileUtils::getInstance()->getResourceRoot()) / kDescription).lexically_normal().string();
    std::error_code error;
    if (readFrom_.empty() || !std::filesystem::equivalent(readFrom_, own, error)) {
        engine::log("map editing: the map was not read from [" + own + "]" +
                    (readFrom_.empty() ? std::string() : " but from [" + readFrom_ + "]") + "; nothing written");
        return false;
    }
    if (!isReplaceable(own)) {
        engine::log("map editing: [" + own + "] is not writable; nothing written");
        return false;
    }
    return maplocations::writeBack(own, locations_, additional_);
}
