/*
 * Runs the build menu of a tower place. init loads the description and adds one slot per buildable
 * tower around the ring. It then sorts the menu's items into confirm buttons and into affordable
 * and "_un" variants keyed by tower, and turns towers at upgrade level 0 into locked items. open
 * writes the prices and follows the money, so reevaluate shows whichever variant the gold allows.
 * choose marks a tower, puts the matching confirm button in its place and shows its description
 * and range; confirm then builds it and closes the menu. block keeps open and close from cutting
 * into the menu's animation.
 */
#include "battlescene/menus/MenuCreateTower.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle/board/GameBoard.h"
#include "battle/board/GameReports.h"
#include "battle/economy/mlTowersInfo.h"
#include "battlescene/GameLayer.h"
#include "battlescene/menus/MenuParts.h"
#include "battlescene/map/RangeCircle.h"
#include "engine/Action.h"
#include "engine/Log.h"
#include "ml/store/UserData.h"
#include "ml/text/NumberText.h"
#include "ml/widgets/mlMenuItem.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/Values.h"

namespace {
// The suffix is three characters long, and the code strips it with a fixed 3.
constexpr const char* kUnaffordable = "_un";
constexpr const char* kBlockKey = "unblock";

// The ring's slots sit behind the confirm buttons.
constexpr int kSlotZ = -1;

// Returns 0 for a missing action or one without a duration, which leaves the menu unblocked.
float actionDuration(engine::Action* action) {
    auto* timed = dynamic_cast<engine::FiniteTimeAction*>(action);
    return timed ? timed->getDuration() : 0;
}
}

MenuCreateTower* MenuCreateTower::create() { return finishCreate(new MenuCreateTower()); }

// Removes the money subscription that open keys by the same id, in case the menu goes away while
// it is still open.
MenuCreateTower::~MenuCreateTower() { battlescene::unsubscribeMoney(static_cast<int>(getUniqueId())); }

bool MenuCreateTower::init() {
    if (!Node::init()) return false;
    load("ini/gamescene", "menucreatetower.xml");
    engine::Node* content = getChildByName("content");
    menu_ = content ? content->getChildByName("menu") : nullptr;
    // This runs before the scan of the menu's children, so the slots made from the templates get
    // their callbacks and land in the variant maps.
    addTowerSlots(content);
    if (menu_) {
        for (const auto& child : menu_->getChildren()) {
            auto* item = dynamic_cast<engine::MenuItem*>(child.get());
            if (!item) continue;
            const std::string name = item->getName();
            if (name == "confirm") {
                confirm_ = item;
                item->setVisible(false);
                item->setCallback([this](engine::Ref*) { confirm(true); });
            } else if (name == "confirm_un") {
                confirmUn_ = item;
                item->setVisible(false);
                item->setCallback([this](engine::Ref*) { confirm(false); });
            } else if (name.size() > 3 && name.ends_with(kUnaffordable)) {
                // A name such as "x_un" is filed under "x". The size test stops a bare "_un" from
                // becoming an empty key.
                unaffordable_[name.substr(0, name.size() - 3)] = item;
                item->setCallback([this, item](engine::Ref*) { choose(item, false); });
            } else {
                affordable_[name] = item;
                item->setCallback([this, item](engine::Ref*) { choose(item, true); });
            }
        }
    }
    // Not yet unlocked in the campaign: shown with a lock and no price whatever the gold,
    // and a tap only closes the menu.
    const auto& params = getParamCollection();
    auto lock = params.find("image_lock");
    for (auto& [tower, item] : affordable_) {
        // Only towers with a non-zero upgrade level stay selectable. Towers at level 0 lose the
        // choose callback on both variants, so choose is never reached for them.
        if (UserData::shared().getTowerUpgradeLevel(tower) != 0) continue;
        locked_.insert(tower);
        for (engine::MenuItem* variant : {item.get(), this->item(tower, false)}) {
            if (!variant) continue;
            variant->setCallback([this](engine::Ref*) {
                // The place goes with the menu, so the next tap on it opens the menu again.
                if (GameLayer* layer = GameLayer::current()) layer->clearSelectedPlace();
                close();
            });
            // The lock image replaces both images only on mlMenuItem variants, and only when the
            // description has an image_lock parameter.
            variant->setColor(engine::Color3B::white());
            if (auto* ml = dynamic_cast<mlMenuItem*>(variant); ml && lock != params.end()) {
                ml->setImageNormal(lock->second);
                ml->setImageSelected(lock->second);
            }
        }
    }
    desc_ = battlescene::findDescendant(this, "desc");
    // The appearance animation's length also serves as the block time that close uses.
    appearanceDuration_ = actionDuration(getAction("appearance"));
    // Hidden until open, matching hidden_ starting true.
    setVisible(false);
    return true;
}

