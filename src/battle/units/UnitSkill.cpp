/*
 * Builds skills from XML elements, choosing the concrete skill class by the element's tag name,
 * and gives subclasses attribute readers that expand macros before any number is parsed. The
 * numeric readers return the fallback when the attribute is absent, so a missing value never
 * reaches the number parser.
 */
#include "battle/units/UnitSkill.h"

#include "ml/xml/NumberAttributes.h"
#include "battle/units/UnitSkillMedic.h"
#include "battle/units/UnitSkillRunTasksByTime.h"
#include "ml/xml/Macros.h"

engine::IntrusivePtr<UnitSkill> UnitSkill::create(const pugi::xml_node& element) {
    const std::string name = element.name();
    UnitSkill* skill = nullptr;
    if (name == "medic") skill = new UnitSkillMedic(element);
    else if (name == "runeventsbytime") skill = new UnitSkillRunTasksByTime(element);
    if (!skill) return nullptr;
    engine::IntrusivePtr<UnitSkill> held(skill);
    skill->release();  // the creation reference now lives in `held`
    return held;
}

std::string UnitSkill::attribute(const pugi::xml_node& element, const char* name) {
    return xmlLoader::macros::parse(element.attribute(name).value());
}

float UnitSkill::floatAttribute(const pugi::xml_node& element, const char* name, float fallback) {
    if (!element.attribute(name)) return fallback;
    // The label passed with the text is the element name and attribute name joined by a space,
    // e.g. "medic radius" for a radius attribute on a medic element.
    return xmlnumbers::realText(attribute(element, name), fallback, std::string(element.name()) + " " + name, element);
}

int UnitSkill::intAttribute(const pugi::xml_node& element, const char* name, int fallback) {
    if (!element.attribute(name)) return fallback;
    return xmlnumbers::integerText(attribute(element, name), fallback, std::string(element.name()) + " " + name, element);
}
