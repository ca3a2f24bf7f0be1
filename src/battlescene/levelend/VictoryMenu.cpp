/*
 * Builds the level-end screen and settles the gear it awards. create runs initWith, which draws
 * the awards with generateAwards, places what fits with handOut, fills the tile macros, loads the
 * won or lost description and wires its buttons. Leaving or replaying goes from leave or replay
 * through leavingCheck to carryOut. pendingAction_ remembers which button was pressed while
 * leavingCheck waits on an inventory expansion dialog, and dialogOpen_ marks that wait. won_ keeps
 * the full list for the tiles and award cards, while awards_ shrinks to what is still to place.
 */
#include "battlescene/levelend/VictoryMenu.h"

#include <algorithm>

#include "battlescene/levelend/BattleExits.h"
#include "battlescene/GameLayer.h"
#include "battlescene/levelend/GearAwards.h"
#include "battlescene/levelend/LevelReplay.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "ml/store/UserData.h"
#include "ml/store/ProgressKeys.h"
#include "ml/widgets/ActionText.h"
#include "ml/widgets/SmartScene.h"
#include "ml/widgets/mlMenuItem.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodePath.h"

namespace macros = xmlLoader::macros;

VictoryMenu* VictoryMenu::create(bool victory, int goldAward, int stars) {
    auto* menu = new VictoryMenu();
    if (menu->init() && menu->initWith(victory, goldAward, stars)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

VictoryMenu::~VictoryMenu() {
    // The keyboard listener was registered with the dispatcher in initWith and leaves with the
    // menu.
    if (keys_) getEventDispatcher()->removeEventListener(keys_.get());
}

std::vector<VictoryMenu::Award> VictoryMenu::generateAwards(int stars) {
    stars = std::clamp(stars, 0, 3);
    UserData& data = UserData::shared();
    // The count of level ends drawn so far is read and bumped before drawing, so the first two
    // level ends get fixed gear and every later one random gear; the save at the end stores it.
    const int n = data.getInt(progress::kVictoryAwardsGenerated, 0);
    data.setInt(progress::kVictoryAwardsGenerated, n + 1);
    std::vector<Award> awards;
    if (n == 0) {
        // The very first level end returns these three whatever the stars; with 1 star all three
        // are returned, but only the first is counted below.
        awards = {{"rate", 3}, {"radius", 1}, {"radius", 1}};
    } else if (n == 1) {
        if (stars >= 1) awards.push_back({"power", 3});
        if (stars >= 2) awards.push_back({"rate", 3});
        if (stars == 3) awards.push_back({"crit", 2});
    } else {
        // One random draw per star, so 3 stars give at most three awards.
        for (int i = 0; i < stars; ++i) {
            auto [name, level] = battlescene::gearAwards().randomGear();
            // A gear table that cannot draw gives nothing (it logged why once).
            if (!name.empty() && level > 0) awards.push_back({name, level});
        }
    }
    // Quest counters rise only for the first `stars` awards, each in two keys: the gear at its
    // level and the gear at any level. Example: a first level end with 2 stars counts rate 3 and
    // radius 1 but not the second radius 1.
    const size_t counted = std::min(awards.size(), static_cast<size_t>(stars));
    for (size_t i = 0; i < counted; ++i) {
        const std::string& name = awards[i].name;
        const std::string withLevel = progress::questGearFound(name, awards[i].level);
        data.setInt(withLevel, data.getInt(withLevel, 0) + 1);
        const std::string anyLevel = progress::questGearFoundAnyLevel(name);
        data.setInt(anyLevel, data.getInt(anyLevel, 0) + 1);
    }
    data.save();
    return awards;
}

bool VictoryMenu::initWith(bool victory, int goldAward, int stars) {
    setName("victorymenu");
    keys_ = engine::EventListenerKeyboard::create();
    // Escape takes the same path as the close button, through the inventory check.
    keys_->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Escape) leave();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys_.get(), this);

    awards_ = generateAwards(stars);
    // Kept whole: handing out empties the list, and the cards still name what was won.
    won_ = awards_;
    // Gear that fits goes into the inventory at once; the rest waits in awards_ for the check on
    // leaving.
    handOut();

    // Every tile's macros are set: a hidden tile names the empty socket, not a picture that does not exist.
    const int shown = std::min(static_cast<int>(won_.size()), std::clamp(stars, 0, 3));
    for (int i = 1; i <= 3; ++i) {
        const std::string k = std::to_string(i);
        const bool visible = i <= shown;
        macros::set("gear" + k, visible ? won_[static_cast<size_t>(i - 1)].name : "empty");
        macros::set("level" + k, visible ? std::to_string(won_[static_cast<size_t>(i - 1)].level) : "0");
        macros::set("gearvisible" + k, visible ? "yes" : "no");
    }
    // The macros must be set before load reads the description and erased after it, so they do not
    // reach descriptions read later.
    load("ini/gamescene", victory ? "victory.xml" : "defeat.xml");
    for (int i = 1; i <= 3; ++i) {
        const std::string k = std::to_string(i);
        macros::erase("gear" + k);
        macros::erase("level" + k);
        macros::erase("gearvisible" + k);
    }

    if (auto* close = dynamic_cast<engine::MenuItem*>(getNodeByPath(this, "menu/close")))
        close->setCallback(engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { leave(); }));
    if (auto* restart = dynamic_cast<engine::MenuItem*>(getNodeByPath(this, "menu/restart")))
        restart->setCallback(engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { replay(); }));
    if (auto* cost = dynamic_cast<engine::Label*>(getNodeByPath(this, "menu/restart/cost")))
        cost->setString(std::to_string(battlescene::runningLevelEntryCost()));
    // stars is not clamped here: a count with no matching "star<n>" child shows no star.
    if (engine::Node* star = getChildByName("star" + std::to_string(stars))) star->setVisible(true);
    if (auto* value = dynamic_cast<engine::Label*>(getNodeByPath(this, "score/value"))) {
        value->setString("0");
        // The gold figure counts up from 0 to goldAward over kCountSeconds.
        ActionText* count = ActionText::create(kCountSeconds, true, static_cast<float>(goldAward));
        count->setStartValue(0);
        value->runAction(count);
    }
    const engine::Size size = getContentSize();
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    // Shrinks the menu to fit the visible area but never enlarges it: a 1200 by 800 menu on a 960
    // by 640 screen gets min(1, 0.8, 0.8) = 0.8. An empty size keeps the scale.
    if (size.width > 0 && size.height > 0)
        setScale(std::min({1.0f, screen.width / size.width, screen.height / size.height}));
    runEvent("run");
    runEvent("stars" + std::to_string(stars));
    return true;
}

