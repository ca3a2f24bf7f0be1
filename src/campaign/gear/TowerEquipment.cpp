/*
 * Keeps, for each tower type, the gear items attached to it, restores that map from the store
 * against the inventory, writes it back, and turns attached levels into the battle's stat factors.
 * load rebuilds towers_ from each tower's comma-separated id string and frees any item whose own
 * tower field no list confirms; attach and drop change the map and save it at once. Every item
 * held in towers_ carries a progress listener under kProgressListener, which forget and drop
 * remove again. load needs the inventory loaded first, because ids are looked up there.
 */
#include "campaign/gear/TowerEquipment.h"

#include <algorithm>
#include <set>

#include "battle/economy/mlTowersInfo.h"
#include "campaign/gear/GearsBase.h"
#include "campaign/gear/InventoryGear.h"
#include "engine/Log.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "ml/text/NumberText.h"

// The listeners capture this, so they are removed before the equipment goes away.
TowerEquipment::~TowerEquipment() { forget(); }

// Each listener is removed before the lists are cleared, so no item keeps calling back into this
// map.
void TowerEquipment::forget() {
    for (auto& [tower, items] : towers_)
        for (auto& item : items) item->removeProgressListener(kProgressListener);
    towers_.clear();
}

void TowerEquipment::listenTo(GearItem* item) {
    item->addProgressListener(kProgressListener, [this](GearItem* changed) {
        // A detaching item stays attached through its timer and leaves only when remaining reaches
        // 0 or below.
        if (changed->state == GearItem::kDetaching && changed->remaining <= 0) drop(changed);
    });
}

void TowerEquipment::load() {
    // Clearing first keeps a second load from doubling listeners or keeping stale entries.
    forget();
    InventoryGear& inventory = InventoryGear::shared();
    UserData& store = UserData::shared();
    // Ids already placed: an id listed twice, or under two towers, is taken only the first time.
    std::set<int> taken;
    for (const std::string& tower : mlTowersInfo::shared().towerNames()) {
        const std::string ids = store.getString(progress::attachedGears(tower));
        size_t at = 0;
        // An empty string gives no pieces; "at <= size" lets a trailing comma yield a last empty
        // piece. Example "4,7": piece "4", at=2; no comma gives comma=3, piece "7", at=4, and the
        // loop ends.
        while (at <= ids.size() && !ids.empty()) {
            size_t comma = ids.find(',', at);
            if (comma == std::string::npos) comma = ids.size();
            const std::string piece = ids.substr(at, comma - at);
            at = comma + 1;
            const numbertext::Reading<int> id = numbertext::integer(piece);
            // Blank pieces and pieces whose reading is not clean are skipped.
            if (piece.find_first_not_of(" ") == std::string::npos || !id.clean) continue;
            GearItem* item = inventory.findById(id.value);
            // An item belongs to one tower, the one its own record names (a
            // detachment that ended while the game was closed has freed it
            // already), and a tower has one item of a kind.
            if (!item || item->tower != tower || hasKind(tower, item->name) || !taken.insert(item->id).second) continue;
            towers_[tower].push_back(engine::IntrusivePtr<GearItem>(item));
            listenTo(item);
        }
    }
    // An item that names a tower no list holds is free again: nothing is lost in between.
    for (const auto& item : inventory.items()) {
        // Free items and items placed above are left alone; the rest name a tower whose list lacks
        // them.
        if (item->isFree() || taken.count(item->id)) continue;
        engine::log("TowerEquipment: item " + std::to_string(item->id) + " named tower [" + item->tower +
                    "] that does not hold it; it is free again");
        item->tower.clear();
        // A running detachment of such an item is reset to an idle item with no time left.
        if (item->state == GearItem::kDetaching) {
            item->state = GearItem::kIdle;
            item->total = 1;
            item->remaining = item->start = 0;
        }
    }
}

void TowerEquipment::save() {
    UserData& store = UserData::shared();
    for (const std::string& tower : mlTowersInfo::shared().towerNames()) {
        std::string ids;
        auto found = towers_.find(tower);
        if (found != towers_.end())
            for (const auto& item : found->second) ids += (ids.empty() ? "" : ",") + std::to_string(item->id);
        store.setString(progress::attachedGears(tower), ids);
    }
    store.save();
}

bool TowerEquipment::attach(const std::string& tower, GearItem* item) {
    // Refused for a null item, an empty tower name, an item already on a tower, a busy item, or a
    // tower that has that kind; nothing changes on false.
    if (!item || tower.empty() || !item->isFree() || !item->isIdle() || hasKind(tower, item->name)) return false;
    towers_[tower].push_back(engine::IntrusivePtr<GearItem>(item));
    item->tower = tower;
    listenTo(item);
    // The equipment's lists and the inventory are both saved, then the inventory's listeners are
    // notified.
    save();
    InventoryGear& inventory = InventoryGear::shared();
    inventory.save();
    inventory.notify();
    return true;
}

void TowerEquipment::drop(GearItem* item) {
    for (auto& [tower, items] : towers_) {
        auto found = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.get() == item; });
        if (found == items.end()) continue;
        // This extra reference keeps the item alive after the erase releases the list's one, while
        // its listener is still being removed.
        engine::IntrusivePtr<GearItem> keep = *found;
        items.erase(found);
        item->removeProgressListener(kProgressListener);
        save();
        // An item sits in at most one list, so the search stops at the first match.
        return;
    }
}

bool TowerEquipment::hasKind(const std::string& tower, const std::string& kind) const {
    auto found = towers_.find(tower);
    if (found == towers_.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(), [&](const auto& i) { return i->name == kind; });
}

unsigned TowerEquipment::attachedLevel(const std::string& tower, const std::string& kind) const {
    auto found = towers_.find(tower);
    if (found == towers_.end()) return 0;
    for (const auto& item : found->second)
        if (item->name == kind) return item->level;
    return 0;
}

float TowerEquipment::statFactor(const std::string& tower, const std::string& kind) const {
    const GearsBase& table = GearsBase::shared();
    const unsigned level = attachedLevel(tower, kind);
    // With no item of that kind attached, the level is 0 and only the base factor counts; power is
    // looked up only for levels above 0.
    return table.baseFactor(kind) + (level > 0 ? table.power(kind, level) : 0.0f);
}

std::vector<GearItem*> TowerEquipment::attached(const std::string& tower) const {
    std::vector<GearItem*> out;
    auto found = towers_.find(tower);
    if (found != towers_.end())
        for (const auto& item : found->second) out.push_back(item.get());
    return out;
}

// The unit name is used as the tower key, so a unit with no attached gear gets the base factors of
// all five kinds.
battle::GearFactors TowerEquipment::factors(const std::string& unitName) const {
    battle::GearFactors out;
    out.damage = statFactor(unitName, "power");
    out.radius = statFactor(unitName, "radius");
    out.speed = statFactor(unitName, "rate");
    out.critAdd = statFactor(unitName, "crit");
    out.critValue = statFactor(unitName, "critvalue");
    return out;
}
