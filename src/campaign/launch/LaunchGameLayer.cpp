/*
 * Shows the pre-level dialog for one level: stars earned, the three-star award and a normal/hard
 * mode switch, with hard mode opened by three normal stars. The level and mode set at creation
 * drive refresh, toggleMode changes the mode, start plays the dialog's exit and launches the level
 * after a delay on the running scene, and "garage" opens the inventory instead.
 */
#include "campaign/inventory/Garage.h"
#include "campaign/launch/LaunchGameLayer.h"

#include "campaign/CampaignSeams.h"
#include "ml/store/ProgressKeys.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "ml/resources/Language.h"
#include "ml/store/UserData.h"
#include "ml/widgets/Text.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodePath.h"
#include "ml/xml/PropertyHandlers.h"
#include "ml/xml/Properties.h"

namespace {
constexpr float kStartDelay = 0.1f;  // when the dialog has no "disappearance" action

// Uses the "index" attribute of the map description's root when there is one; otherwise the level
// number itself, for example "4" for level 4.
std::string mapIndexOf(int level) {
    pugi::xml_document doc;
    const std::string path = "ini/maps/map" + std::to_string(level) + ".xml";
    if (descriptionExists(path) && xmlLoader::readDescription(path, doc)) {
        if (auto index = doc.document_element().attribute("index")) return index.value();
    }
    return std::to_string(level);
}
}

LaunchGameLayer* LaunchGameLayer::create(int level) {
    auto* layer = new LaunchGameLayer();
    if (!layer->init() || !layer->initWithLevel(level)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LaunchGameLayer::initWithLevel(int level) {
    level_ = level;
    namespace macros = xmlLoader::macros;
    // The shown level index is one-based, so level 0 appears as "1"; both macros exist only while
    // the layout loads.
    macros::set("level_index", std::to_string(level + 1));
    macros::set("map_index", mapIndexOf(level));
    load(kLayout);
    macros::erase("level_index");
    macros::erase("map_index");

    UserData& store = UserData::shared();
    // Any stored value other than 1 means normal, and hard is forced back to normal while the
    // level has fewer than three normal stars.
    mode_ = store.getInt(progress::kLaunchMode, 0) == 1 ? 1 : 0;
    if (store.getLevelStars(level, 0) < 3) mode_ = 0;
    refresh();
    return true;
}

void LaunchGameLayer::refresh() {
    UserData& store = UserData::shared();
    // Stars are read for the current mode, so switching modes changes the count shown.
    const int stars = store.getLevelStars(level_, mode_);
    // Hard stars are drawn in their own colour, as on the map's flags.
    const std::string kind = mode_ == 1 ? "images::common/star_hard_" : "images::common/star_";
    for (int k = 1; k <= 3; ++k) {
        if (auto* slot = getNodeByPath(this, "stars/slot" + std::to_string(k)))
            xmlLoader::applyProperty(slot, xmlLoader::kImage, kind + "empty.png");
        if (auto* star = getNodeByPath(this, "stars/" + std::to_string(k))) {
            xmlLoader::applyProperty(star, xmlLoader::kImage, kind + "full.png");
            // All three full-star images are set, but only the first `stars` are visible; with 2
            // stars, stars 1 and 2 show.
            star->setVisible(k <= stars);
        }
    }
    if (auto* award = dynamic_cast<Text*>(getNodeByPath(this, "award")))
        award->setString("@" + std::to_string(campaign::levelInfo().award(level_, 3, mode_ == 1)));
    // Hard mode pays for any victory, not for three stars.
    if (auto* caption = dynamic_cast<Text*>(getNodeByPath(this, "awardcaption")))
        caption->setString(Language::shared().string(mode_ == 1 ? "gamemode_award_hard" : "gamemode_award"));
    // The mode word fills the long button's text band, whichever mode it names.
    if (auto* text = dynamic_cast<Text*>(getNodeByPath(this, "menu/mode/normal/text"))) {
        text->setFitRule("200x54:min");
        text->setString(Language::shared().string(mode_ == 1 ? "gamemode_hard" : "gamemode_normal"));
    }
    // Hard mode opens with three normal stars; toggleMode checks the same rule.
    const bool hardOpen = store.getLevelStars(level_, 0) >= 3;
    if (auto* toggle = dynamic_cast<engine::MenuItem*>(getNodeByPath(this, "menu/mode"))) toggle->setEnabled(hardOpen);
    // A greyed switch says how hard mode opens.
    if (auto* locked = getNodeByPath(this, "hardlocked")) locked->setVisible(!hardOpen);
}

void LaunchGameLayer::toggleMode() {
    if (UserData::shared().getLevelStars(level_, 0) < 3) return;  // hard opens with three normal stars
    // Flips between 0 and 1.
    mode_ = 1 - mode_;
    refresh();
}

void LaunchGameLayer::start() {
    // Blocks a second start while the first is pending.
    if (starting_) return;
    starting_ = true;
    auto* action = dynamic_cast<engine::FiniteTimeAction*>(getAction("disappearance"));
    // Waits for the dialog's "disappearance" action when it has one, or kStartDelay otherwise.
    const float delay = action ? action->getDuration() : kStartDelay;
    disappearance(true);
    // The closure captures copies, since the layer may already be gone when it runs.
    const int level = level_, mode = mode_;
    // The scene outlives the dialog, so the start waits there.
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        scene->runAction(engine::Sequence::create({engine::DelayTime::create(delay), engine::CallFunc::create([level, mode] {
            // The chosen mode is stored before the level starts, so the next dialog opens in the
            // same mode.
            UserData::shared().setLaunchMode(mode);
            campaign::LevelStarter::start(level, mode);
        })}));
    }
}

MenuCallback LaunchGameLayer::get_callback_by_description(const std::string& text) {
    if (text == "gamemode") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { toggleMode(); });
    if (text == "game") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { start(); });
    if (text == "garage")
        return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) {
            // The dialog plays its exit and leaves before the garage opens.
            runEvent("exit");
            disappearance(true);
            inventory::openGarage();
        });
    return LayerExt::get_callback_by_description(text);
}
