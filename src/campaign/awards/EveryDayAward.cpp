/*
 * Offers one daily award on a layer and records when it was taken. create asks dueAward which
 * award is due, using today's day number and the stored last day and number, and builds the layer
 * only when one is due. claim then gives the award, asking for inventory room when gear does not
 * fit. finish stores the day and number and closes the layer, so create returns null until the
 * next day.
 */
#include "campaign/awards/EveryDayAward.h"

#include <ctime>

#include "battle/economy/ScoreCounter.h"
#include "campaign/awards/InventoryRoom.h"
#include "campaign/gear/InventoryGear.h"
#include "engine/ActionsEase.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Log.h"
#include "ml/resources/Language.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "ml/widgets/Text.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NodePath.h"
#include "ml/xml/Values.h"

namespace {
EveryDayAward::Clock& dayClock() {
    // Function-local, so the clock set by setClock lives for the whole program; while it is empty,
    // today uses the system time.
    static EveryDayAward::Clock value;
    return value;
}
constexpr int kRaisedZ = 999;
}

EveryDayAward::Award EveryDayAward::award(int n) {
    switch (n) {
    case 1: return {"power", 4};
    case 2: return {"radius", 5};
    case 3: return {"rate", 6};
    case 4: return {"crit", 7};
    case 5: return {"critvalue", 8};
    // Any other number, the sixth included, gives no gear; claim pays the sixth in crystals.
    default: return {};
    }
}

int EveryDayAward::dueAward(int64_t today, int64_t lastDay, int lastNumber) {
    // A day of 0 (never taken) counts as one day later; with lastNumber 0 that yields award 1.
    const int64_t days = lastDay == 0 ? 1 : today - lastDay;
    if (days == 0) return 0;
    // A clock set back is no reason to give the award again and again: it restarts the row like a missed day.
    if (days == 1) return ((lastNumber % kAwards) + kAwards) % kAwards + 1;
    return 1;
}

int64_t EveryDayAward::today() {
    const int64_t seconds = dayClock() ? dayClock()() : static_cast<int64_t>(std::time(nullptr));
    // Whole days since 1970, so the day changes at UTC midnight.
    return seconds / 86400;
}

void EveryDayAward::setClock(Clock value) { dayClock() = std::move(value); }

EveryDayAward* EveryDayAward::create() {
    UserData& store = UserData::shared();
    const int n = dueAward(today(), store.getInt(progress::kDailyAwardDay, 0), store.getInt(progress::kDailyAwardNumber, 0));
    if (n == 0) return nullptr;
    auto* layer = new EveryDayAward();
    if (!layer->initWith(n)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool EveryDayAward::initWith(int number) {
    if (!LayerExt::init()) return false;
    number_ = number;
    if (!descriptionExists(kLayout)) {
        engine::log(std::string("daily award: layout not found [") + kLayout + "]");
        return false;
    }
    load(kLayout);
    showAward();
    return true;
}

void EveryDayAward::showAward() {
    const ParamCollection& params = getParamCollection();
    const std::string n = std::to_string(number_);
    if (engine::Node* item = getNodeByPath(this, "menuitems/" + n)) {
        auto found = params.find("award_pos");
        // Without award_pos the item moves to where it already is, so only the scaling shows.
        const engine::Vec2 target = found != params.end() ? xmlvalues::toPoint(found->second) : item->getPosition();
        item->runAction(engine::EaseInOut::create(engine::EaseBackInOut::create(engine::MoveTo::create(2, target)), 2));
        item->runAction(engine::Sequence::create(
            engine::DelayTime::create(2),
            engine::EaseInOut::create(engine::ScaleTo::create(1, 1.5f), 2),
            engine::EaseInOut::create(engine::ScaleTo::create(1, 1), 2)));
        // Raised so the awarded item draws above the others while it moves.
        item->setLocalZOrder(kRaisedZ);
    }
    if (auto* caption = dynamic_cast<Text*>(getNodeByPath(this, "award_caption"))) {
        auto found = params.find("award_caption_" + n);
        if (found != params.end()) caption->setString(Language::shared().string(found->second));
    }
}

bool EveryDayAward::giveIfItFits() {
    const Award given = award(number_);
    if (given.gear.empty()) return true;
    InventoryGear& inventory = InventoryGear::shared();
    // The gear fits when a stack of that gear and level exists or a slot is free.
    if (!inventory.hasStackable(given.gear, given.level) && inventory.usedSlots() >= inventory.capacity()) return false;
    inventory.addGear(given.gear, given.level);
    return true;
}

void EveryDayAward::claim() {
    // A second tap after the award was given does nothing.
    if (finished_) return;
    UserData::SaveTogether together;  // the award and the day it was taken on reach the disk together
    if (number_ == kAwards) {
        ScoreCounter::shared().add(ScoreCounter::kCampaign, kCrystals, true);
        finish();
        return;
    }
    if (giveIfItFits()) {
        finish();
        return;
    }
    awards::askForRoom(engine::whileAlive(lifeToken().watch(), [this](bool ok) {
        // The award may have been finished while the dialog was open.
        if (finished_) return;
        if (!ok) {
            finish();  // given up for today
            return;
        }
        // OK enlarges the inventory right after telling us: look again on the next frame.
        runAction(engine::CallFunc::create([this] {
            if (finished_) return;
            // The save group in claim has ended by the time this runs, so this call opens its own.
            UserData::SaveTogether together;
            if (giveIfItFits()) finish();
            // Still full: the layer stays, the player may try again.
        }));
    }));
}

void EveryDayAward::finish() {
    finished_ = true;
    UserData& store = UserData::shared();
    // Storing today's number makes dueAward return 0 until the day changes.
    store.setInt(progress::kDailyAwardDay, static_cast<int>(today()));
    store.setInt(progress::kDailyAwardNumber, number_);
    store.save();
    disappearance(false);
}

MenuCallback EveryDayAward::get_callback_by_description(const std::string& text) {
    if (text == "get") return engine::whileAlive(lifeToken().watch(), [this](engine::Ref*) { claim(); });
    return LayerExt::get_callback_by_description(text);
}
