#pragma once
// The gear table "ini/gearparams.xml": the highest level, the inventory's
// size and expansion term, and per level the timers, the prices, what an
// attached item adds to a tower's statistics and how often a kind and level
// is drawn as a random award.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "engine/Singlton.h"

class GearsBase : public engine::Singlton<GearsBase> {
public:
    static constexpr const char* kPath = "ini/gearparams.xml";

    // A fault of a table that keeps random awards from being drawn (or a
    // number that does not read), at a byte offset of its text.
    struct Problem {
        ptrdiff_t offset = 0;
        std::string message;
        bool blocksDraw = false;  // a probability table's fault
    };
    // What is wrong with a table's document; empty when it is sound.
    static std::vector<Problem> check(const pugi::xml_document& document);

    // Replaces the table by the file's; false (logged) when it cannot be read.
    bool load(const std::string& path = kPath);

    // Tables by path: "timeupgrade", "timeextract", "timeattach", "costupgrade",
    // "costcell", "powers/damage", "probabilities/rate", ...; the entry of a
    // level outside 1..maxlevel (or of a table the file lacks) is 0.
    float levelValue(const std::string& table, unsigned level) const;
    // An attached item's bonus to its kind's statistic at a level.
    float power(const std::string& kind, unsigned level) const;
    unsigned costUpgrade(unsigned level) const;
    unsigned costSell(unsigned level) const;
    // The statistic factor of a tower type without an item of that kind.
    float baseFactor(const std::string& kind) const;

    unsigned maxLevel() const { return maxLevel_; }
    unsigned baseCapacity() const { return capacity_; }
    unsigned expandTerm() const { return expand_; }
    // (expandTerm + 300) * max(1, sqrt(capacity - baseCapacity)), truncated.
    unsigned expansionPrice(unsigned capacity) const;

    // The largest weight of the probability tables.
    float weightCeiling() const { return ceiling_; }
    // False when the table cannot give random awards (the load logged why).
    bool canDraw() const { return drawable_; }
    // One random (kind, level) weighed by the probability tables; ("", 0) when the table cannot give one.
    std::pair<std::string, unsigned> randomGear() const;

private:
    friend class engine::Singlton<GearsBase>;
    GearsBase() = default;
    void onCreated() { load(); }

    unsigned maxLevel_ = 0, capacity_ = 0, expand_ = 0;
    // Per table path, the entries of levels 1..maxlevel (index 0 is level 1).
    std::map<std::string, std::vector<float>> tables_;
    std::map<std::string, float> base_;
    float ceiling_ = 0;
    bool drawable_ = false;
    mutable bool drawRefusalLogged_ = false;
};
