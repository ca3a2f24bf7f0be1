/*
 * Fills the garage's tower panel: picture, name, each gear kind's statistic as a percentage, a
 * preview of what the selected item would change, and the list of gear attached to that tower.
 * show reads TowerEquipment and GearsBase each time it is called, so the panel holds no state
 * beyond the tower name. The static helpers turn factors into the shown text and preview values,
 * and the preview is computed against the shown, already truncated number.
 */
#include "campaign/inventory/UnitDetails.h"

#include <cmath>
#include <sstream>

#include "campaign/gear/GearsBase.h"
#include "campaign/gear/InventoryGear.h"
#include "campaign/gear/TowerEquipment.h"
#include "campaign/inventory/InventoryGearList.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "ml/resources/ImageManager.h"
#include "ml/resources/Language.h"
#include "ml/xml/NodePath.h"

namespace {
// Green for a gain, red for a loss (the inventory's palette).
const engine::Color3B kGain{0x3C, 0xC8, 0x50};
const engine::Color3B kLoss{0xE0, 0x40, 0x30};

std::string plainNumber(double value) {
    std::ostringstream out;
    // Default stream formatting prints up to six significant digits and drops trailing zeros, so
    // 4.5 gives "4.5" and -2 gives "-2".
    out << value;
    return out.str();
}
} // namespace

UnitDetails* UnitDetails::create() { return finishCreate(new UnitDetails()); }

std::string UnitDetails::statText(float factor) {
    // Truncates to one decimal rather than rounding; for example, factor 1.045 gives 1045.01,
    // truncated to 1045, so the text is "104.5".
    const double tenths = std::trunc(static_cast<double>(factor) * 1000.0 + 0.01) / 10.0;  // 1.65f is 1.6499999...
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << tenths;
    return out.str();
}

float UnitDetails::previewValue(float factorWithItem, float shown, float base) {
    // The factor becomes a percentage rounded to two decimals; for example, 1.10 gives 110.00.
    const double percent = std::round(static_cast<double>(factorWithItem) * 100.0 * 100.0) / 100.0;
    // A shown value of 0 is replaced by the base factor in percent.
    const double against = shown != 0 ? shown : static_cast<double>(base) * 100.0;
    // The difference is rounded to two decimals; for example, 110.00 against a shown 104.5 gives
    // 5.5.
    return static_cast<float>(std::round((percent - against) * 100.0) / 100.0);
}

std::string UnitDetails::previewText(float value) {
    // Positive values and zero get a "+"; negative values carry their own minus sign.
    return (value >= 0 ? "+" : "") + plainNumber(value) + "%";
}

InventoryGearList* UnitDetails::attachedList() const {
    return dynamic_cast<InventoryGearList*>(getChildByName("attached"));
}

bool UnitDetails::containsWorld(const engine::Vec2& world) const {
    const engine::Vec2 local = convertToNodeSpace(world);
    const engine::Size& size = getContentSize();
    // The panel's rectangle runs from its local origin to its content size, with the edges
    // included.
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

void UnitDetails::show(const std::string& tower, const GearItem* selected) {
    tower_ = tower;
    if (auto* icon = dynamic_cast<engine::Sprite*>(getChildByName("icon")))
        if (engine::SpriteFrame* frame = ImageManager::shared().spriteFrame("uniticons::" + tower + ".png"))
            icon->setSpriteFrame(frame);
    if (auto* name = dynamic_cast<engine::Label*>(getChildByName("name")))
        name->setString(Language::shared().string(tower + "_name"));

    const TowerEquipment& equipment = TowerEquipment::shared();
    const GearsBase& table = GearsBase::shared();
    // Kinds are numbered from 1 to gear::kKindCount, and each has a label "stats/"+kind and an
    // optional preview label "stats/gear"+kind.
    for (int k = 1; k <= gear::kKindCount; ++k) {
        const std::string kind = gear::kindName(k);
        const float factor = equipment.statFactor(tower, kind);
        const std::string shown = statText(factor);
        if (auto* label = dynamic_cast<engine::Label*>(getNodeByPath(this, "stats/" + kind))) label->setString(shown);
        auto* preview = dynamic_cast<engine::Label*>(getNodeByPath(this, "stats/gear" + kind));
        if (!preview) continue;
        const bool previewed = selected && selected->name == kind;
        preview->setVisible(previewed);
        // The preview shows only on the row of the selected item's own kind; other rows and a null
        // selection hide it.
        if (!previewed) continue;
        const float withItem = table.baseFactor(kind) + table.power(kind, selected->level);
        // The preview is measured against the number parsed back from the shown text, so it
        // matches what the player reads.
        const float value = previewValue(withItem, std::stof(shown), table.baseFactor(kind));
        preview->setString(previewText(value));
        preview->setColor(value >= 0 ? kGain : kLoss);
    }

    if (InventoryGearList* list = attachedList()) {
        std::vector<InventoryGear::Group> groups;
        // Each attached item becomes its own one-item group, so the attached list never stacks.
        for (GearItem* item : equipment.attached(tower)) groups.push_back({item});
        list->fill(groups);
    }
}
