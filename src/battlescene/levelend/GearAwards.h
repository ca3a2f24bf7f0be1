#pragma once
// The gear inventory as the level-end screen sees it: it draws random gear,
// tells whether an item fits, takes the items won and asks the player to
// enlarge a full inventory. The gear model answers it once it exists; until
// then every item fits and is only logged.
#include <functional>
#include <string>
#include <utility>

namespace battlescene {

class GearAwards {
public:
    virtual ~GearAwards() = default;
    // One random item: (kind, level); ("", 0) when the gear table cannot give one.
    virtual std::pair<std::string, int> randomGear();
    virtual int freeSlots() const;
    // Whether the inventory already holds that kind at that level, so a new one stacks.
    virtual bool holds(const std::string& name, int level) const;
    virtual void add(const std::string& name, int level);
    // Asks to enlarge the inventory; `answered` gets 1 when the player stays, another value otherwise.
    virtual void askExpansion(std::function<void(int answer)> answered);
};

GearAwards& gearAwards();
// Not owned; null restores the plain one.
void setGearAwards(GearAwards* awards);

} // namespace battlescene
