#pragma once
// A timed ability a unit carries in its description ("skills"): updated by its
// owner every frame, after the owner's own step.
#include <string>

#include <pugixml.hpp>

#include "engine/IntrusivePtr.h"
#include "engine/Ref.h"

class Unit;

class UnitSkill : public engine::Ref {
public:
    // The skill named by the element ("medic", "runeventsbytime"); empty for other names.
    static engine::IntrusivePtr<UnitSkill> create(const pugi::xml_node& element);

    virtual void update(float dt, Unit* owner) = 0;

protected:
    // An attribute after macro expansion.
    static std::string attribute(const pugi::xml_node& element, const char* name);
    static float floatAttribute(const pugi::xml_node& element, const char* name, float fallback);
    static int intAttribute(const pugi::xml_node& element, const char* name, int fallback);
};
