/*
 * Builds a gear button from an XML layout whose macros are filled from the item, then keeps its
 * timer ring, backing and label in step with the item's progress. create runs the base image init
 * and then initWith. The icon listens to the item only between onEnter and onExit, under an id of
 * its own; the destructor removes that id too.
 */
#include "campaign/inventory/GearIcon.h"

#include <algorithm>

#include "engine/Label.h"
#include "engine/ProgressTimer.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodePath.h"

namespace macros = xmlLoader::macros;

namespace {
// Progress listener ids of icons; the tower equipment listens under a small one.
int nextListenerId() {
    // Ids start at 1001 and only grow, so no two icons share one, and none meets the equipment's
    // id 1.
    static int next = 1000;
    return ++next;
}
} // namespace

GearIcon* GearIcon::create(GearItem* item, int count, bool showCount) {
    auto* icon = new GearIcon();
    if (icon->initWithImages("", "", "", "", "", nullptr) && icon->initWith(item, count, showCount)) {
        icon->autorelease();
        return icon;
    }
    delete icon;
    return nullptr;
}

GearIcon::~GearIcon() {
    if (item_) item_->removeProgressListener(listenerId_);
}

// Integer division: level 1 or 3 gives 1, 4 gives 2, 10 gives 4. Level 13 gives 5, clamped to 4;
// level 0 gives 0, clamped to 1.
int GearIcon::tierOf(unsigned level) { return std::clamp(static_cast<int>((level + 2) / 3), 1, 4); }

bool GearIcon::initWith(GearItem* item, int count, bool showCount) {
    if (!item) return false;
    item_ = item;
    // A count below 1 is shown as 1.
    count_ = std::max(1, count);
    listenerId_ = nextListenerId();
    setName("gear" + std::to_string(item->id));
    const bool busy = !item->isIdle();
    const std::map<std::string, std::string> values = {
        {"image", "images::inventory/gear/" + item->name + ".png"},
        {"tier", std::to_string(tierOf(item->level))},
        {"level", std::to_string(item->level)},
        {"count", std::to_string(count_)},
        {"count_visibled", showCount && count_ > 1 ? "yes" : "no"},
        {"bg_opacity", busy ? "1" : "255"},
        {"time", std::to_string(std::max<int64_t>(item->remaining, 0)) + "s"},
        {"timevisibled", busy ? "yes" : "no"},
    };
    // The macros are global, so they are set only for this load and erased afterwards so they do
    // not leak into other layouts.
    for (const auto& [key, value] : values) macros::set(key, value);
    load(std::string(kFolder) + (showCount ? "gearwithcount.xml" : "gear.xml"));
    for (const auto& [key, value] : values) macros::erase(key);
    // The ring's percentage and the visibility of the named parts are set in code after the layout
    // is built.
    refreshTimer();
    return true;
}

void GearIcon::onEnter() {
    mlMenuItem::onEnter();
    // Once the icon's life token has expired, the watch turns a late progress callback into a
    // no-op.
    item_->addProgressListener(listenerId_, [watch = lifeToken().watch(), this](GearItem*) {
        if (!watch.expired()) refreshTimer();
    });
}

void GearIcon::onExit() {
    item_->removeProgressListener(listenerId_);
    mlMenuItem::onExit();
}

engine::Node* GearIcon::part(const std::string& name) {
    // A part is looked for under the "normal" image first, then directly under the icon.
    if (engine::Node* node = getNodeByPath(this, "normal/" + name)) return node;
    return getNodeByPath(this, name);
}

void GearIcon::refreshTimer() {
    const bool busy = !item_->isIdle();
    // The ring shows the fraction left: 30 of 120 seconds gives 0.25, drawn as 25%. A total of 0
    // gives 0.
    const float left = item_->total > 0 ? static_cast<float>(item_->remaining) / static_cast<float>(item_->total) : 0.0f;
    if (auto* timer = dynamic_cast<engine::ProgressTimer*>(part("timer"))) {
        timer->setVisible(busy);
        timer->setPercentage(std::clamp(left, 0.0f, 1.0f) * 100);
    }
    if (engine::Node* back = part("bgtime")) back->setVisible(busy);
    if (auto* time = dynamic_cast<engine::Label*>(part("time"))) {
        time->setVisible(busy);
        time->setString(std::to_string(std::max<int64_t>(item_->remaining, 0)) + "s");
    }
}
