#pragma once
// The tower table of "ini/towers.xml": costs, sell rates, unlock levels,
// descriptions, laboratory data and the 1..10 ratings the comparison bars
// show, computed from the towers' level files.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Singlton.h"

class mlTowersInfo : public engine::Singlton<mlTowersInfo> {
public:
    // Returned for a level the cost list does not reach: never affordable.
    static constexpr int kUnreachableCost = 9999999;

    struct Rating {
        float damage = 0, range = 0, speed = 0;
    };
    struct LabParams {
        int damage = 0, range = 0, speed = 0;
    };
    struct Tower {
        std::string name;
        bool inInventory = false;
        float sellRate = 0;
        int minLevel = 0;
        bool availableForBuild = false;
        std::vector<int> costs;
        std::vector<int> labCosts;
        std::string descriptionKey;
        LabParams labParams;
        int maxLevel = 1;
        // Index 0 is level 1.
        std::vector<Rating> ratings;
    };

    // shared() reads "ini/towers.xml" at its first use, and again after destroyInstance().
    void onCreated() { load("ini/towers.xml"); }

    mlTowersInfo() = default;

    // A comma-separated list of whole numbers, as "cost" and "costlab" are written.
    // A bad entry ends the list (the levels after it stay out of reach rather than
    // shifting onto the wrong prices) and is handed back in `badPart`.
    static std::vector<int> parseCosts(const std::string& text, std::string* badPart = nullptr);
    // What a tower deals a second to one target it keeps hitting: the direct damage of
    // `shots` shots a period, `delay` apart, and the lasting damage (per second, for
    // `lastingTime` after a hit) as the battle applies it: renewed by each hit, never stacked.
    static float damagePerSecond(float damage, float lastingRate, float lastingTime, float shots, float delay, float period);
    // Replaces the table by the file's; false when the file cannot be read.
    bool load(const std::string& path);

    // The cost of reaching `level` (1 is building); 0 for a tower not in the table.
    int cost(const std::string& name, int level) const;
    // The share of the first `level` costs a sale returns.
    unsigned sellValue(const std::string& name, int level) const;
    std::string description(const std::string& name) const;
    // In file order.
    std::vector<std::string> towerNames(bool onlyInInventory = false) const;
    // Zeros for a level without a unit file.
    Rating rating(const std::string& name, int level) const;
    // Whether the last `load` read its file: without it every tower would be free.
    bool loaded() const { return loaded_; }
    int digCost() const { return digCost_; }
    const std::vector<int>& laboratoryUpgrade() const { return labUpgrade_; }
    // Null for a tower not in the table.
    const Tower* tower(const std::string& name) const;

    // After a level end: every tower whose unlock level is reached by the
    // store's "level_passed" gets "tower_upgrade_level" + name of at least 1.
    // Does not save the store.
    void unlockTowers() const;

private:
    void computeRatings();

    int digCost_ = 0;
    bool loaded_ = false;
    std::vector<int> labUpgrade_;
    std::vector<Tower> towers_;
    std::map<std::string, size_t> byName_;
};
