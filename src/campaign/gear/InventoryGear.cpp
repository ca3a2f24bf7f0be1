/*
 * Owns the player's gear items as reference-counted pointers, keeps them in one string in the
 * store, and runs their timers. load clears the list and parses the "}"-separated records,
 * dropping or clamping what a save may hold out of range. It then schedules a one-second tick and
 * loads the tower equipment. Every change saves the store and tells the listeners, and the tick
 * ends timers whose wall-clock time has passed. Grouping idle free items by kind and level decides
 * both the displayed stacks and the slots used.
 */
#include "campaign/gear/InventoryGear.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string_view>

#include "campaign/gear/GearsBase.h"
#include "campaign/gear/TowerEquipment.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"

namespace {
// Takes over the reference a new item starts with.
InventoryGear::Item adopt(GearItem* item) {
    InventoryGear::Item held(item);
    item->release();
    return held;
}

InventoryGear::Clock& clockSlot() {
    // One clock slot for the whole program, set by setClock; it outlives any inventory instance.
    static InventoryGear::Clock clock;
    return clock;
}
} // namespace

InventoryGear::~InventoryGear() {
    // Unschedules only if load scheduled the tick and the director still exists at teardown.
    if (scheduled_)
        if (engine::Director* director = engine::Director::existing())
            director->getScheduler()->unschedule(kSchedulerKey, this);
}

void InventoryGear::setClock(Clock clock) { clockSlot() = std::move(clock); }

int64_t InventoryGear::now() const {
    if (clockSlot()) return clockSlot()();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void InventoryGear::load() {
    items_.clear();
    UserData& store = UserData::shared();
    const std::string data = store.getString(progress::kInventoryGearData);
    const int64_t clock = now();
    std::set<int> ids;
    size_t at = 0;
    while (at < data.size()) {
        size_t end = data.find('}', at);
        if (end == std::string::npos) end = data.size();
        const std::string_view piece = std::string_view(data).substr(at, end - at);
        at = end + 1;
        // Blank pieces are skipped, such as the empty tail after the last "}".
        if (piece.find_first_not_of(" \t\r\n") == std::string_view::npos) continue;
        Item item = adopt(GearItem::fromRecord(piece));
        if (item->kind() == 0) {
            engine::log("InventoryGear: a record of no gear kind is left out [" + std::string(piece) + "]");
            continue;
        }
        // Of two records with one id, the first is kept.
        if (!ids.insert(item->id).second) {
            engine::log("InventoryGear: a second item with id " + std::to_string(item->id) + " is left out");
            continue;
        }
        // What a save may hold that a running game never writes: levels out of
        // the table, timers started in the future or before 1970, endless timers.
        const unsigned maxLevel = std::max(1u, GearsBase::shared().maxLevel());
        item->level = std::clamp(item->level, 1u, maxLevel);
        if (item->start < 0) item->start = 0;
        if (item->start > clock) item->start = clock;
        item->total = std::clamp<int64_t>(item->total, 1, kLongestTimer);
        item->remaining = std::clamp<int64_t>(item->remaining, 0, item->total);
        items_.push_back(item);
    }
    lastId_ = store.getInt(progress::kInventoryGearLastId, 0);
    // New ids must never meet an old one.
    for (const Item& item : items_) lastId_ = std::max(lastId_, item->id);
    // The stored capacity never counts below the table's base capacity.
    capacity_ = std::max(store.getInt(progress::kInventoryGearCapacity, 0), static_cast<int>(GearsBase::shared().baseCapacity()));

    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    scheduler->schedule([this](float) { updateTimers(); }, this, 1.0f, false, kSchedulerKey);
    scheduled_ = true;
    // Ticking once now ends, during load, the timers that ran out while the game was closed. The
    // equipment loads only after the items it refers to exist.
    updateTimers();
    TowerEquipment::shared().load();
}

void InventoryGear::reload() {
    load();
    notify();
}

void InventoryGear::save() {
    std::string data;
    // Each record is closed by "}", the separator load splits on.
    for (const Item& item : items_) data += item->record() + "}";
    UserData& store = UserData::shared();
    store.setString(progress::kInventoryGearData, data);
    store.setInt(progress::kInventoryGearLastId, lastId_);
    store.setInt(progress::kInventoryGearCapacity, capacity_);
    store.save();
}

GearItem* InventoryGear::addGear(const std::string& name, unsigned level) {
    if (gear::kindIndex(name) == 0 || level < 1) {
        engine::log("InventoryGear: no such gear [" + name + " " + std::to_string(level) + "]");
        return nullptr;
    }
    // Ids count up from the last one handed out, so a removed item's id is not given out again.
    Item item = adopt(GearItem::create(++lastId_, name, level));
    items_.push_back(item);
    save();
    notify();
    return item.get();
}

bool InventoryGear::removeGear(GearItem* item) {
    if (!item || !item->isFree()) return false;
    auto found = std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i->id == item->id; });
    if (found == items_.end()) return false;
    Item keep = *found;  // alive until the listeners have heard
    items_.erase(found);
    save();
    notify();
    return true;
}

