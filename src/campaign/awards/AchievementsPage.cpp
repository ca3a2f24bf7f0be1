/*
 * Builds the achievements page. init loads the page layout with the completed and total counts as
 * macros, then fill loads one row layout per achievement into the scroll menu at path "list". Each
 * macro is set only for the loads that need it and erased afterwards. The up and down buttons
 * scroll that menu by one row.
 */
#include "campaign/awards/AchievementsPage.h"

#include <algorithm>

#include "campaign/awards/Achievements.h"
#include "engine/Log.h"
#include "ml/widgets/ScrollMenu.h"
#include "ml/widgets/Text.h"
#include "ml/widgets/mlMenuItem.h"
#include "ml/xml/Loader.h"
#include "ml/xml/Macros.h"
#include "ml/xml/NodePath.h"

AchievementsPage* AchievementsPage::create() {
    auto* page = new AchievementsPage();
    // A failed init deletes the page directly; only a page that inited is autoreleased.
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool AchievementsPage::init() {
    if (!LayerExt::init()) return false;
    if (!descriptionExists(kLayout) || !descriptionExists(kRow)) {
        engine::log(std::string("achievements: page layout not found [") + kLayout + ", " + kRow + "]");
        return false;
    }
    const Achievements& achievements = Achievements::shared();
    xmlLoader::macros::set("achievements_done", std::to_string(achievements.completedCount()));
    xmlLoader::macros::set("achievements_total", std::to_string(achievements.all().size()));
    load(kLayout);
    xmlLoader::macros::erase("achievements_done");
    xmlLoader::macros::erase("achievements_total");
    fill();
    return true;
}

// Null when the layout has no node at "list" or that node is not a ScrollMenu; fill and the scroll
// buttons then do nothing.
ScrollMenu* AchievementsPage::list() const { return dynamic_cast<ScrollMenu*>(getNodeByPath(const_cast<AchievementsPage*>(this), "list")); }

void AchievementsPage::fill() {
    ScrollMenu* menu = list();
    if (!menu) return;
    namespace macros = xmlLoader::macros;
    for (const Achievements::Achievement& a : Achievements::shared().all()) {
        macros::set("achievement_icon", "images/achievements/" + a.icon);
        macros::set("achievement_desc", a.desc);
        // Shown progress is clamped to the target: 130 against a target of 100 shows "100/100".
        macros::set("achievement_progress", std::to_string(std::min(a.progress, a.value)) + "/" + std::to_string(a.value));
        macros::set("achievement_done", a.isComplete() ? "yes" : "no");
        // done and open are always opposite, so the row layout can show one of two parts by its
        // macro.
        macros::set("achievement_open", a.isComplete() ? "no" : "yes");
        mlMenuItem* row = mlMenuItem::create();
        row->load(kRow);
        row->setName(a.name);
        row->setScaleEffect(false);
        menu->addItem(row);
    }
    for (const char* name : {"achievement_icon", "achievement_desc", "achievement_progress", "achievement_done", "achievement_open"})
        macros::erase(name);
    menu->align(menu->getAlignedColumns());
}

MenuCallback AchievementsPage::get_callback_by_description(const std::string& text) {
    if (text == "up" || text == "down") {
        // up scrolls by +1 row and down by -1. The callback is wrapped in whileAlive with the
        // page's life token, which ties it to the page's lifetime.
        const int rows = text == "up" ? 1 : -1;
        return engine::whileAlive(lifeToken().watch(), [this, rows](engine::Ref*) {
            if (ScrollMenu* menu = list()) menu->scrollByRows(rows);
        });
    }
    return LayerExt::get_callback_by_description(text);
}