std::vector<std::string> MenuCreateTower::ringTowers() {
    std::vector<std::string> towers;
    // Names that the table has no entry for are skipped.
    const mlTowersInfo& table = mlTowersInfo::shared();
    for (const std::string& name : table.towerNames())
        if (const mlTowersInfo::Tower* tower = table.tower(name); tower && tower->availableForBuild) towers.push_back(name);
    return towers;
}

void MenuCreateTower::addTowerSlots(engine::Node* content) {
    const std::vector<std::string> towers = ringTowers();
    if (!menu_ || towers.empty()) return;
    const auto& params = getParamCollection();
    auto param = [&](const char* name) {
        auto it = params.find(name);
        return it == params.end() ? std::string() : it->second;
    };
    auto number = [&](const char* name, float fallback) {
        const std::string text = param(name);
        return text.empty() ? fallback : numbertext::decimal(text).value;
    };
    const std::string templates[2] = {param("slot_template"), param("slot_template_un")};
    const float count = static_cast<float>(towers.size());
    // At least 1, because the ring's scale divides by it.
    const float baseRadius = std::max(1.0f, number("slot_radius", 92));
    // More towers widen the ring so neighbours keep their spacing.
    const float radius = std::max(baseRadius, number("slot_spacing", 72) * count / (2 * std::numbers::pi_v<float>));
    const engine::Vec2 priceOffset = xmlvalues::toPoint(param("price_offset"));
    // With the defaults 92 and 72, 8 towers give 72·8/2π ≈ 91.7, so 92 stays and the ring is
    // untouched. 10 towers give ≈ 114.6, and the ring scales by about 1.25. The ring only grows,
    // never shrinks.
    if (engine::Node* ring = content ? content->getChildByName("ring") : nullptr; ring && radius > baseRadius)
        ring->setScale(radius / baseRadius);
    for (size_t i = 0; i < towers.size(); ++i) {
        // Clockwise from the top, the first slot just left of it.
        const float degrees = 90 + 180 / count - static_cast<float>(i) * 360 / count;
        // With 4 towers the angles are 135, 45, -45 and -135 degrees: upper-left first, each step
        // 90 degrees clockwise.
        const float radians = degrees * std::numbers::pi_v<float> / 180;
        const engine::Vec2 direction(std::cos(radians), std::sin(radians));
        // Each tower gets one item per non-empty template, so the affordable and "_un" variants
        // sit on the same spot.
        for (const std::string& path : templates) {
            if (path.empty()) continue;
            // The macro is set only for this load, so the template can name its tower. It is
            // erased so it does not leak into later loads.
            xmlLoader::macros::set("slot_tower", towers[i]);
            engine::IntrusivePtr<engine::Node> node = xmlLoader::load_node(path);
            xmlLoader::macros::erase("slot_tower");
            auto* item = dynamic_cast<engine::MenuItem*>(node.get());
            if (!item) {
                engine::log("build menu: no slot for [" + towers[i] + "] from [" + path + "]");
                continue;
            }
            item->setPosition(direction * radius);
            // The price on the outer side, clear of the icons beside it.
            const engine::Size size = item->getContentSize();
            // x follows the direction and y only its sign, so slots in the lower half put the
            // price below. Offset (10, 20) at direction (0.7, -0.7) moves the price 7 right and 20
            // down from the item's centre.
            const engine::Vec2 price = engine::Vec2(size.width / 2, size.height / 2) +
                                       engine::Vec2(direction.x * priceOffset.x, direction.y >= 0 ? priceOffset.y : -priceOffset.y);
            for (const char* part : {"plate", "cost"})
                if (engine::Node* child = item->getChildByName(part)) child->setPosition(price);
            menu_->addChild(item, kSlotZ);
        }
    }
}

