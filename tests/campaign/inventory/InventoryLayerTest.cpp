// The garage's rules: merging with a full inventory, the hurry and expansion
// prices, attaching and detaching by click, the statistics and the preview.
#include "../gear/GearFixture.h"

#include "campaign/dialogs/DialogConfirm.h"
#include "campaign/inventory/InventoryAwards.h"
#include "campaign/inventory/InventoryDialogs.h"
#include "campaign/inventory/InventoryLayer.h"
#include "campaign/inventory/InventoryScene.h"
#include "campaign/inventory/UnitDetails.h"
#include "engine/Label.h"
#include "ml/xml/NodePath.h"

// Builds an inventory scene from small layouts written in SetUp: gear and unit lists, unit details
// with stat texts, and a counter. It also writes one two-button dialog layout that is reused under
// every dialog name the layer opens.
class InventoryLayerTest : public GearFixture {
protected:
    void SetUp() override {
        GearFixture::SetUp();
        inventory::registerInventory();
        write("ini/inventory/layer.xml", R"(<node showdialogs="no"><children>
            <node type="gearlist" name="gearlist" cols="5" gridsize="92x-92" alignstartpos="0x460" scissorrect="0x0,460x460"/>
            <node type="unitlist" name="unitlist" cols="4" gridsize="94x-84" alignstartpos="0x168" scissorrect="0x0,376x168"/>
            <node type="unitdetails" name="unitdetails"><children>
                <node type="node" name="stats"><children>
                    <node type="text" name="power"/><node type="text" name="gearpower"/>
                    <node type="text" name="rate"/><node type="text" name="gearrate"/>
                </children></node>
                <node type="gearlist" name="attached" cols="5" gridsize="82x-82"/>
            </children></node>
            <node type="node" name="inventorycounter"><children><node type="text" name="value"/></children></node>
        </children></node>)");
        const std::string dialog = R"(<node><children><node type="menu" name="menu" pos="0x0"><children>
            <node type="menuitem" name="ok" imageN="images/button.png" callback="ok"/>
            <node type="menuitem" name="cancel" imageN="images/button.png" callback="cancel"/>
            </children></node></children></node>)";
        // Every dialog shares the ok and cancel buttons, so answer() can press either one by its
        // result.
        for (const char* name : {"dialog_expandinventory", "dialog_expandinventoryrequest", "dialog_attachgear",
                                 "dialog_extractgear", "dialog_ratetime", "dialog_lackcrystals"})
            write(std::string("ini/inventory/") + name + ".xml", dialog);
        write("ini/dialogs/dialog_failupgrade_gears.xml", dialog);
        write("ini/inventory/gear.xml", "<node/>");
        write("ini/inventory/gearwithcount.xml", "<node/>");
        write("ini/inventory/unititem.xml", R"(<node imageN="images/icon.png"/>)");
        // Gear is installed before the scene is created, so the layer starts from the installed
        // inventory.
        gear::installGear();
        scene_ = InventoryScene::create();
        ASSERT_TRUE(scene_);
        director->replaceScene(scene_.get());
        director->mainLoop(1.0f / 60);
    }
    void TearDown() override {
        scene_.reset();
        GearFixture::TearDown();
    }

    InventoryLayer* layer() const { return scene_->getInventoryLayer(); }
    // The dialog on top of the scene, or null.
    DialogConfirm* topDialog() const {
        const auto& levels = scene_->getLevels();
        // A single level is only the scene's main layer. Otherwise the last layer of the last
        // level is taken as the dialog.
        if (levels.size() <= 1) return nullptr;
        return dynamic_cast<DialogConfirm*>(levels.back().back().get());
    }
    void answer(int result) {
        ASSERT_NE(topDialog(), nullptr);
        topDialog()->answer(result);
        // One frame after the answer lets the dialog close and the layer refresh.
        director->mainLoop(1.0f / 60);
    }
    // Crystals are kept under the kCampaign score.
    void giveCrystals(int amount) { ScoreCounter::shared().add(ScoreCounter::kCampaign, amount, true); }
    void fillInventory() {
        static const char* kinds[] = {"power", "rate", "radius", "crit", "critvalue"};
        while (inventory().freeSlots() > 0)
            inventory().addGear(kinds[inventory().usedSlots() % 5], 1 + static_cast<unsigned>(inventory().usedSlots() / 5 % 2));
    }

    engine::IntrusivePtr<InventoryScene> scene_;
};

TEST_F(InventoryLayerTest, AStackOfTwoMergesWithAFullInventoryAndAStackOfThreeAsksForRoom) {
    giveCrystals(100);
    GearItem* two = inventory().addGear("crit", 2);
    inventory().addGear("crit", 2);
    fillInventory();
    ASSERT_EQ(inventory().freeSlots(), 0);
    layer()->selectStack(two, 2);
    layer()->upgrade();
    EXPECT_EQ(two->level, 3u) << "the result takes the stack's place";
    // The stack of two merges even though the inventory is full, because the result takes the
    // stack's place. It costs the table's costupgrade v2 of 20, so 100 becomes 80.
    EXPECT_EQ(ScoreCounter::shared().amount(ScoreCounter::kCampaign), 100 - 20);

    GearItem* three = inventory().addGear("power", 2);
    inventory().addGear("power", 2);
    inventory().addGear("power", 2);
    layer()->selectStack(three, 3);
    // A merge of three leaves an extra item that needs a free slot. With a full inventory the
    // expansion dialog opens instead and the level stays at 2.
    layer()->upgrade();
    EXPECT_EQ(three->level, 2u);
    ASSERT_NE(topDialog(), nullptr);
    EXPECT_EQ(topDialog()->getDialogName(), "dialog_expandinventory");
}