GearItem* InventoryGear::findById(int id) const {
    for (const Item& item : items_)
        if (item->id == id) return item.get();
    return nullptr;
}

bool InventoryGear::hasStackable(const std::string& name, unsigned level) const {
    return std::any_of(items_.begin(), items_.end(), [&](const Item& i) {
        return i->isIdle() && i->isFree() && i->name == name && i->level == level;
    });
}

std::vector<InventoryGear::Group> InventoryGear::displayGroups() const {
    std::vector<Group> groups;
    for (const Item& item : items_) {
        if (!item->isFree()) continue;
        // Only neighbours stack: idle free items power 1, power 1, rate 1, power 1 give three
        // groups, with the last power 1 alone.
        if (item->isIdle() && !groups.empty()) {
            GearItem* first = groups.back().front();
            if (first->isIdle() && first->name == item->name && first->level == item->level) {
                groups.back().push_back(item.get());
                continue;
            }
        }
        groups.push_back({item.get()});
    }
    return groups;
}

int InventoryGear::usedSlots() const {
    int used = 0;
    const GearItem* last = nullptr;  // first item of the last group
    for (const Item& item : items_) {
        // A detaching item still has its tower, so it is not free; it is counted here and then
        // skipped below.
        if (item->state == GearItem::kDetaching) ++used;
        if (!item->isFree()) continue;
        // Mirrors displayGroups: last is the first item of the current group, and a busy item
        // starts a group that no idle item can join.
        if (item->isIdle() && last && last->isIdle() && last->name == item->name && last->level == item->level) continue;
        ++used;
        last = item.get();
    }
    return used;
}

void InventoryGear::setCapacity(int capacity) {
    capacity_ = std::max(0, capacity);
    save();
    notify();
}

unsigned InventoryGear::expansionPrice() const {
    return GearsBase::shared().expansionPrice(static_cast<unsigned>(capacity_));
}

GearItem* InventoryGear::upgradePartner(const GearItem* item) const {
    if (!item) return nullptr;
    for (const Item& other : items_)
        if (other.get() != item && other->id != item->id && other->isIdle() && other->isFree() &&
            other->name == item->name && other->level == item->level)
            return other.get();
    return nullptr;
}

bool InventoryGear::upgradeGear(GearItem* item) {
    // The partner is found before the level rises, so it matches the old level.
    GearItem* partner = upgradePartner(item);
    if (!partner) return false;
    startTimer(item, GearItem::kUpgrading);
    item->level += 1;
    // keep holds the partner alive through the erase and the listeners' notify.
    Item keep(partner);
    items_.erase(std::find_if(items_.begin(), items_.end(), [&](const Item& i) { return i.get() == partner; }));
    save();
    notify();
    return true;
}

void InventoryGear::startDetach(GearItem* item) {
    if (!item || item->isFree()) return;
    startTimer(item, GearItem::kDetaching);
    save();
    notify();
}

void InventoryGear::startTimer(GearItem* item, int state) {
    item->state = state;
    // Every timer lasts kWaitSeconds from now, whatever the level.
    item->total = item->remaining = kWaitSeconds;
    item->start = now();
}

void InventoryGear::finishTimer(GearItem* item) {
    if (!item || item->isIdle()) return;
    item->remaining = 0;
    // Listeners hear remaining 0 while the item still shows its running state; then it goes idle.
    item->tellProgress();
    endTimer(item);
    save();
    notify();
}

void InventoryGear::endTimer(GearItem* item) {
    // Only a detachment frees the item from its tower when it ends.
    if (item->state == GearItem::kDetaching) item->tower.clear();
    item->total = 0;
    item->state = GearItem::kIdle;
    item->start = 0;
}

bool InventoryGear::updateTimer(GearItem* item, int64_t clock) {
    if (item->isIdle()) return false;
    // A running item without a start time starts now.
    if (item->start == 0) item->start = clock;
    // Elapsed time never goes negative when the clock stands before the start. With total 1, start
    // 100 and clock 101, remaining is 0 and the timer ends.
    const int64_t elapsed = std::max<int64_t>(0, clock - item->start);
    item->remaining = std::max<int64_t>(0, item->total - elapsed);
    item->tellProgress();
    if (item->remaining > 0) return false;
    endTimer(item);
    return true;
}

void InventoryGear::updateTimers() {
    const int64_t clock = now();
    bool ended = false;
    // A listener may change the list: walk a copy of the references.
    for (size_t i = 0; i < items_.size(); ++i) {
        Item item = items_[i];
        ended = updateTimer(item.get(), clock) || ended;
    }
    // The store is written only when some timer ended, so the progress of the other timers is not
    // saved each second.
    if (!ended) return;
    notify();
    save();
}
