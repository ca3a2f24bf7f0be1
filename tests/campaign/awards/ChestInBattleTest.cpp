// A chest a kill drops on level 1 is the campaign's: clicked open, it pays its award.
#include <gtest/gtest.h>

#include "battlescene/BattleSceneFixture.h"
#include "battle/units/Unit.h"
#include "campaign/awards/ChestIcon.h"
#include "campaign/quests/QuestTypes.h"
#include "engine/MenuItem.h"
#include "ml/xml/NodePath.h"

namespace {

class ChestInBattleTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        quests::registerQuestTypes();
        // Drops then create real ChestIcon nodes; TearDown clears this hook and the random source
        // so later tests get the defaults.
        battlescene::ChestDrops::setChestMaker(
            [](const engine::Vec2& at, const engine::Size& map) -> engine::Node* { return ChestIcon::create(at, map); });
        // Always the first entry of the shipped table: a silver award.
        ChestIcon::setRandom([] { return 0; });
    }
    void TearDown() override {
        ChestIcon::setRandom(nullptr);
        battlescene::ChestDrops::setChestMaker(nullptr);
        BattleSceneTest::TearDown();
    }
};

TEST_F(ChestInBattleTest, AKillDropsAChestThatOpensAndGivesItsAward) {
    GameLayer* layer = open(1, 0.1f);
    ASSERT_NE(layer, nullptr);
    layer->setCreepTotal(0);
    layer->onFirstWavePending();
    engine::IntrusivePtr<Unit> creep(Unit::create());
    creep->setKind(Unit::kCreep);
    creep->setPosition(engine::Vec2(-40, 5000));  // off the map: the chest stays inside it
    // The kill goes straight to the layer, and a "chest" child is on the scroller at once, without
    // stepping a frame.
    layer->onUnitKilled(creep.get());
    auto* chest = dynamic_cast<ChestIcon*>(layer->scroller()->getChildByName("chest"));
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(chest->award(), nullptr);
    const engine::Size map = layer->mapSize();
    auto* box = dynamic_cast<engine::MenuItem*>(getNodeByPath(chest, "box"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPosition(), ChestIcon::placement(creep->getPosition(), map));
    // Placement pulls the off-map point inside: x of -40 becomes 100 and y of 5000 becomes
    // map.height - 100, 100 units in from that corner.
    EXPECT_EQ(box->getPosition().x, 100);
    EXPECT_EQ(box->getPosition().y, map.height - 100);
    const int gold = ScoreCounter::shared().amount(ScoreCounter::kGold);
    const int amount = chest->award()->amount();
    EXPECT_GT(amount, 0);
    box->activate();
    step(0.1f);
    // One activation plus a 0.1 s step adds exactly the award to the gold.
    EXPECT_EQ(ScoreCounter::shared().amount(ScoreCounter::kGold), gold + amount);
    EXPECT_EQ(chest->award(), nullptr);  // opened once
    box->activate();
    // Once the award is gone, a second activation leaves the gold unchanged.
    EXPECT_EQ(ScoreCounter::shared().amount(ScoreCounter::kGold), gold + amount);
}

} // namespace
