#pragma once
// Heals nearby units of the listed names every so often, halting its owner
// while it heals.
#include <set>
#include <string>

#include "battle/units/UnitSkill.h"

class UnitSkillMedic : public UnitSkill {
public:
    explicit UnitSkillMedic(const pugi::xml_node& element);
    void update(float dt, Unit* owner) override;

private:
    // True when at least one unit was healed.
    bool heal(Unit* owner);

    float radius_ = 0, frequence_ = 0, health_ = 0, duration_ = 0;
    std::string effect_;
    int maxTargets_ = 0;
    std::set<std::string> units_;
    float sinceLast_ = 0, phase_ = 0;
};