engine::MenuItem* MenuCreateTower::item(const std::string& towerName, bool affordable) const {
    const auto& items = affordable ? affordable_ : unaffordable_;
    auto it = items.find(towerName);
    return it != items.end() ? it->second.get() : nullptr;
}

void MenuCreateTower::block() {
    // Without an appearance animation, nothing blocks.
    if (appearanceDuration_ <= 0) return;
    blocked_ = true;
    // The key lets close cancel a pending unblock.
    scheduleOnce([this](float) { blocked_ = false; }, appearanceDuration_, kBlockKey);
}

void MenuCreateTower::open() {
    // Returning while blocked drops a tap that comes during the closing animation.
    if (!hidden_ || blocked_) return;
    block();
    hidden_ = false;
    setVisible(true);
    clearChoice();
    runEvent("appearance");
    // Keyed by the node's id. Every money change reevaluates the items while the menu is open.
    battlescene::subscribeMoney(static_cast<int>(getUniqueId()), [this] { reevaluate(); });
    for (auto* items : {&affordable_, &unaffordable_}) {
        for (auto& [tower, item] : *items) {
            // Prices are written to both variants on every open.
            const std::string text = battlescene::costText(towerCost(tower));
            battlescene::setLabelText(item.get(), "cost", text);
        }
    }
    reevaluate();
    scheduleUpdate();
}

void MenuCreateTower::close(bool force) {
    if (hidden_ || (blocked_ && !force)) return;
    // A pending unblock is cancelled and a new block covers the disappearance, so even a forced
    // close starts a fresh wait before open works again.
    unschedule(kBlockKey);
    blocked_ = false;
    block();
    hidden_ = true;
    clearChoice();
    // Without a disappearance event, the menu is hidden at once.
    if (!runEvent("disappearance")) setVisible(false);
    battlescene::hideRangeCircle();
    battlescene::unsubscribeMoney(static_cast<int>(getUniqueId()));
    unscheduleUpdate();
}

int MenuCreateTower::towerCost(const std::string& towerName) const {
    const mlTowersInfo::Tower* tower = mlTowersInfo::shared().tower(towerName);
    if (!tower) return 0;
    // An unknown tower costs 0. Otherwise the first cost is the build price, and a tower without
    // costs gets kUnreachableCost.
    return tower->costs.empty() ? mlTowersInfo::kUnreachableCost : tower->costs.front();
}

void MenuCreateTower::reevaluate() {
    const int available = battlescene::money();
    // An excluded tower counts as unavailable whatever the gold.
    auto isAvailable = [&](const std::string& tower) { return available >= towerCost(tower) && !isExcluded(tower); };
    // A price only where it can be paid for: not on a locked tower nor on one the level does not offer.
    auto showPrice = [&](engine::MenuItem* item, const std::string& tower) {
        const bool shown = !locked_.contains(tower) && !isExcluded(tower);
        for (const char* part : {"plate", "cost"})
            if (engine::Node* node = item->getChildByName(part)) node->setVisible(shown);
    };
    for (auto& [tower, item] : affordable_) {
        // The two variants are complementary: a tower with both shows exactly one, the affordable
        // one only while it can be paid for.
        item->setVisible(isAvailable(tower));
        showPrice(item.get(), tower);
    }
    for (auto& [tower, item] : unaffordable_) {
        item->setVisible(!isAvailable(tower));
        showPrice(item.get(), tower);
        // Held back by the level: a lock says so (a tower still locked by the campaign is its lock already).
        if (engine::Node* lock = item->getChildByName("lock")) lock->setVisible(isExcluded(tower) && !locked_.contains(tower));
    }
    // Gold that arrives after an unaffordable choice swaps the "_un" confirm button for the
    // affordable one at the same spot.
    if (confirmUn_ && confirmUn_->isVisible() && !chosenTower_.empty() && isAvailable(chosenTower_)) {
        confirmUn_->setVisible(false);
        if (confirm_) {
            confirm_->setPosition(confirmUn_->getPosition());
            confirm_->setVisible(true);
        }
    }
}

