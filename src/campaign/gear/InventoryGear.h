#pragma once
// The gear the player owns, in the order it was won, and the inventory's
// size. Kept in the store ("InventoryGear_data", "_lastid", "_capacity") and
// saved after every change. A one-second timer (wall clock, so it runs on
// while the game is closed) ends upgrades and detachments.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "campaign/gear/GearItem.h"
#include "engine/IntrusivePtr.h"
#include "engine/Singlton.h"
#include "ml/resources/ListenerList.h"

class InventoryGear : public engine::Singlton<InventoryGear> {
public:
    using Item = engine::IntrusivePtr<GearItem>;
    using Group = std::vector<GearItem*>;
    // Told whenever the items or the capacity change.
    using Listener = ListenerList<>::Listener;
    using Clock = std::function<int64_t()>;

    // Every upgrade and every detachment waits this long.
    static constexpr int64_t kWaitSeconds = 1;
    // A timer read from a save never runs longer than this.
    static constexpr int64_t kLongestTimer = 24 * 60 * 60;
    static constexpr const char* kSchedulerKey = "InventoryGear";

    ~InventoryGear();

    // Reads the items, last id and capacity from the store, starts the timer
    // and loads the tower equipment.
    void load();
    // Writes the three keys and saves the store.
    void save();
    // Forgets every item and reads the (emptied) store again (the reset of all progress).
    void reload();

    GearItem* addGear(const std::string& name, unsigned level);
    // Not while the item is attached; false when nothing was removed.
    bool removeGear(GearItem* item);
    GearItem* findById(int id) const;
    const std::vector<Item>& items() const { return items_; }

    // An idle, free item of that kind and level: a new one stacks onto it.
    bool hasStackable(const std::string& name, unsigned level) const;
    // Groups shown plus items detaching.
    int usedSlots() const;
    int freeSlots() const { return capacity_ - usedSlots(); }
    // Whether an item of that kind and level could be added now.
    bool fits(const std::string& name, unsigned level) const { return hasStackable(name, level) || freeSlots() > 0; }
    int capacity() const { return capacity_; }
    void setCapacity(int capacity);
    // The price of raising the capacity once, from the gear table.
    unsigned expansionPrice() const;
    // The free items as stacks: idle items of one kind and level next to each
    // other share a group; a busy item has its own.
    std::vector<Group> displayGroups() const;

    // Merges a partner (idle, free, same kind and level) into the item, which
    // goes up a level and waits; false when there is no partner.
    bool upgradeGear(GearItem* item);
    // The partner upgradeGear would take, or null.
    GearItem* upgradePartner(const GearItem* item) const;
    // An attached item starts leaving its tower.
    void startDetach(GearItem* item);
    // Ends a running timer now (the player paid to hurry it).
    void finishTimer(GearItem* item);

    // The one-second step: works out every running timer from the clock.
    void updateTimers();

    void addListener(int id, Listener listener) { listeners_.add(id, std::move(listener)); }
    void removeListener(int id) { listeners_.remove(id); }
    void notify() { listeners_.fire(); }

    // Seconds since 1970 (the system clock unless a test sets another).
    int64_t now() const;
    static void setClock(Clock clock);

private:
    friend class engine::Singlton<InventoryGear>;
    InventoryGear() = default;
    void onCreated() { load(); }
    void startTimer(GearItem* item, int state);
    // Returns true when the item's timer ended.
    bool updateTimer(GearItem* item, int64_t now);
    void endTimer(GearItem* item);

    std::vector<Item> items_;
    int lastId_ = 0;
    int capacity_ = 0;
    ListenerList<> listeners_;
    bool scheduled_ = false;
};