TEST_F(InventoryLayerTest, OneItemCannotMerge) {
    GearItem* one = inventory().addGear("rate", 1);
    layer()->selectStack(one, 1);
    layer()->upgrade();
    ASSERT_NE(topDialog(), nullptr);
    EXPECT_EQ(topDialog()->getDialogName(), "dialog_failupgrade_gears");
    EXPECT_EQ(one->level, 1u);
}

TEST_F(InventoryLayerTest, HurryPrices) {
    // The price is trunc(sqrt(seconds/60)*10): 60 s gives sqrt(1)*10 = 10, 600 s gives sqrt(10)*10
    // ≈ 31.6 and so 31, and no time costs nothing.
    EXPECT_EQ(inventory::hurryPrice(60), 10u);
    EXPECT_EQ(inventory::hurryPrice(600), 31u);
    EXPECT_EQ(inventory::hurryPrice(0), 0u);
}

TEST_F(InventoryLayerTest, HurryingPaysAndEndsTheTimer) {
    giveCrystals(50);
    GearItem* a = inventory().addGear("power", 1);
    ASSERT_TRUE(equipment().attach("archer", a));
    inventory().startDetach(a);
    // Hurrying first asks through a dialog. OK pays for the one-second detach and frees the item
    // at once.
    layer()->hurry(a);
    answer(DialogConfirm::kOk);
    EXPECT_TRUE(a->isFree() && a->isIdle());
    EXPECT_EQ(ScoreCounter::shared().amount(ScoreCounter::kCampaign), 50 - 1) << "trunc(sqrt(1/60)*10) = 1";
}

TEST_F(InventoryLayerTest, ExpandingTwiceFromTheBaseCapacity) {
    writeGearTable(R"(maxlevel="3" inventorycapacity="20" inventoryexpand="5")", kLevels3);
    GearsBase::destroyInstance();
    // With inventoryexpand 5 the two expansions cost 305 and then 682, each adding five slots.
    // This leaves exactly one crystal, too few for a third.
    giveCrystals(305 + 682 + 1);
    ASSERT_TRUE(inventory::expandInventory());
    EXPECT_EQ(inventory().capacity(), 25);
    EXPECT_EQ(ScoreCounter::shared().amount(ScoreCounter::kCampaign), 683);
    ASSERT_TRUE(inventory::expandInventory());
    EXPECT_EQ(inventory().capacity(), 30);
    EXPECT_EQ(ScoreCounter::shared().amount(ScoreCounter::kCampaign), 1);
    EXPECT_FALSE(inventory::expandInventory()) << "too few crystals";
    EXPECT_EQ(inventory().capacity(), 30);
}

TEST_F(InventoryLayerTest, AttachAndDetachByClickAndTheStatisticsFollow) {
    GearItem* rate = inventory().addGear("rate", 3);
    GearItem* second = inventory().addGear("rate", 1);
    layer()->selectTower("archer");
    layer()->selectStack(rate, 1);
    auto label = [&](const std::string& path) {
        auto* text = dynamic_cast<engine::Label*>(getNodeByPath(layer(), "unitdetails/stats/" + path));
        return text ? text->getString() : std::string("(none)");
    };
    // The archer's base rate of 1.5 shows as 150.0, and the selected level-3 item previews +15%.
    EXPECT_EQ(label("rate"), "150.0");
    EXPECT_EQ(label("gearrate"), "+15%");
    layer()->attachSelected();
    answer(DialogConfirm::kOk);
    EXPECT_EQ(equipment().attachedLevel("archer", "rate"), 3u);
    // Once attached, the rate reads 1.5 + 0.15 shown as 165.0, while the power keeps its base of
    // 100.0.
    EXPECT_EQ(label("rate"), "165.0");
    EXPECT_EQ(label("power"), "100.0");
    // The second of a kind is refused, and its preview shows the loss in red.
    layer()->selectStack(second, 1);
    // The level-1 item's 0.05 against the attached 0.15 previews as -10%.
    EXPECT_EQ(label("gearrate"), "-10%");
    layer()->attach(second, "archer");
    // A refused attach opens no confirmation dialog at all.
    EXPECT_EQ(topDialog(), nullptr);
    EXPECT_TRUE(second->isFree());

    layer()->detach(rate);
    answer(DialogConfirm::kOk);
    EXPECT_EQ(rate->state, GearItem::kDetaching);
    clock += 1;
    inventory().updateTimers();
    // After the one-second detach timer ends, the statistics fall back to the bare base.
    EXPECT_EQ(label("rate"), "150.0");
    EXPECT_TRUE(rate->isFree());
}

TEST_F(InventoryLayerTest, StatisticTextsCutToOneDecimal) {
    // Values are multiplied by 100 and cut, not rounded, to one decimal, so 0.0999 gives 9.99 and
    // then 9.9.
    EXPECT_EQ(UnitDetails::statText(1.045f), "104.5");
    EXPECT_EQ(UnitDetails::statText(1.0f), "100.0");
    EXPECT_EQ(UnitDetails::statText(0.0999f), "9.9");
    EXPECT_EQ(UnitDetails::previewText(UnitDetails::previewValue(0.03f, 0, 0)), "+3%");
    EXPECT_EQ(UnitDetails::previewText(UnitDetails::previewValue(1.045f, 100, 1)), "+4.5%");
}
