// The gear model: merging, slots, factors, attaching, prices, timers over a
// restart and what a damaged save or table may hold.
#include "GearFixture.h"

#include "battle/common/BattleRandom.h"
#include "engine/Log.h"

// Adds nothing to the fixture; it only gives these tests their own suite name.
class GearModelTest : public GearFixture {};

TEST_F(GearModelTest, TwoOfThreeMergeIntoTheNextLevelAndTheThirdStays) {
    gear::installGear();
    GearItem* first = inventory().addGear("power", 2);
    inventory().addGear("power", 2);
    inventory().addGear("power", 2);
    // Upgrading the first item of three level-2 items uses one partner: the first item becomes
    // level 3 and starts its one-second upgrade timer. The third item stays at level 2, so the
    // count falls from 3 to 2.
    ASSERT_TRUE(inventory().upgradeGear(first));
    ASSERT_EQ(inventory().items().size(), 2u);
    EXPECT_EQ(first->level, 3u);
    EXPECT_EQ(first->state, GearItem::kUpgrading);
    EXPECT_EQ(inventory().items()[1]->level, 2u);
    // The merged item waits one second, then is idle; the last one has no partner.
    clock += 1;
    inventory().updateTimers();
    EXPECT_TRUE(first->isIdle());
    // The remaining level-2 item has no partner of the same kind and level, so it is refused and
    // nothing is removed.
    EXPECT_FALSE(inventory().upgradeGear(inventory().items()[1].get()));
    EXPECT_EQ(inventory().items().size(), 2u);
}

TEST_F(GearModelTest, AttachedItemsLeaveTheGroupsAndSlotsUnlessDetaching) {
    gear::installGear();
    GearItem* a = inventory().addGear("crit", 1);
    inventory().addGear("crit", 1);
    inventory().addGear("rate", 1);
    // Slots count stacks, not items: the two crit-1 items share one slot and rate-1 takes the
    // other.
    EXPECT_EQ(inventory().usedSlots(), 2);
    ASSERT_TRUE(equipment().attach("archer", a));
    ASSERT_EQ(inventory().displayGroups().size(), 2u);
    EXPECT_EQ(inventory().displayGroups()[0].size(), 1u);
    // While attached, the item leaves its crit group, but the slot count stays at 2.
    EXPECT_EQ(inventory().usedSlots(), 2);
    inventory().startDetach(a);
    // A detaching item takes a slot of its own, giving 3 slots, yet it is still counted for the
    // tower until its timer ends.
    EXPECT_EQ(inventory().usedSlots(), 3);
    EXPECT_EQ(inventory().displayGroups().size(), 2u);
    EXPECT_TRUE(equipment().hasKind("archer", "crit")) << "it keeps counting for its tower while it leaves";
    clock += 1;
    inventory().updateTimers();
    EXPECT_FALSE(equipment().hasKind("archer", "crit"));
    EXPECT_TRUE(a->isFree() && a->isIdle());
    EXPECT_EQ(inventory().displayGroups()[0].size(), 2u) << "back on its stack";
}

TEST_F(GearModelTest, FactorIsTheBaseWithoutAnItemAndBasePlusPowerWithOne) {
    gear::installGear();
    ASSERT_TRUE(equipment().attach("archer", inventory().addGear("rate", 3)));
    EXPECT_FLOAT_EQ(equipment().statFactor("archer", "power"), 1.0f);
    // The factor is the base plus the item's power: the rate base of 1.5 plus 0.15 for level 3
    // gives 1.65. With no item a kind keeps its base, such as 1.0 here or the mortar's bare rate
    // of 1.5.
    EXPECT_FLOAT_EQ(equipment().statFactor("archer", "rate"), 1.5f + 0.15f);
    const battle::GearFactors f = battle::towerGear().factors("archer");
    EXPECT_FLOAT_EQ(f.speed, 1.65f);
    EXPECT_FLOAT_EQ(f.damage, 1.0f);
    EXPECT_FLOAT_EQ(f.critAdd, 0.0f);
    EXPECT_FLOAT_EQ(battle::towerGear().factors("mortar").speed, 1.5f);
}

