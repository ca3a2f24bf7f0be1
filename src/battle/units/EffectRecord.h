#pragma once
// A unit's offensive parameters and the effects currently acting on it.
#include <pugixml.hpp>

struct EffectRecord {
    // Acting on this unit.
    float velocityMoveRate = 1;
    float velocityMoveTimeLeft = 0;
    float armorLowRate = 0;      // kept only
    float armorLowTimeLeft = 0;  // counts down, used nowhere
    float extendedDamageRate = 0;
    float extendedDamageTimeLeft = 0;
    // Accumulated strengths, for display only.
    float fire = 0, ice = 0, electro = 0;

    // This unit's own.
    float damage = 0;
    float armor = 0;
    bool isCanStoppedMove = false;  // kept only
    float crit = 0;
    float critvalue = 1;
    float fireRate = 0, iceRate = 0, electroRate = 0;
    float fireTime = 0, iceTime = 0, electroTime = 0;
    float velocityRate = 1;
    float velocityTime = 0;
    float fireResist = 1, electroResist = 1, iceResist = 1;
    float moveResist = 1;

    // The "effects" element: attributes of "positive" and "negative".
    void load(const pugi::xml_node& effects);
};
