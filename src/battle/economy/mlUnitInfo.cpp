/*
 * Caches one Info per unit name: the first request reads that unit's description, and every later
 * request returns the stored entry.
 */
#include "battle/economy/mlUnitInfo.h"

#include "battle/common/DescriptionChain.h"
#include "battle/units/Unit.h"
#include "engine/Log.h"
#include "ml/xml/NumberAttributes.h"

const mlUnitInfo::Info& mlUnitInfo::info(const std::string& unitName) {
    auto found = units_.find(unitName);
    if (found != units_.end()) return found->second;

    Info info;
    battle::DescriptionChain description;
    const std::string path = "ini/units/" + unitName + ".xml";
    xmlnumbers::Source source(path);
    if (description.read(path)) {
        if (auto a = description.attribute("", "unitlayer")) info.layer = Unit::layerFromName(a.value());
        if (auto a = description.attribute("", "unittype")) info.kind = Unit::kindFromName(a.value());
        if (auto a = description.attribute("", "radius")) info.radius = xmlnumbers::lowEndText(a.value(), info.radius, "radius");
    } else {
        engine::log("mlUnitInfo: cannot read unit [" + path + "]");
    }
    // A failed read is cached too, so its defaults come back with no second read or log; map
    // entries keep their address, so the returned reference stays valid through later inserts.
    return units_.emplace(unitName, info).first->second;
}
