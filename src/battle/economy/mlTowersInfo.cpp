/*
 * Reads the tower table into towers_, with byName_ mapping each name to its position there, then
 * rates every tower level from that level's own unit file. load resets everything, reads each
 * named element's prices, laboratory data and flags, and only after all towers are in calls
 * computeRatings, because the 1..10 scale depends on the largest value over every tower and level.
 * The lookups (cost, sellValue, rating, description) go through tower(), so a name missing from
 * the table gives 0, an empty string or zeros.
 */
#include "battle/economy/mlTowersInfo.h"

#include <algorithm>
#include <sstream>

#include "battle/common/ContentRanges.h"
#include "battle/common/DescriptionChain.h"
#include "engine/Log.h"
#include "ml/resources/Language.h"
#include "ml/store/UserData.h"
#include "ml/store/ProgressKeys.h"
#include "ml/text/NumberText.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NumberAttributes.h"
#include "ml/xml/Values.h"

namespace {

// All-whitespace text gives an empty string, and "  12 " gives "12".
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Values read before a bad entry are kept and returned; the bad entry is only logged.
std::vector<int> intList(const std::string& text, const std::string& what) {
    std::string bad;
    std::vector<int> values = mlTowersInfo::parseCosts(text, &bad);
    if (!bad.empty()) engine::log("mlTowersInfo: bad number [" + bad + "] in " + what);
    return values;
}

// A negative price would pay the player for building.
std::vector<int> priceList(const pugi::xml_node& element, const std::string& what) {
    // Each price is clamped into the gold range, and every change is reported along with the
    // element.
    std::vector<int> values = intList(element.text().get(), what);
    const battle::ranges::Range& gold = battle::ranges::kGold;
    for (int& value : values) {
        const int kept = std::clamp(value, int(gold.low), int(gold.high));
        if (kept != value) xmlnumbers::reportClamped(element, what, std::to_string(value), gold.low, gold.high, std::to_string(kept));
        value = kept;
    }
    return values;
}

// The level is appended to the name, so tower "x" at level 2 reads "ini/units/towers/x2.xml".
std::string towerFile(const std::string& name, int level) {
    return "ini/units/towers/" + name + std::to_string(level) + ".xml";
}

// A missing attribute gives the fallback, which is 0 unless one is passed.
float floatOf(const battle::DescriptionChain& unit, const char* path, const char* name, float fallback = 0) {
    pugi::xml_attribute a = unit.attribute(path, name);
    // A range counts by its first end here: a rating draws no random numbers.
    return a ? numbertext::span(a.value()).low : fallback;
}

} // namespace

// Empty entries are skipped: "10, 20,,x,30" gives 10 and 20, puts "x" in badPart and drops 30.
std::vector<int> mlTowersInfo::parseCosts(const std::string& text, std::string* badPart) {
    std::vector<int> values;
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        part = trimmed(part);
        if (part.empty()) continue;
        const numbertext::Reading<int> value = numbertext::integer(part);
        if (!value.clean) {
            if (badPart) *badPart = part;
            break;
        }
        values.push_back(value.value);
    }
    return values;
}

