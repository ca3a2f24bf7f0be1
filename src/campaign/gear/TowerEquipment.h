#pragma once
// Which gear items are attached to which tower type, kept in the store under
// "attachedgears" + tower name (the items' ids joined by ","). It answers the
// battle's question of how much stronger a tower type fights.
#include <map>
#include <string>
#include <vector>

#include "battle/units/BattleSeams.h"
#include "campaign/gear/GearItem.h"
#include "engine/IntrusivePtr.h"
#include "engine/Singlton.h"

class TowerEquipment : public engine::Singlton<TowerEquipment>, public battle::TowerGear {
public:
    // The equipment's listener id among an item's progress listeners.
    static constexpr int kProgressListener = 1;

    ~TowerEquipment() override;

    // Reads every tower type's list from the store (the inventory must be loaded).
    void load();
    // Writes every tower type's key and saves the store.
    void save();

    // One item of each kind per tower type; the item must be free and idle.
    bool attach(const std::string& tower, GearItem* item);
    bool hasKind(const std::string& tower, const std::string& kind) const;
    // The level of the first attached item of that kind, or 0.
    unsigned attachedLevel(const std::string& tower, const std::string& kind) const;
    // The base factor of the kind plus the bonus of the attached item's level.
    float statFactor(const std::string& tower, const std::string& kind) const;
    std::vector<GearItem*> attached(const std::string& tower) const;

    // The battle's factors for a tower unit of that name.
    battle::GearFactors factors(const std::string& unitName) const override;

private:
    friend class engine::Singlton<TowerEquipment>;
    TowerEquipment() = default;
    void listenTo(GearItem* item);
    // The item left its tower (its detachment ended).
    void drop(GearItem* item);
    void forget();

    std::map<std::string, std::vector<engine::IntrusivePtr<GearItem>>> towers_;
};
