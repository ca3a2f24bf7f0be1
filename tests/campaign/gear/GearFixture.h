/*
 * Base for gear tests. It writes a three-level gear table and a tower table into the widget
 * fixture's files and gives the inventory a clock that each test advances by hand. It also
 * destroys the gear, tower-info and score singletons so they are built again from those files.
 * Tests call gear::installGear themselves and then reach the inventory and equipment through the
 * shared accessors. restart() shuts the services down and installs them again, so the store is
 * read the way a new game start reads it.
 */
#pragma once
// A small gear table (three levels; inventory of 20 with expansion term 100),
// a tower table of two tower types, a fresh store and a clock the test sets.
#include <cstdint>
#include <string>

#include "battle/economy/ScoreCounter.h"
#include "battle/economy/mlTowersInfo.h"
#include "battle/units/BattleSeams.h"
#include "campaign/gear/GearServices.h"
#include "campaign/gear/GearsBase.h"
#include "campaign/gear/InventoryGear.h"
#include "campaign/gear/TowerEquipment.h"
#include "ml/WidgetFixture.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"

class GearFixture : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // kLevels3 gives every one of the three levels a nonzero weight for all five kinds, so any
        // kind and level can be drawn.
        writeGearTable(R"(maxlevel="3" inventorycapacity="20" inventoryexpand="100")", kLevels3);
        // Only archer and mortar are marked in_inventory; "hidden" has a cost but no such flag.
        write("ini/towers.xml", R"(<towers>
            <tower name="archer"><in_inventory>yes</in_inventory><cost>10</cost></tower>
            <tower name="mortar"><in_inventory>yes</in_inventory><cost>10</cost></tower>
            <tower name="hidden"><cost>10</cost></tower></towers>)");
        // Timers read the time only through setClock, so a test moves time forward with clock += n
        // and then calls updateTimers.
        clock = 1'700'000'000;
        InventoryGear::setClock([this] { return clock; });
        // The singletons are torn down after the files are written, so their next use reads this
        // test's tables rather than those of the previous test.
        gear::shutdownGear();
        mlTowersInfo::destroyInstance();
        ScoreCounter::destroyInstance();
    }

    void TearDown() override {
        // Teardown repeats the cleanup so that gear state left by one test does not carry into the
        // next.
        gear::shutdownGear();
        InventoryGear::setClock(nullptr);
        mlTowersInfo::destroyInstance();
        ScoreCounter::destroyInstance();
        WidgetFixture::TearDown();
    }

    static constexpr const char* kLevels3 = R"(v1="1" v2="2" v3="3")";

    void writeGearTable(const std::string& rootAttributes, const std::string& probabilities,
                        std::string rateProbabilities = "") {
        // An empty rate row reuses the shared row, so one argument sets all five kinds. A separate
        // row lets a test allow a different set of levels for rate alone.
        if (rateProbabilities.empty()) rateProbabilities = probabilities;
        write("ini/gearparams.xml", "<gearparams " + rootAttributes + R"(>
            <timeupgrade v1="1" v2="1" v3="1"/><timeextract v1="1" v2="1" v3="1"/><timeattach v1="0" v2="0" v3="0"/>
            <costupgrade v1="10" v2="20" v3="0"/>
            <costcell value="2" v1="3" v2="6" v3="9"/>
            <powers>
                <damage v1="0.1" v2="0.2" v3="0.3"/>
                <rate v1="0.05" v2="0.1" v3="0.15"/>
                <radius v1="0.01" v2="0.02" v3="0.03"/>
                <crit v1="0.01" v2="0.02" v3="0.03"/>
                <critvalue v1="0.1" v2="0.2" v3="0.3"/>
            </powers>
            <probabilities>
                <damage )" + probabilities + R"(/>
                <rate )" + rateProbabilities + R"(/>
                <radius )" + probabilities + R"(/>
                <crit )" + probabilities + R"(/>
                <critvalue )" + probabilities + R"(/>
            </probabilities>
            <base><damage v="1"/><radius v="1"/><rate v="1.5"/><crit v="0"/><critvalue v="1"/></base>
        </gearparams>)");
    }

    // The gear services read the store as a new start of the game would.
    void restart() {
        gear::shutdownGear();
        gear::installGear();
    }

    InventoryGear& inventory() { return InventoryGear::shared(); }
    TowerEquipment& equipment() { return TowerEquipment::shared(); }

    int64_t clock = 0;
};