bool mlTowersInfo::load(const std::string& path) {
    // Everything is reset before reading. A failed read leaves an empty table with loaded() false,
    // and pointers that tower() returned into the old table no longer hold.
    digCost_ = 0;
    loaded_ = false;
    labUpgrade_.clear();
    towers_.clear();
    byName_.clear();

    pugi::xml_document doc;
    if (!xmlLoader::readDescription(path, doc) || !doc.document_element()) {
        engine::log("mlTowersInfo: cannot read tower table [" + path + "]");
        return false;
    }
    pugi::xml_node root = doc.document_element();
    xmlnumbers::Source source(path);
    const battle::ranges::Range& gold = battle::ranges::kGold;
    // digcost falls back to 0 and is kept within the gold range.
    digCost_ = xmlnumbers::bounded(root, "digcost", 0, int(gold.low), int(gold.high));
    labUpgrade_ = intList(root.child("laboratory_upgrade").text().get(), "laboratory_upgrade of " + path);

    for (pugi::xml_node element : root.children()) {
        if (element.type() != pugi::node_element) continue;
        pugi::xml_attribute nameAttribute = element.attribute("name");
        if (!nameAttribute) continue;  // "laboratory_upgrade" and other table entries
        Tower tower;
        tower.name = nameAttribute.value();
        // The first tower of a name is kept; later ones with that name are logged and skipped.
        if (byName_.count(tower.name)) {
            engine::log("mlTowersInfo: duplicate tower [" + tower.name + "] in " + path);
            continue;
        }
        tower.inInventory = xmlvalues::toBool(trimmed(element.child("in_inventory").text().get()));
        tower.sellRate = xmlnumbers::boundedReal(element.child("sell"), "value", 0, battle::ranges::kSellRate.low,
                                                 battle::ranges::kSellRate.high);
        tower.minLevel = xmlnumbers::integer(element.child("minlevel"), "value", 0);
        tower.availableForBuild = element.child("availabledForBuild").attribute("value").as_bool(false);
        tower.costs = priceList(element.child("cost"), "cost of [" + tower.name + "]");
        if (tower.costs.empty()) engine::log("mlTowersInfo: tower without costs [" + tower.name + "] in " + path);
        tower.labCosts = intList(element.child("costlab").text().get(), "costlab of [" + tower.name + "] in " + path);
        tower.descriptionKey = trimmed(element.child("desc").text().get());
        pugi::xml_node lab = element.child("laboratories_params");
        tower.labParams = {xmlnumbers::integer(lab, "dmg", 0), xmlnumbers::integer(lab, "rng", 0),
                           xmlnumbers::integer(lab, "spd", 0)};
        // The index is taken before push_back, so it is the tower's position in towers_.
        byName_.emplace(tower.name, towers_.size());
        towers_.push_back(std::move(tower));
    }
    computeRatings();
    loaded_ = true;
    return true;
}

float mlTowersInfo::damagePerSecond(float damage, float lastingRate, float lastingTime, float shots, float delay,
                                    float period) {
    // A period of 0 or less gives 0; computeRatings does not call this in that case.
    if (period <= 0) return 0;
    const float direct = damage * shots / period;
    if (lastingRate <= 0 || lastingTime <= 0 || shots <= 0) return direct;
    // A hit renews the lasting damage rather than adding to it (as Unit::applyEffects does):
    // the target burns at the rate for as long as some shot's time covers, at most the whole period.
    const float covered = lastingTime >= delay ? (shots - 1) * delay + lastingTime : shots * lastingTime;
    return direct + lastingRate * std::min(covered, period) / period;
}

void mlTowersInfo::computeRatings() {
    Rating largest;
    for (Tower& tower : towers_) {
        tower.ratings.clear();
        // The bound is re-read on each pass, and maxLevel is set from the level-1 file's
        // "maxlevel" (1 when absent), so the loop runs up to that level. The first missing or
        // unreadable level file ends it and leaves ratings shorter.
        for (int level = 1; level <= std::max(tower.maxLevel, 1); ++level) {
            const std::string path = towerFile(tower.name, level);
            battle::DescriptionChain unit;
            if (!descriptionExists(path) || !unit.read(path)) break;
            if (level == 1) {
                pugi::xml_attribute maxLevel = unit.attribute("", "maxlevel");
                tower.maxLevel = maxLevel ? numbertext::integer(maxLevel.value()).value : 1;
            }

            const char* params = "machine_unit/params/state_readyfire";
            const float delay = floatOf(unit, params, "delay");
            const float shots = floatOf(unit, params, "charge_volume");
            // One period is every shot at the ready-fire delay plus the charging duration.
            const float period = delay * shots + floatOf(unit, "machine_unit/params/state_charging", "duration");
            const char* hit = "effects/positive";
            // Negative effect values count as 0, and the fire, ice and electro rates and times are
            // each summed into one lasting effect.
            auto positive = [&](const char* name) { return std::max(floatOf(unit, hit, name), 0.0f); };
            Rating rating;
            rating.range = floatOf(unit, "", "radius");
            // A tower that never waits between shots has no finite rate; it rates as 0 rather than poisoning the scale.
            if (period > 0) {
                rating.speed = 1 / period;
                rating.damage = damagePerSecond(floatOf(unit, hit, "damage"),
                                                positive("fireRate") + positive("iceRate") + positive("electroRate"),
                                                positive("fireTime") + positive("iceTime") + positive("electroTime"),
                                                shots, delay, period);
            } else {
                engine::log("mlTowersInfo: tower without a firing period [" + path + "]");
            }
            // The largest raw values are gathered over every tower and level for the scaling
            // below.
            largest.damage = std::max(largest.damage, rating.damage);
            largest.range = std::max(largest.range, rating.range);
            largest.speed = std::max(largest.speed, rating.speed);
            tower.ratings.push_back(rating);
        }
    }
    // Maps 0..top onto 1..10: a damage of 15 with a top of 30 rates 5.5 and the top itself rates
    // 10; with a top of 0 everything rates 1.
    auto scaled = [](float value, float top) { return top > 0 ? value / top * 9 + 1 : 1.f; };
    for (Tower& tower : towers_)
        for (Rating& rating : tower.ratings)
            rating = {scaled(rating.damage, largest.damage), scaled(rating.range, largest.range),
                      scaled(rating.speed, largest.speed)};
}

