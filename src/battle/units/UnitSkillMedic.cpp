#include "battle/units/UnitSkillMedic.h"

#include <algorithm>

#include "battle/units/BattleSeams.h"
#include "battle/common/NameList.h"
#include "battle/units/Unit.h"

namespace {

constexpr float kPhaseStart = 0.001f;

std::set<std::string> nameSet(const std::string& text) {
    const std::vector<std::string> names = battle::nameList(text);
    return {names.begin(), names.end()};
}

} // namespace

UnitSkillMedic::UnitSkillMedic(const pugi::xml_node& element)
    : radius_(floatAttribute(element, "radius", 0)),
      frequence_(floatAttribute(element, "frequence", 0)),
      health_(floatAttribute(element, "health", 0)),
      duration_(floatAttribute(element, "duration", 0)),
      effect_(attribute(element, "effect_description")),
      maxTargets_(intAttribute(element, "maxtargets", 0)),
      units_(nameSet(attribute(element, "units"))) {}

void UnitSkillMedic::update(float dt, Unit* owner) {
    if (!owner) return;
    sinceLast_ += dt;
    if (sinceLast_ <= frequence_) return;
    if (phase_ < kPhaseStart && heal(owner)) {
        owner->pushStop();
        owner->runEvent("on_healing");
    }
    if (phase_ >= duration_) {
        owner->pushMove();
        sinceLast_ = phase_ = 0;
    } else {
        phase_ += dt;
    }
}

bool UnitSkillMedic::heal(Unit* owner) {
    battle::BattleField* field = battle::battleField();
    if (!field) return false;
    const engine::Vec2 centre = owner->getPosition();
    // 0 sets no limit once someone was healed; a first visited unit that needs nothing ends the scan.
    int left = maxTargets_;
    bool healed = false;
    // By index over the board's own list: what a heal sets off may add to it.
    const auto& units = field->units();
    for (size_t i = 0; i < units.size(); ++i) {
        const engine::IntrusivePtr<Unit> unit = units[i];
        if (!unit || units_.count(unit->getName()) == 0) continue;
        const engine::Vec2 p = unit->getPosition();
        const float dx = p.x - centre.x, dy = 1.5f * (p.y - centre.y);
        if (radius_ * radius_ < dx * dx + dy * dy) continue;
        // A unit already killed this frame stays dead: its killer has counted it.
        if (unit->health() > 0 && unit->health() < unit->fullHealth()) {
            unit->setHealth(std::min(unit->health() + health_, unit->fullHealth()));
            field->createShotEffect(owner, unit.get(), effect_);
            --left;
            healed = true;
        }
        if (left == 0) break;
    }
    return healed;
}
