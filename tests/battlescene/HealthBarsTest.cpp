// Every enemy's and the hero's health bar stands centred just above its head,
// as its description places it (a bar at the feet reads as a red smudge).
#include "battlescene/BattleSceneFixture.h"
#include "battle/units/IndicatorNode.h"
#include "battle/waves/WaveSeams.h"
#include "engine/SpriteFrame.h"

TEST_F(BattleSceneTest, HealthBarsStandCentredAboveTheHeads) {
    GameLayer* layer = open(1, 3);
    ASSERT_NE(layer, nullptr);
    const char* units[] = {"goblin", "wolf", "orc", "shaman", "spider", "spiderling", "bat", "wyvern", "golem",
                           "imp", "skeleton", "ogre", "necromancer", "knight"};
    for (const char* name : units) {
        battle::WaveSpawn spawn;
        spawn.unitName = name;
        spawn.healthRate = 1;
        layer->board().spawnWaveUnit(spawn);
        Unit* unit = layer->board().unitList().back().get();
        ASSERT_EQ(unit->getName(), name);
        IndicatorNode* bar = unit->healthBar();
        ASSERT_NE(bar, nullptr) << name;
        engine::Node* body = unit->getChildByName("body");
        ASSERT_NE(body, nullptr) << name;
        engine::SpriteFrame* frame = ImageManager::shared().spriteFrame(std::string("creeps::") + name + "/walk_side_0001.png");
        ASSERT_NE(frame, nullptr) << name;
        // The top of the drawn figure above the unit's point: the frame's middle, its offset, half its height.
        const float original = frame->getOriginalSize().height;
        const float head = original / 2 + frame->getOffset().y + frame->getRect().size.height / 2 -
                           body->getAnchorPoint().y * original + body->getPositionY();
        const float bottom = bar->getPositionY() - IndicatorNode::kEdge;
        EXPECT_GE(bottom, head - 2) << name << ": the bar overlaps the head";
        EXPECT_LE(bottom, head + 14) << name << ": the bar floats far above the head";
        EXPECT_NEAR(bar->getPositionX() + bar->getContentSize().width / 2, 0, 1) << name << ": not centred";
        EXPECT_GE(bar->getContentSize().width, 30) << name;
        EXPECT_GE(bar->getContentSize().height, 4) << name;
    }
}