const mlTowersInfo::Tower* mlTowersInfo::tower(const std::string& name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : &towers_[found->second];
}

int mlTowersInfo::cost(const std::string& name, int level) const {
    const Tower* entry = tower(name);
    if (!entry) return 0;
    // Levels start at 1. With costs 100,150, level 1 costs 100 and level 2 costs 150, while level
    // 0 or 3 gives kUnreachableCost.
    if (level < 1 || static_cast<size_t>(level) > entry->costs.size()) return kUnreachableCost;
    return entry->costs[static_cast<size_t>(level - 1)];
}

unsigned mlTowersInfo::sellValue(const std::string& name, int level) const {
    const Tower* entry = tower(name);
    if (!entry || level < 1) return 0;
    // Only the listed costs count, so a level past the list refunds what the whole list would.
    const size_t count = std::min(entry->costs.size(), static_cast<size_t>(level));
    float paid = 0;
    for (size_t i = 0; i < count; ++i) paid += static_cast<float>(entry->costs[i]);
    // In float, as the prices were always rated: 0.7 of 100 stays 70.
    const float refund = entry->sellRate * paid;
    // Example: costs 100,150, sell rate 0.7, level 2 gives 250·0.7 = 175. The cast drops any
    // fraction, and a refund of 0 or less gives 0.
    return refund > 0 ? static_cast<unsigned>(refund) : 0u;
}

std::string mlTowersInfo::description(const std::string& name) const {
    const Tower* entry = tower(name);
    // An unknown tower gives an empty string without a language lookup.
    return entry ? Language::shared().string(entry->descriptionKey) : std::string();
}

std::vector<std::string> mlTowersInfo::towerNames(bool onlyInInventory) const {
    std::vector<std::string> names;
    for (const Tower& tower : towers_)
        if (!onlyInInventory || tower.inInventory) names.push_back(tower.name);
    return names;
}

mlTowersInfo::Rating mlTowersInfo::rating(const std::string& name, int level) const {
    const Tower* entry = tower(name);
    if (!entry || level < 1 || static_cast<size_t>(level) > entry->ratings.size()) return {};
    return entry->ratings[static_cast<size_t>(level - 1)];
}

void mlTowersInfo::unlockTowers() const {
    UserData& store = UserData::shared();
    const int passed = store.levelPassed();
    for (const Tower& tower : towers_) {
        // A tower unlocks once level_passed reaches its minLevel, so minLevel 3 unlocks at 3.
        if (tower.minLevel > passed) continue;
        const std::string key = progress::towerUpgradeLevel(tower.name);
        // Only a value below 1 is raised; a tower already upgraded further keeps its level.
        if (store.getInt(key, 0) < 1) store.setInt(key, 1);
    }
}