TEST_F(GearModelTest, ASecondItemOfAKindIsRefused) {
    gear::installGear();
    GearItem* first = inventory().addGear("crit", 1);
    GearItem* second = inventory().addGear("crit", 2);
    ASSERT_TRUE(equipment().attach("archer", first));
    // A tower holds one item per kind, so the second crit stays free and the reported level is
    // still that of the first.
    EXPECT_FALSE(equipment().attach("archer", second));
    EXPECT_TRUE(second->isFree());
    EXPECT_EQ(equipment().attachedLevel("archer", "crit"), 1u);
    // An attached item cannot move to another tower, but the refused free item can still go to the
    // mortar.
    EXPECT_FALSE(equipment().attach("mortar", first)) << "an attached item stays on its tower";
    EXPECT_TRUE(equipment().attach("mortar", second));
}

TEST_F(GearModelTest, ExpansionPrices) {
    gear::installGear();
    const GearsBase& table = GearsBase::shared();
    EXPECT_EQ(table.expansionPrice(20), 400u);
    EXPECT_EQ(table.expansionPrice(29), 1200u);
    writeGearTable(R"(maxlevel="3" inventorycapacity="20" inventoryexpand="5")", kLevels3);
    // GearsBase keeps the table it read, so it must be destroyed before shared() reads the
    // rewritten file.
    GearsBase::destroyInstance();
    EXPECT_EQ(GearsBase::shared().expansionPrice(20), 305u);
    EXPECT_EQ(GearsBase::shared().expansionPrice(25), 682u);
}

TEST_F(GearModelTest, ItemsAndAttachmentsSurviveARestart) {
    gear::installGear();
    GearItem* a = inventory().addGear("radius", 2);
    inventory().addGear("power", 1);
    ASSERT_TRUE(equipment().attach("mortar", a));
    inventory().setCapacity(25);
    restart();
    ASSERT_EQ(inventory().items().size(), 2u);
    EXPECT_EQ(inventory().capacity(), 25);
    EXPECT_EQ(equipment().attachedLevel("mortar", "radius"), 2u);
    // The highest saved id is 2, so the next item gets 3. The capacity of 25 also survives the
    // restart.
    EXPECT_EQ(inventory().addGear("crit", 1)->id, 3) << "ids go on after the last one";
}

TEST_F(GearModelTest, TheProgressResetEmptiesTheInventoryAndTheEquipment) {
    gear::installGear();
    ASSERT_TRUE(equipment().attach("archer", inventory().addGear("power", 3)));
    inventory().setCapacity(40);
    UserData::shared().clearDocument();
    // After the store is cleared, a reload empties the items and attachments, sets the capacity
    // back to the table's 20 and starts ids again at 1.
    gear::reloadGear();
    EXPECT_TRUE(inventory().items().empty());
    EXPECT_EQ(inventory().capacity(), 20);
    EXPECT_FALSE(equipment().hasKind("archer", "power"));
    EXPECT_EQ(inventory().addGear("rate", 1)->id, 1);
}

TEST_F(GearModelTest, ADetachmentThatEndedWhileTheGameWasClosedFreesTheItemAtLoad) {
    gear::installGear();
    GearItem* a = inventory().addGear("power", 2);
    ASSERT_TRUE(equipment().attach("archer", a));
    inventory().startDetach(a);
    gear::shutdownGear();
    // The one-second detach ended long before this load, so the loader finishes it: the item is
    // free and the archer's factor is back to its base.
    clock += 3600;
    gear::installGear();
    GearItem* loaded = inventory().findById(1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->isFree());
    EXPECT_TRUE(loaded->isIdle());
    EXPECT_FALSE(equipment().hasKind("archer", "power"));
    EXPECT_FLOAT_EQ(equipment().statFactor("archer", "power"), 1.0f);
}