void VictoryMenu::handOut() {
    battlescene::GearAwards& inventory = battlescene::gearAwards();
    for (Award& award : awards_) {
        if (award.level <= 0) continue;
        // An award goes in when a slot is free, or when the same gear at the same level is already
        // held so it stacks; one that fits neither keeps its level for leavingCheck.
        if (inventory.freeSlots() > 0 || inventory.holds(award.name, award.level)) {
            inventory.add(award.name, award.level);
            award.level = 0;
        }
    }
    // Placed awards are dropped, so awards_ keeps only what found no room.
    awards_.erase(std::remove_if(awards_.begin(), awards_.end(), [](const Award& a) { return a.level <= 0; }),
                  awards_.end());
}

bool VictoryMenu::leavingCheck() {
    battlescene::GearAwards& inventory = battlescene::gearAwards();
    // An award of the same kind and level as one before it stacks onto that one.
    std::vector<std::pair<std::string, int>> placed;
    // One slot is needed per distinct name and level not already held. Example: power 3, power 3
    // and rate 3 with none held need 2 slots.
    long needSlots = 0;
    for (const Award& a : awards_) {
        const std::pair<std::string, int> key{a.name, a.level};
        if (inventory.holds(a.name, a.level) || std::find(placed.begin(), placed.end(), key) != placed.end()) continue;
        placed.push_back(key);
        ++needSlots;
    }
    // Goes ahead when the free slots suffice. It also goes ahead when the expansion dialog is
    // already open: a second press places what fits and leaves without waiting.
    if (dialogOpen_ || inventory.freeSlots() >= needSlots) {
        handOut();
        return true;
    }
    dialogOpen_ = true;
    // Otherwise asks for an expansion and returns false; the pending action stays until the answer
    // comes.
    inventory.askExpansion(engine::whileAlive(lifeToken().watch(), [this](int answer) {
        dialogOpen_ = false;
        // Answer 1 keeps the player on this screen with the action still pending. Any other answer
        // places what now fits, drops the rest and carries out the action.
        if (answer == 1) return;
        handOut();
        if (!awards_.empty()) engine::infoLog("level end: gear that found no room is lost");
        awards_.clear();
        carryOut();
    }));
    return false;
}

void VictoryMenu::carryOut() {
    // The action is read and cleared first, so a second carryOut does nothing.
    const int action = pendingAction_;
    pendingAction_ = kNone;
    if (action == kLeave) {
        // Without a running battle the menu only removes itself instead of leaving to the map.
        if (!GameLayer::current()) {
            removeFromParent();
            return;
        }
        battlescene::leaveToMap();
    } else if (action == kReplay) {
        battlescene::replayLevel(this);
    }
}

void VictoryMenu::leave() {
    // Set before the check, because a later dialog answer carries out whatever is pending then.
    pendingAction_ = kLeave;
    if (leavingCheck()) carryOut();
}

void VictoryMenu::replay() {
    pendingAction_ = kReplay;
    if (leavingCheck()) carryOut();
}

void VictoryMenu::showAwardInfo(int n) {
    const size_t index = static_cast<size_t>(n - 1);
    // An n outside 1..3 or past the gear won opens the "empty" card; the n >= 1 test keeps n = 0
    // from wrapping index to a huge value.
    const std::string name = n >= 1 && index < won_.size() ? won_[index].name : "empty";
    const std::string path = "ini/unitinfo/levelaward_" + name + ".xml";
    engine::IntrusivePtr<engine::Node> node = xmlLoader::load_node(path);
    auto* layer = dynamic_cast<engine::Layer*>(node.get());
    auto* scene = dynamic_cast<SmartScene*>(engine::Director::getInstance()->getRunningScene());
    if (!layer) {
        engine::log("level end: award card not found [" + path + "]");
        return;
    }
    // The card shows only when the running scene is a SmartScene.
    if (scene) scene->pushLayer(layer, true);
}

MenuCallback VictoryMenu::get_callback_by_description(const std::string& text) {
    // "info1" to "info3" open the award cards; every other description is left to NodeExt.
    for (int n = 1; n <= 3; ++n)
        if (text == "info" + std::to_string(n))
            return engine::whileAlive(lifeToken().watch(), [this, n](engine::Ref*) { showAwardInfo(n); });
    return NodeExt::get_callback_by_description(text);
}
