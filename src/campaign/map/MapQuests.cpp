/*
 * Keeps the map's quest menu in step with the quest service. create finds the menu and registers
 * fill as a listener under kListener. The destructor takes that listener away again, since the
 * listener captures this.
 */
#include "campaign/map/MapQuests.h"

#include <algorithm>
#include <cmath>

#include "campaign/map/MapLayer.h"
#include "campaign/quests/QuestIcon.h"
#include "campaign/quests/QuestManager.h"
#include "ml/widgets/ScrollMenu.h"
#include "ml/xml/NodePath.h"

MapQuests::~MapQuests() {
    // This happens only when create ran, and only while the service still exists.
    if (listening_)
        if (QuestManager* quests = QuestManager::existing()) quests->removeListener(kListener);
}

void MapQuests::create() {
    // The result is null when the node is missing or is not a ScrollMenu; fill then does nothing.
    menu_ = dynamic_cast<ScrollMenu*>(getNodeByPath(&layer_, "questsmenu"));
    QuestManager& quests = QuestManager::shared();
    quests.addListener(kListener, [this] { fill(); });
    listening_ = true;
    // Called after the listener is in place, so any notice it sends reaches fill.
    quests.refresh();
}

void MapQuests::fill() {
    if (!menu_) return;
    menu_->removeAllItems();
    for (Quest* quest : QuestManager::shared().activeQuests())
        if (QuestIcon* icon = QuestIcon::create(quest)) menu_->addItem(icon);
    menu_->align(menu_->getAlignedColumns());
    // The arrows only when the icons are taller than the window they scroll in.
    const float visible = menu_->getScissorRect().size.height;
    // At least one column, so the division below never divides by zero.
    const int columns = std::max(1, menu_->getAlignedColumns());
    // Rows are rounded up. For example, 5 icons in 2 columns make 3 rows; at a grid height of 80
    // that is 240, which is over a window of 200, so the arrows show.
    const size_t rows = (menu_->getItems().size() + size_t(columns) - 1) / size_t(columns);
    const bool overflow = visible > 0 && static_cast<float>(rows) * std::abs(menu_->getGridSize().height) > visible;
    for (const char* arrow : {"menu/up", "menu/dw"})
        if (engine::Node* node = getNodeByPath(menu_.get(), arrow)) node->setVisible(overflow);
}
