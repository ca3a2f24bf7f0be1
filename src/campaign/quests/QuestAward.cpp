/*
 * Reads award amounts from their elements and pays them into ScoreCounter or, for gear, into
 * InventoryGear. Amounts go through the macro parser before they become numbers. amount and
 * currency choose what a window shows from the first non-zero of crystal, gold and silver. The
 * gear award overrides loading, the room check and paying, and its base amounts stay at zero.
 */
#include "campaign/quests/QuestAward.h"

#include <algorithm>

#include "battle/economy/ScoreCounter.h"
#include "campaign/awards/InventoryRoom.h"
#include "campaign/gear/InventoryGear.h"
#include "engine/Log.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NumberAttributes.h"

namespace {
// No single award pays more than this (a typo of a few digits stays a big award, not an overflow).
constexpr int kMaxAmount = 100000000;

int amountOf(const pugi::xml_node& element, const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    // A missing attribute is 0, with no warning.
    if (!attribute) return 0;
    const std::string text = xmlLoader::macros::parse(attribute.as_string());
    const int value = xmlnumbers::integerText(text, 0, std::string("award ") + name, element);
    // Negative values become 0. Doubled at load, the largest amount, 200000000, still fits an int.
    return std::clamp(value, 0, kMaxAmount);
}
}

QuestAward* QuestAward::create() {
    auto* award = new QuestAward();
    award->autorelease();
    return award;
}

void QuestAward::load(const pugi::xml_node& element) {
    crystal_ = amountOf(element, "crystal");
    gold_ = amountOf(element, "gold");
    silver_ = amountOf(element, "silver");
    // Applied when the element is read, so calling setDoubling afterwards leaves amounts already
    // read as they are.
    if (doubling_) {
        crystal_ *= 2;
        gold_ *= 2;
        silver_ *= 2;
    }
}

bool QuestAward::give() {
    ScoreCounter& counter = ScoreCounter::shared();
    // crystal pays into kCampaign, silver into kGold and gold into kPersistentGold; zero amounts
    // are not added.
    if (crystal_ != 0) counter.add(ScoreCounter::kCampaign, crystal_, true);
    if (silver_ != 0) counter.add(ScoreCounter::kGold, silver_, true);
    if (gold_ != 0) counter.add(ScoreCounter::kPersistentGold, gold_, true);
    return true;
}

int QuestAward::amount() const {
    // For example, with 10 crystals and 5 gold the award shows 10, in kCampaign.
    if (crystal_ != 0) return crystal_;
    if (gold_ != 0) return gold_;
    return silver_;
}

int QuestAward::currency() const {
    if (crystal_ != 0) return ScoreCounter::kCampaign;
    if (gold_ != 0) return ScoreCounter::kPersistentGold;
    return ScoreCounter::kGold;
}

QuestAwardGear* QuestAwardGear::create() {
    auto* award = new QuestAwardGear();
    award->autorelease();
    return award;
}

void QuestAwardGear::load(const pugi::xml_node& element) {
    name_ = element.attribute("name").as_string();
    // The level is bounded to 0..99 with default 0, and the count to 0..1000 with default 1.
    level_ = static_cast<unsigned>(xmlnumbers::bounded(element, "level", 0, 0, 99));
    count_ = xmlnumbers::bounded(element, "count", 1, 0, 1000);
}

bool QuestAwardGear::canGive() const {
    const InventoryGear& inventory = InventoryGear::shared();
    // An existing stack of the same name and level takes the item even when every slot is used.
    return inventory.hasStackable(name_, level_) || inventory.usedSlots() < inventory.capacity();
}

bool QuestAwardGear::give() {
    if (!canGive()) {
        awards::askForRoom();
        return false;
    }
    // One item whatever the count says: the count is what the window shows.
    return InventoryGear::shared().addGear(name_, level_) != nullptr;
}
