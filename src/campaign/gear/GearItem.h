#pragma once
// One gear item: a kind ("power", "rate", "radius", "crit", "critvalue") at a
// level, free or attached to a tower type, idle or running a timer (an
// upgrade or a detachment) counted in wall-clock seconds.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Ref.h"
#include "ml/resources/ListenerList.h"

namespace gear {

// The five kinds in index order (index 1..5; 0 is no kind).
constexpr int kKindCount = 5;
const char* const* kindNames();
// 1..5, or 0 for a name that is no kind.
int kindIndex(std::string_view name);
// "" for an index outside 1..5.
std::string kindName(int index);
// The gear table's name of a kind's tables: "power" is "damage", the others are their own.
std::string tableKind(std::string_view name);

} // namespace gear

class GearItem : public engine::Ref {
public:
    enum State { kIdle = 0, kUpgrading = 1, kDetaching = 2 };
    // Told with the item whenever its remaining time is worked out again.
    using ProgressListener = ListenerList<GearItem*>::Listener;

    // A new reference the caller owns (not autoreleased).
    static GearItem* create(int id, const std::string& name, unsigned level);
    // The record "id name level state tower remaining total start value";
    // fields that do not read keep their defaults and end the reading.
    // Applies the rules of a loaded item (an idle item has no timer).
    static GearItem* fromRecord(std::string_view record);
    // The record without its closing "}".
    std::string record() const;

    int id = 0;
    std::string name;
    unsigned level = 0;
    int state = kIdle;
    std::string tower;  // empty while free
    int64_t remaining = 0;
    int64_t total = 1;
    int64_t start = 0;
    double value = 0;

    int kind() const { return gear::kindIndex(name); }
    bool isIdle() const { return state == kIdle; }
    bool isFree() const { return tower.empty(); }
    bool isTimerRunning() const { return state != kIdle; }

    void addProgressListener(int id, ProgressListener listener) { progress_.add(id, std::move(listener)); }
    void removeProgressListener(int id) { progress_.remove(id); }
    void tellProgress() { progress_.fire(this); }

private:
    GearItem() = default;
    ListenerList<GearItem*> progress_;
};