TEST_F(GearModelTest, WhatASaveHoldsIsReadWithoutDuplicatesOrEndlessTimers) {
    UserData& store = UserData::shared();
    store.setString(progress::kInventoryGearData,
                    "1 power 2 0 none 0 1 0 0}"
                    "2 rate 7 1 none 5 5 9999999999 0}"       // level beyond the table, start in the future
                    "3 crit 1 1 none 5 99999999999 -50 0}"     // endless timer started before 1970
                    "4 radius 1 0 archer 0 1 0 0}"             // attached to the archer
                    "4 radius 1 0 mortar 0 1 0 0}"             // the same id again
                    "5 power 1 0 mortar 0 1}"                  // ends early: the values read so far
                    "6 critvalue x}"                           // the level does not read
                    "garbage}}");
    // Id 77 names no item and the repeated 4 counts once, so the archer holds one item. The mortar
    // list loses 4, because record 4 names the archer, and keeps 5.
    store.setString(progress::attachedGears("archer"), "4,77,4");
    store.setString(progress::attachedGears("mortar"), "4,5");
    gear::installGear();
    // Eight records yield six items: the second record with id 4 and the "garbage" record are
    // dropped. The level 7 is cut to the table's 3, and the unreadable level of id 6 becomes 1.
    ASSERT_EQ(inventory().items().size(), 6u);
    EXPECT_EQ(inventory().findById(2)->level, 3u);
    EXPECT_EQ(inventory().findById(6)->level, 1u);
    EXPECT_EQ(inventory().findById(5)->tower, "mortar");
    EXPECT_EQ(equipment().attached("archer").size(), 1u);
    EXPECT_EQ(equipment().attachedLevel("mortar", "power"), 1u);
    EXPECT_FALSE(equipment().hasKind("mortar", "radius")) << "item 4 is the archer's";
    // Every timer ends within its longest allowed length.
    clock += InventoryGear::kLongestTimer;
    // After kLongestTimer seconds every timer has ended, including the one started in the future
    // and the one started before 1970.
    inventory().updateTimers();
    for (const auto& item : inventory().items()) EXPECT_TRUE(item->isIdle()) << item->record();
}

TEST_F(GearModelTest, AnItemNamingATowerThatDoesNotHoldItIsFreeAgain) {
    // The record names the archer, but the archer's attached list is empty, so the item loads as
    // free and forms one display group.
    UserData::shared().setString(progress::kInventoryGearData, "1 power 2 2 archer 0 1 1700000000 0}");
    gear::installGear();
    EXPECT_TRUE(inventory().findById(1)->isFree());
    EXPECT_EQ(inventory().displayGroups().size(), 1u);
}

TEST_F(GearModelTest, RandomGearIsWeighedByTheProbabilityTables) {
    // Only level 2 of "rate" can be drawn.
    writeGearTable(R"(maxlevel="3" inventorycapacity="20")", R"(v1="0" v2="0" v3="0")", R"(v1="0" v2="5" v3="0")");
    battle::seedRandom(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(GearsBase::shared().randomGear(), (std::pair<std::string, unsigned>{"rate", 2}));
}

TEST_F(GearModelTest, ATableThatCannotDrawGivesNoGearWithOneLogLine) {
    int refusals = 0;
    // Counts only the log lines that carry the refusal text.
    engine::setLogSink([&](const std::string& m, bool) { refusals += m.find("gives no random gear") != std::string::npos; });
    writeGearTable(R"(maxlevel="3")", R"(v1="0.5" v2="0.5" v3="0.5")");
    EXPECT_FALSE(GearsBase::shared().canDraw());
    EXPECT_EQ(GearsBase::shared().randomGear().first, "");
    EXPECT_EQ(GearsBase::shared().randomGear().first, "");
    engine::setLogSink(nullptr);
    // randomGear is called twice, returning an empty kind each time, but the refusal is logged
    // only once.
    EXPECT_EQ(refusals, 1);
}

TEST_F(GearModelTest, TableFaultsNameTheirLine) {
    pugi::xml_document doc;
    const std::string text = "<gearparams maxlevel=\"2\">\n<probabilities>\n<damage v1=\"4\"/>\n"
                             "<rate v1=\"4\" v2=\"4\"/><radius v1=\"4\" v2=\"4\"/><crit v1=\"4\" v2=\"4\"/>"
                             "<critvalue v1=\"4\" v2=\"4\"/></probabilities></gearparams>";
    ASSERT_TRUE(doc.load_string(text.c_str()));
    bool found = false;
    for (const GearsBase::Problem& p : GearsBase::check(doc))
        if (p.message.find("probabilities/damage misses level 2") != std::string::npos) {
            found = true;
            EXPECT_TRUE(p.blocksDraw);
            EXPECT_EQ(lineAndColumnOf(text, p.offset).first, 3);
        }
    EXPECT_TRUE(found);
}
