/*
 * Builds, upgrades, sells and digs tower places on a TowerBoard. Prices and refunds come from
 * mlTowersInfo, and gold moves through the shared ScoreCounter, which uses the level's gold first
 * and persistent gold for the rest. Build and upgrade check the price and create the new unit from
 * "ini/units/towers/<name><level>.xml" before spending. A missing level file therefore costs
 * nothing. Each action adds to or takes from the board's invested gold and sends achievement and
 * statistic events.
 */
#include "battle/economy/Economy.h"

#include <algorithm>
#include <cstdint>

#include "battle/board/GameReports.h"
#include "battle/economy/ScoreCounter.h"
#include "battle/board/TowerBoard.h"
#include "battle/units/Unit.h"
#include "battle/economy/mlTowersInfo.h"
#include "engine/IntrusivePtr.h"
#include "ml/store/UserData.h"
#include "ml/store/ProgressKeys.h"

namespace battle {
namespace {

const char* const kTowerFolder = "ini/units/towers/";

// Returns null when the level file cannot be loaded; the caller then spends nothing.
engine::IntrusivePtr<Unit> createTower(const std::string& towerName, int level) {
    engine::IntrusivePtr<Unit> tower(Unit::create());
    if (!tower->init(kTowerFolder, towerName + std::to_string(level) + ".xml")) return nullptr;
    tower->setTypeName(towerName);
    tower->setLevel(level);
    return tower;
}

// The tower stands on the place's height: it and its children are drawn that much higher.
void raise(Unit* tower, float height) {
    tower->setHeightOffset(height);
    // Each child moves up by the height, and the offset is stored on the tower so upgrades and
    // sales can reapply it.
    for (const auto& child : tower->getChildren()) child->setPosition(child->getPosition() + engine::Vec2(0, height));
}

} // namespace

bool canAfford(int price) {
    ScoreCounter& counter = ScoreCounter::shared();
    // The two int amounts are summed in 64 bits so large balances cannot overflow. For example,
    // 300 gold plus 200 persistent gold affords a price of 450.
    return int64_t{counter.amount(ScoreCounter::kGold)} + counter.amount(ScoreCounter::kPersistentGold) >= price;
}

void spendGold(int price) {
    ScoreCounter& counter = ScoreCounter::shared();
    // A level's gold below 0 pays nothing and does not make the rest dearer.
    const int gold = std::max(counter.amount(ScoreCounter::kGold), 0);
    int fromGold = price;
    int rest = 0;
    if (gold < price) {
        rest = price - gold;
        fromGold = gold;
    }
    if (fromGold > 0) counter.add(ScoreCounter::kGold, -fromGold, false);
    if (rest > 0) counter.add(ScoreCounter::kPersistentGold, -rest, true);
}

Unit* buildTower(TowerBoard& board, const std::string& towerName) {
    engine::Node* place = board.selectedPlace();
    if (!place) return nullptr;
    const int price = mlTowersInfo::shared().cost(towerName, 1);
    if (!canAfford(price)) return nullptr;
    engine::IntrusivePtr<Unit> tower = createTower(towerName, 1);
    // A tower without a level file costs nothing: the player keeps the gold.
    if (!tower) return nullptr;
    spendGold(price);

    // The place definition is copied before the place is removed below, so its data stays valid.
    const TowerPlaceDef site = board.placeDefinition(place);
    tower->setPosition(site.position);
    tower->setHealth(100);
    tower->setRadiusRate(site.radius);
    raise(tower.get(), static_cast<float>(site.height));
    tower->setFenceType(site.fenceType);
    // A sale recreates the place under this name, so tutorials and saves naming it keep working.
    tower->setPlaceName(site.name);

    board.addUnit(tower.get());
    board.removeTowerPlace(place);
    board.onUnitCreated(tower.get());

    GameReports& reports = gameReports();
    reports.achievementEvent("spend_gold", price);
    reports.achievementEvent("build_tower", 1);
    // Invested gold rises by the price paid; a sale lowers it again by the refund.
    board.addInvestedGold(price);

    tower->setName(site.name);
    reports.towerStatistic("level_tower_build", tower.get(), board.levelIndex(), board.gameMode());
    return tower.get();
}

Unit* upgradeTower(TowerBoard& board, Unit* tower) {
    if (!tower) return nullptr;
    // Holding a reference keeps the old tower alive through removeUnit and removeFromObjects, so
    // it can still be read for the statistic at the end.
    engine::IntrusivePtr<Unit> old(tower);
    const std::string& towerName = old->typeName();
    const int level = old->level();
    const int maxLevel = old->maxLevel();
    // The price is that of the next level, checked before the new unit is made, so a failed load
    // spends nothing.
    const int price = mlTowersInfo::shared().cost(towerName, level + 1);
    if (!canAfford(price)) return nullptr;

    engine::IntrusivePtr<Unit> next = createTower(towerName, level + 1);
    if (!next) return nullptr;
    next->timer = old->timer;
    // Kill-count events fire again on the new tower.
    for (int i = 0; i < old->killCount(); ++i) next->addKill();

    next->setRadiusRate(old->radiusRate());
    next->setLevel(level + 1);
    next->setMaxLevel(maxLevel);
    next->setPosition(old->getPosition());
    raise(next.get(), old->heightOffset());
    next->setPlaceName(old->placeName());
    next->setFenceType(old->fenceType());
    next->setNodeEnabled(old->isNodeEnabled());
    next->setName(old->getName());

    // The base link is read before removal so the replacement can take it over.
    const bool wasBase = board.baseUnit() == old.get();
    board.removeUnit(old.get());
    if (wasBase) board.setBaseUnit(next.get());
    board.addUnit(next.get());
    spendGold(price);
    board.removeFromObjects(old.get());

    GameReports& reports = gameReports();
    reports.achievementEvent("spend_gold", price);
    reports.achievementEvent("upgrade_tower", 1);
    // maxLevel comes from the old tower, so reaching it with this upgrade counts as a maximum
    // upgrade.
    if (level + 1 == maxLevel) reports.achievementEvent("upgrade_towermax", 1);
    UserData& store = UserData::shared();
    const std::string maxKey = progress::towerMaxUpgrade(towerName);
    // The stored record only ever rises; upgrading a tower that is below its best level leaves it
    // as is.
    if (store.getInt(maxKey, 0) < level + 1) store.setInt(maxKey, level + 1);
    board.addInvestedGold(price);
    reports.towerStatistic("level_tower_upgrade", old.get(), board.levelIndex(), board.gameMode());
    reports.tutorialEvent("level_upgradetower");
    return next.get();
}

void sellTower(TowerBoard& board, Unit* tower) {
    // Towers not on the board are ignored, so a second sale of the same tower does nothing.
    if (!tower || !board.hasUnit(tower)) return;
    engine::IntrusivePtr<Unit> sold(tower);
    board.removeUnit(sold.get());
    const unsigned refundValue = mlTowersInfo::shared().sellValue(sold->typeName(), sold->level());
    // The unsigned refund is capped at INT32_MAX before it is turned into a gold amount.
    const int refund = static_cast<int>(std::min<unsigned>(refundValue, INT32_MAX));

    // The place is rebuilt from the fields stored on the tower when it was built, including its
    // name.
    TowerPlaceDef site;
    site.position = sold->getPosition();
    site.active = true;
    site.radius = sold->radiusRate();
    site.height = static_cast<int>(sold->heightOffset());
    site.fenceType = sold->fenceType();
    site.name = sold->placeName();
    board.addTowerPlace(site);

    // The refund goes only to the level's gold, even if persistent gold paid for part of the
    // tower.
    ScoreCounter::shared().add(ScoreCounter::kGold, refund, false);
    board.removeFromObjects(sold.get());
    board.addInvestedGold(-refund);
    GameReports& reports = gameReports();
    reports.achievementEvent("collect_gold", refund);
    reports.achievementEvent("sell_tower", 1);
    reports.towerStatistic("level_tower_sell", sold.get(), board.levelIndex(), board.gameMode());
}

void digPlace(TowerBoard& board, engine::Node* place) {
    if (!place) return;
    // The dig cost is taken with spendGold, from the level's gold first, and the place is then
    // activated.
    spendGold(mlTowersInfo::shared().digCost());
    board.activatePlace(place);
}

} // namespace battle
