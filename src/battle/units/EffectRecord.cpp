/*
 * Fills an EffectRecord's own offensive stats and the effects acting on it from the attributes of
 * the positive and negative children of an effects element. Every attribute is optional. A missing
 * attribute, or a missing child element, leaves the field at its current value.
 */
#include "battle/units/EffectRecord.h"

#include "ml/xml/NumberAttributes.h"

namespace {

void read(const pugi::xml_node& node, const char* name, float& field) {
    pugi::xml_attribute attribute = node.attribute(name);
    // The current value is passed as the fallback, so a value realText cannot read keeps what was
    // there.
    if (attribute) field = xmlnumbers::realText(attribute.value(), field, name, node);
}

} // namespace

void EffectRecord::load(const pugi::xml_node& effects) {
    pugi::xml_node positive = effects.child("positive");
    // Each name is paired with the field it fills, so adding a stat needs only one more pair here.
    for (auto [name, field] : {std::pair{"damage", &damage}, {"crit", &crit}, {"critvalue", &critvalue},
                               {"fireRate", &fireRate}, {"iceRate", &iceRate}, {"electroRate", &electroRate},
                               {"velocityRate", &velocityRate}, {"fireTime", &fireTime}, {"iceTime", &iceTime},
                               {"electroTime", &electroTime}, {"velocityTime", &velocityTime}, {"armor", &armor},
                               {"fireResist", &fireResist}, {"electroResist", &electroResist},
                               {"iceResist", &iceResist}, {"moveResist", &moveResist}})
        read(positive, name, *field);
    // Read with as_bool; an absent attribute leaves the flag as it was.
    if (pugi::xml_attribute stop = positive.attribute("isCanStoppedMove")) isCanStoppedMove = stop.as_bool();

    pugi::xml_node negative = effects.child("negative");
    for (auto [name, field] : {std::pair{"velocityMoveRate", &velocityMoveRate},
                               {"velocityMoveTimeLeft", &velocityMoveTimeLeft}, {"armorLowRate", &armorLowRate},
                               {"armorLowTimeLeft", &armorLowTimeLeft},
                               {"extendedDamageTimeLeft", &extendedDamageTimeLeft},
                               {"extendedDamageRate", &extendedDamageRate}})
        read(negative, name, *field);
}
