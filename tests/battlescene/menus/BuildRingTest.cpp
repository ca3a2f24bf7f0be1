// The build menu's ring comes from the tower table: one slot (and its greyed
// twin) per tower offered for building, in the table's order, evenly around
// the place, the ring widening when there are many.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <unistd.h>

#include "battlescene/BattleSceneFixture.h"
#include "battlescene/menus/MenuCreateTower.h"
#include "engine/MenuItem.h"

namespace {

std::string towerTable(int towers, int notForBuild) {
    std::string xml = "<towers digcost=\"60\">";
    for (int i = 0; i < towers + notForBuild; ++i) {
        xml += "<tower name=\"kind" + std::to_string(i) + "\"><availabledForBuild value=\"" +
               (i < towers ? "yes" : "no") + "\"/><cost>50</cost><minlevel value=\"0\"/></tower>";
    }
    return xml + "</towers>";
}

}  // namespace

TEST_F(BattleSceneTest, BuildRingHasASlotPerTowerOfTheTableEvenlyAround) {
    const auto folder = std::filesystem::temp_directory_path() / ("velmarch-ring-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        int towers;
        float radius;  // 92 from the description, or wider to keep 72 between neighbours
    };
    for (const Case& c : {Case{3, 92}, Case{8, 92}, Case{12, 72 * 12 / (2 * std::numbers::pi_v<float>)}}) {
        const auto file = folder / "towers.xml";
        std::ofstream(file) << towerTable(c.towers, 2);
        ASSERT_TRUE(mlTowersInfo::shared().load(file.string()));
        ASSERT_EQ(MenuCreateTower::ringTowers().size(), static_cast<size_t>(c.towers));
        engine::IntrusivePtr<MenuCreateTower> menu(MenuCreateTower::create());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->item("kind" + std::to_string(c.towers), true), nullptr) << "not offered for building";
        const float step = 2 * std::numbers::pi_v<float> / static_cast<float>(c.towers);
        for (int i = 0; i < c.towers; ++i) {
            const std::string name = "kind" + std::to_string(i);
            for (bool affordable : {true, false}) {
                engine::MenuItem* item = menu->item(name, affordable);
                ASSERT_NE(item, nullptr) << name << " of " << c.towers;
                const engine::Vec2 at = item->getPosition();
                EXPECT_NEAR(at.length(), c.radius, 0.01f) << name << " of " << c.towers;
                // Clockwise from the top, the first slot just left of it.
                const float angle = std::numbers::pi_v<float> / 2 + step / 2 - step * static_cast<float>(i);
                EXPECT_NEAR(at.x, std::cos(angle) * c.radius, 0.01f) << name << " of " << c.towers;
                EXPECT_NEAR(at.y, std::sin(angle) * c.radius, 0.01f) << name << " of " << c.towers;
            }
        }
    }
    std::filesystem::remove_all(folder);
}