void MenuCreateTower::showIcon(const std::string& towerName, bool shown) {
    for (engine::MenuItem* variant : {item(towerName, true), item(towerName, false)})
        battlescene::showItemPicture(variant, shown);
}

void MenuCreateTower::clearChoice() {
    if (confirm_) confirm_->setVisible(false);
    if (confirmUn_) confirmUn_->setVisible(false);
    // The chosen item and the icons of both variants come back before the fields are reset.
    if (chosenItem_) chosenItem_->setVisible(true);
    if (!chosenTower_.empty()) showIcon(chosenTower_, true);
    chosenItem_ = nullptr;
    chosenTower_.clear();
    // The availability decides which variant shows again.
    if (!hidden_) reevaluate();
}

void MenuCreateTower::choose(engine::MenuItem* item, bool affordable) {
    if (hidden_) return;
    clearChoice();
    chosenItem_ = item;
    // The tower name is the item's name, with "_un" stripped from an unaffordable variant.
    chosenTower_ = item->getName();
    if (!affordable && chosenTower_.ends_with(kUnaffordable)) chosenTower_.resize(chosenTower_.size() - 3);
    // A tower the level does not offer shows its card but nothing to confirm.
    engine::MenuItem* button = isExcluded(chosenTower_) ? nullptr : affordable ? confirm_.get() : confirmUn_.get();
    if (button) {
        // The tick takes the icon's place; the price stays beside it.
        button->setPosition(item->getPosition());
        button->setVisible(true);
        showIcon(chosenTower_, false);
    }
    runEvent("onclick");
    // A per-tower event follows the general one: choosing tower "x" runs "onclickby_x".
    runEvent("onclickby_" + chosenTower_);
    battlescene::fillTowerDescription(desc_.get(), chosenTower_, 1);
    // Why nothing can be confirmed: the level does not offer the tower.
    if (engine::Node* why = desc_ ? desc_->getChildByName("why") : nullptr) why->setVisible(isExcluded(chosenTower_));
    // The circle shows the level-1 range at the position given to setPlacePosition.
    battlescene::showRangeCircle(placePosition_, battlescene::towerRange(chosenTower_, 1));
    // A description without any confirm button builds on the first tap.
    if (!confirm_ && !confirmUn_) confirm(affordable);
}

void MenuCreateTower::confirm(bool affordable) {
    if (hidden_) return;
    if (affordable) {
        // Copied because clearChoice empties chosenTower_.
        const std::string tower = chosenTower_;
        clearChoice();
        runEvent("onconfirm");
        if (GameLayer* layer = GameLayer::current()) layer->board().buildTower(tower);
        close();
    } else {
        // Confirming an unaffordable choice only sends a tutorial event; the menu stays open.
        battle::gameReports().tutorialEvent("level_haventgear_build");
    }
}

void MenuCreateTower::excludeTower(const std::string& towerName) {
    // A tower excluded twice is stored twice; unexcludeTower removes every copy.
    excluded_.push_back(towerName);
    reevaluate();
}

void MenuCreateTower::unexcludeTower(const std::string& towerName) {
    std::erase(excluded_, towerName);
    reevaluate();
}

bool MenuCreateTower::isExcluded(const std::string& towerName) const {
    return std::find(excluded_.begin(), excluded_.end(), towerName) != excluded_.end();
}

void MenuCreateTower::update(float) {
    // Runs each frame between open and close, placing the description from the menu's world x.
    battlescene::faceScreenCentre(desc_.get(), convertToWorldSpace(engine::Vec2()).x, descOffset_);
}
