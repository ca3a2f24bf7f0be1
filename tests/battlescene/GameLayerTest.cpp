// The battle layer's input rules, wave icons, chests and speed keys on level 1.
#include <gtest/gtest.h>

#include <set>

#include "battlescene/BattleSceneFixture.h"
#include "ml/widgets/Text.h"
#include "battle/board/GameReports.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveSeams.h"
#include "battlescene/levelend/GamePauseLayer.h"
#include "battlescene/levelend/LevelReplay.h"
#include "battlescene/menus/MenuCreateTower.h"
#include "battlescene/menus/MenuDig.h"
#include "battlescene/menus/MenuTower.h"
#include "battlescene/map/TowerPlace.h"
#include "battlescene/effects/ShootsEffectsElectro.h"
#include "battlescene/effects/ShootsEffectsLighting.h"
#include "engine/Touch.h"
#include "ml/store/UserData.h"
#include "ml/xml/NodePath.h"

namespace {

using engine::Vec2;

// The place "hill" of level 1.
const Vec2 kHill(380, 310);

// The bonus is the integer part of the unused share of the countdown times 30. For example, 5 of
// 20 seconds used leaves 0.75 × 30 = 22.5, which gives 22. A countdown that has run out, or one of
// zero or almost zero length, gives nothing.
TEST(GameLayerRules, EarlyStartBonusIsTheUnusedShareOfTheCountdown) {
    struct Case {
        float elapsed, duration;
        int bonus;
    } cases[] = {
        {5, 20, 22},       // a quarter used: the integer part of 0.75 x 30
        {20, 20, 0},       // the countdown ran out
        {25, 20, 0},       // beyond it
        {0, 0.001f, 0},    // no countdown to speak of
        {0, 0, 0},         // the first wave's icon
        {0, 20, 30},
    };
    // On a failure the message shows elapsed and duration, so the failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(battlescene::WaveIcons::earlyStartBonus(30, c.elapsed, c.duration), c.bonus) << c.elapsed << " of " << c.duration;
}

// A total of 0 gives only zero thresholds. A total of 100 gives one or two sorted thresholds from
// 25 to 75 inclusive.
TEST(GameLayerRules, ChestThresholdsLieInTheMiddleHalf) {
    int draw = 0;
    // A fixed sequence of multiples of 7919 modulo 32768 stands in for the random source, so every
    // run sees the same varied draws.
    auto random = [&draw] { return (draw++ * 7919) % 32768; };
    for (int i = 0; i < 50; ++i) {
        for (int threshold : battlescene::ChestDrops::drawThresholds(0, random)) EXPECT_EQ(threshold, 0);
        const std::vector<int> drawn = battlescene::ChestDrops::drawThresholds(100, random);
        ASSERT_FALSE(drawn.empty());
        EXPECT_LE(drawn.size(), 2u);
        EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
        for (int threshold : drawn) {
            EXPECT_GE(threshold, 25);
            EXPECT_LE(threshold, 75);
        }
    }
}

// Twelve draws have to reach exactly three tracks on the opening and two on a restart. Comparing
// whole sets also rules out any other track name.
TEST(GameLayerRules, BattleMusicIsOneOfThreeTracksAndOneOfTwoOnARestart) {
    std::set<std::string> opening, restart;
    for (int draw = 0; draw < 12; ++draw) {
        opening.insert(GameScene::battleMusic(false, draw));
        restart.insert(GameScene::battleMusic(true, draw));
    }
    EXPECT_EQ(opening, (std::set<std::string>{"##music_battle1##", "##music_battle2##", "##music_battle3##"}));
    EXPECT_EQ(restart, (std::set<std::string>{"##music_battle1##", "##music_battle2##"}));
}

// A lost level sends no events. A won level sends "level_finished" and its numbered twin. Level 29
// adds "theend1" or "theend2" for endings 1 and 2, but nothing for ending 3.
TEST(GameLayerRules, TheLastLevelWonTellsTheTutorialWhichStoryEndWasChosen) {
    using Events = std::vector<std::string>;
    EXPECT_EQ(battlescene::LevelEnd::tutorialEvents(3, true, 1), (Events{"level_finished", "level_finished_3"}));
    EXPECT_EQ(battlescene::LevelEnd::tutorialEvents(3, false, 1), Events{});
    EXPECT_EQ(battlescene::LevelEnd::tutorialEvents(29, true, 1), (Events{"level_finished", "level_finished_29", "theend1"}));
    EXPECT_EQ(battlescene::LevelEnd::tutorialEvents(29, true, 2), (Events{"level_finished", "level_finished_29", "theend2"}));
    EXPECT_EQ(battlescene::LevelEnd::tutorialEvents(29, true, 3), (Events{"level_finished", "level_finished_29"}));
    EXPECT_EQ(battlescene::LevelEnd::tutorialEvents(29, false, 2), Events{});
}

// Keeps the tutorial events the battle sends.
struct TutorialLog : battle::GameReports {
    // Records each event name in the order it arrives.
    void tutorialEvent(const std::string& name) override { events.push_back(name); }
    std::vector<std::string> events;
};

// Comparing whole vectors checks that a won level 1 sends exactly these two events, in this order,
// and nothing more.
TEST_F(BattleSceneTest, AWonLevelSendsItsLevelEndEventsToTheTutorial) {
    GameLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    TutorialLog log;
    // The reports are installed only for the length of finishLevel, and they are unset before the
    // local log goes out of scope.
    battle::setGameReports(&log);
    battle::LevelResult result;
    result.livesLeft = 5;
    result.stars = 2;
    layer->finishLevel(result);
    battle::setGameReports(nullptr);
    EXPECT_EQ(log.events, (std::vector<std::string>{"level_finished", "level_finished_1"}));
}

// The semi-axes are 100 across and about 66.6 up. At (60,40) the sum is 0.36 + 0.36 = 0.72, so the
// point is inside. At (70,50) the sum is 0.49 + 0.56 = 1.05, so it is outside. The distance output
// is the plain distance from the centre, whatever the verdict.
TEST_F(BattleSceneTest, PlaceTouchAreaIsAFlattenedEllipse) {
    GameLayer* layer = open(1, 0.1f);
    ASSERT_NE(layer, nullptr);
    // The first place of level 1 is expected to be "hill", and its name is asserted before kHill
    // is relied on.
    TowerPlace* hill = layer->towerPlaces().front().get();
    ASSERT_EQ(hill->getName(), "hill");
    struct Case {
        Vec2 offset;
        bool inside;
    } cases[] = {{{100, 0}, true}, {{-100, 0}, true}, {{100.5f, 0}, false}, {{0, 66.6f}, true},
                 {{0, -66.6f}, true}, {{0, 67}, false}, {{70, 50}, false}, {{60, 40}, true}};
    for (const Case& c : cases) {
        // Starts at -1 so that a contains() call that never writes the distance fails the
        // EXPECT_NEAR check.
        float distance = -1;
        EXPECT_EQ(hill->contains(kHill + c.offset, distance), c.inside) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(distance, c.offset.length(), 0.01f);
    }
}

// A second selection still inside the same place's ellipse deselects it and hides the build menu,
// once the menu has finished opening.
TEST_F(BattleSceneTest, TappingTheSelectedPlaceAgainClosesItsMenu) {
    GameLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    layer->selectPlace(kHill);
    EXPECT_EQ(layer->selectedPlace(), layer->towerPlaces().front().get());
    EXPECT_FALSE(layer->menuCreateTower()->isHidden());
    step(0.3f);  // the opening animation blocks the menu
    layer->selectPlace(kHill + Vec2(20, 10));
    EXPECT_EQ(layer->selectedPlace(), nullptr);
    EXPECT_TRUE(layer->menuCreateTower()->isHidden());
}

TEST_F(BattleSceneTest, ADoubleTapOnAPlaceLeavesNoMenuWithoutItsPlace) {
    GameLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    TowerPlace* hill = layer->towerPlaces().front().get();
    MenuCreateTower* menu = layer->menuCreateTower();
    auto tap = [&](int id) {
        // The tap is given in world space, converted from the objects layer that the place
        // coordinates belong to.
        engine::IntrusivePtr<engine::Touch> touch(new engine::Touch(id, layer->objects()->convertToWorldSpace(kHill)));
        touch->release();
        layer->input().touchesBegan({touch.get()});
        layer->input().touchesEnded({touch.get()});
    };
    tap(1);
    ASSERT_FALSE(menu->isHidden());
    // Right after opening, the menu is blocked by its opening animation.
    ASSERT_TRUE(menu->isBlocked());
    tap(2);  // within the opening animation: the menu ignores the close
    EXPECT_FALSE(menu->isHidden());
    EXPECT_EQ(layer->selectedPlace(), hill);  // so the place stays selected with it
    step(0.3f);
    tap(3);  // once open, a second tap closes it
    EXPECT_TRUE(menu->isHidden());
    EXPECT_EQ(layer->selectedPlace(), nullptr);
    // Clearing the selection (a build, a dig, the automatic player) closes a menu still opening.
    layer->selectPlace(kHill);
    ASSERT_TRUE(menu->isBlocked());
    layer->clearSelectedPlace();
    EXPECT_TRUE(menu->isHidden());
    EXPECT_EQ(layer->selectedPlace(), nullptr);
}

// Each touch starts `moved` above the hill and ends on it. A movement of 50 or more is not a tap,
// while 49 still is one.
TEST_F(BattleSceneTest, ATouchThatMovedIsNoTapButOffersThePendingItem) {
    GameLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    // Both ends lie on the place "hill" (its touch area reaches 66 up); only the distance differs.
    auto touchOnHill = [&](float moved) {
        engine::IntrusivePtr<engine::Touch> touch(new engine::Touch(0, layer->objects()->convertToWorldSpace(kHill + Vec2(0, moved))));
        touch->release();
        layer->input().touchesBegan({touch.get()});
        touch->moveTo(layer->objects()->convertToWorldSpace(kHill));
        layer->input().touchesEnded({touch.get()});
    };
    // A mine pending for a point on the road: the touch that ends after moving 50 still drops it.
    std::vector<std::string> used;
    const Vec2 onRoad(300, 200);
    // The callback gets the item's name only when the board actually lays the item.
    layer->input().offerBonusItem("bonusitem_landmine", onRoad, [&used](const std::string& item) { used.push_back(item); });
    touchOnHill(50);
    EXPECT_EQ(used, std::vector<std::string>{"bonusitem_landmine"});
    EXPECT_FALSE(layer->input().hasPendingItem());
    // The laid mine is found on the board by its unit name.
    Unit* mine = layer->board().findUnitByName("bonusitem_landmine");
    ASSERT_NE(mine, nullptr);
    EXPECT_LT(mine->getPosition().distance(onRoad), 100);  // (mines are laid around the point)
    // ...but it was no tap: the place under its end is not selected, no menu opens.
    EXPECT_EQ(layer->selectedPlace(), nullptr);
    EXPECT_TRUE(layer->menuCreateTower()->isHidden());
    // An item the board refuses (far from every road) is not reported used, and the offer is gone all the same.
    layer->input().offerBonusItem("bonusitem_landmine", Vec2(5000, 5000), [&used](const std::string& item) { used.push_back(item); });
    touchOnHill(60);
    // Still one use, so the refused item never reached the callback.
    EXPECT_EQ(used.size(), 1u);
    EXPECT_FALSE(layer->input().hasPendingItem());
    EXPECT_EQ(layer->selectedPlace(), nullptr);
    // Moved a little less: a tap, which selects the place.
    touchOnHill(49);
    EXPECT_EQ(layer->selectedPlace(), layer->towerPlaces().front().get());
    EXPECT_FALSE(layer->menuCreateTower()->isHidden());
}

// Each tower has two twin items, one for affordable and one for unaffordable, and only one of them
// shows at a time. They swap as the gold changes while the menu stays open. The archer costs 70
// here: 100 − 70 leaves the 30 checked at the end.
TEST_F(BattleSceneTest, CreateTowerMenuFollowsTheMoneyWhileOpen) {
    GameLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    setGold(250);
    layer->selectPlace(kHill);
    MenuCreateTower* menu = layer->menuCreateTower();
    ASSERT_NE(menu->item("archer", true), nullptr);
    EXPECT_TRUE(menu->item("archer", true)->isVisible());
    EXPECT_FALSE(menu->item("archer", false)->isVisible());
    setGold(10);
    EXPECT_FALSE(menu->item("archer", true)->isVisible());
    EXPECT_TRUE(menu->item("archer", false)->isVisible());
    // Chosen while short: the red confirm turns into the real one when the gold comes.
    menu->item("archer", false)->activate();
    EXPECT_TRUE(menu->confirmButton(false)->isVisible());
    setGold(100);
    EXPECT_FALSE(menu->confirmButton(false)->isVisible());
    EXPECT_TRUE(menu->confirmButton(true)->isVisible());
    menu->confirmButton(true)->activate();
    // The built tower takes the place's name under the objects layer.
    EXPECT_NE(getNodeByPath(layer, "mainlayer/objects/hill"), nullptr);
    EXPECT_EQ(ScoreCounter::shared().amount(ScoreCounter::kGold), 30);
}

// A node's bounding box in screen space.
engine::Rect worldBox(engine::Node* node) {
    // The bounding box is in the parent's space, so both corners go through the parent. min and
    // abs keep the rectangle's origin at its lower left with non-negative sizes, even under a
    // flipping transform.
    const engine::Rect box = node->getBoundingBox();
    const Vec2 a = node->getParent()->convertToWorldSpace(box.origin);
    const Vec2 b = node->getParent()->convertToWorldSpace(Vec2(box.getMaxX(), box.getMaxY()));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Opens every tower to the player (the campaign does it level by level).
void unlockAllTowers() {
    // This only writes to the save, which is a fresh test folder for each test, so the unlocks do
    // not carry into other tests.
    for (const std::string& tower : mlTowersInfo::shared().towerNames()) UserData::shared().setInt("tower_upgrade_level" + tower, 1);
}

// For a place on each half of the screen and in two languages, every tower's card must not overlap
// the ring. Each of its five lines must lie wholly inside the card's background, and no line may
// overlap another vertically.
TEST_F(BattleSceneTest, TowerCardLiesBesideTheRingWithItsLinesApart) {
    unlockAllTowers();
    GameLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    setGold(5000);
    MenuCreateTower* menu = layer->menuCreateTower();
    engine::Node* ring = getNodeByPath(menu, "content/ring");
    engine::Node* desc = getNodeByPath(menu, "desc");
    ASSERT_TRUE(ring && desc);
    // "hill" lies on the left half of the screen, "gate" on the right.
    for (const Vec2 place : {kHill, Vec2(950, 370)}) {
        for (const char* language : {"en", "ru"}) {
            Language::shared().setLanguage(language);
            layer->selectPlace(place);
            step(0.3f);  // the opening animation scales the menu
            ASSERT_FALSE(menu->isHidden());
            for (const std::string& tower : mlTowersInfo::shared().towerNames()) {
                engine::MenuItem* item = menu->item(tower, true);
                // Towers that have no affordable item in this menu are skipped.
                if (!item) continue;
                item->activate();
                ASSERT_TRUE(desc->isVisible());
                const std::string where = std::string(language) + " " + tower + " at " + std::to_string(place.x);
                const engine::Rect back = worldBox(getNodeByPath(desc, "back"));
                // A width of 0 allows the card to touch the ring but not to overlap it.
                EXPECT_EQ(back.intersection(worldBox(ring)).size.width, 0) << where << ": the card covers the ring";
                std::vector<engine::Rect> lines;
                for (const char* line : {"name", "text", "dmg_label", "rng_label", "spd_label"}) {
                    const engine::Rect box = worldBox(getNodeByPath(desc, line));
                    EXPECT_EQ(back.intersection(box), box) << where << ": " << line << " leaves the card";
                    for (const engine::Rect& other : lines)
                        EXPECT_EQ(other.intersection(box).size.height, 0) << where << ": " << line << " overlaps the line above";
                    lines.push_back(box);
                }
            }
            layer->selectPlace(place);  // closes it
            step(0.3f);
        }
    }
}

// The lowest and highest global z order of a node and everything below it.
std::pair<float, float> globalZRange(engine::Node* root) {
    // The range is gathered recursively: the node's own z, widened by the minimum and maximum of
    // each child's subtree.
    std::pair<float, float> range{root->getGlobalZOrder(), root->getGlobalZOrder()};
    for (const auto& child : root->getChildren()) {
        const auto [low, high] = globalZRange(child.get());
        range = {std::min(range.first, low), std::max(range.second, high)};
    }
    return range;
}

// While the battle is on top, every node under the three menus draws at 99999. Pushing the pause
// dialog drops them all to 0, and removing the dialog restores 99999.
TEST_F(BattleSceneTest, TowerMenusAreDrawnAboveTheBoardButUnderADialog) {
    GameLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    engine::Node* menus[] = {layer->menuCreateTower(), layer->menuTower(), layer->menuDig()};
    for (engine::Node* menu : menus) EXPECT_EQ(globalZRange(menu), std::make_pair(99999.0f, 99999.0f)) << menu->getName();
    engine::IntrusivePtr<GamePauseLayer> pause(GamePauseLayer::create());
    ASSERT_NE(pause, nullptr);
    battlescene::pushOverBattle(pause.get());
    for (engine::Node* menu : menus) EXPECT_EQ(globalZRange(menu), std::make_pair(0.0f, 0.0f)) << menu->getName();
    pause->removeFromParent();
    for (engine::Node* menu : menus) EXPECT_EQ(globalZRange(menu), std::make_pair(99999.0f, 99999.0f)) << menu->getName();
}

// Whether the price of a menu item is shown.
bool priceShown(engine::MenuItem* item) {
    // The price counts as shown only if both the plate and the cost exist and both are visible.
    engine::Node* plate = item->getChildByName("plate");
    engine::Node* cost = item->getChildByName("cost");
    return plate && cost && plate->isVisible() && cost->isVisible();
}

// The item has to be a MenuItemSprite. Its normal image is the icon.
engine::Node* icon(engine::MenuItem* item) { return dynamic_cast<engine::MenuItemSprite*>(item)->getNormalImage(); }

// Three cases: frost is locked even though the level offers it, mortar is excluded by the layer,
// and archer is open.
TEST_F(BattleSceneTest, LockedAndExcludedTowersShowNoPriceAndCannotBeBuilt) {
    // A new player has only the archers and the mortar (the campaign unlocks the rest).
    GameLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    setGold(5000);
    MenuCreateTower* menu = layer->menuCreateTower();
    ASSERT_TRUE(menu->isLocked("frost"));  // (level 1 offers it)
    ASSERT_FALSE(menu->isLocked("archer"));
    layer->excludeTower("mortar");
    layer->selectPlace(kHill);
    step(0.3f);
    EXPECT_TRUE(priceShown(menu->item("archer", true)));
    // Locked: a lock whatever the gold, no price, and a tap closes the menu.
    for (bool affordable : {true, false}) EXPECT_FALSE(priceShown(menu->item("frost", affordable)));
    EXPECT_TRUE(menu->item("frost", true)->isVisible());
    // Not offered by the level: the greyed twin without a price; its card shows, nothing to confirm.
    EXPECT_FALSE(menu->item("mortar", true)->isVisible());
    ASSERT_TRUE(menu->item("mortar", false)->isVisible());
    EXPECT_FALSE(priceShown(menu->item("mortar", false)));
    menu->item("mortar", false)->activate();
    EXPECT_TRUE(getNodeByPath(menu, "desc")->isVisible());
    EXPECT_FALSE(menu->confirmButton(true)->isVisible());
    EXPECT_FALSE(menu->confirmButton(false)->isVisible());
    // Offered again (the tutorial's "unexcludetower"): its price is back.
    menu->unexcludeTower("mortar");
    EXPECT_TRUE(priceShown(menu->item("mortar", true)));
    // Tapping a locked tower closes the menu and clears the selection instead of showing a card.
    menu->item("frost", true)->activate();
    EXPECT_TRUE(menu->isHidden());
    EXPECT_EQ(layer->selectedPlace(), nullptr);  // the next tap opens it again
    step(0.3f);
    layer->selectPlace(kHill);
    step(0.3f);
    ASSERT_FALSE(menu->isHidden());
    // With no gold, the unaffordable twin of a locked tower behaves the same way: no price, and a
    // tap closes the menu.
    setGold(0);
    ASSERT_TRUE(menu->item("frost", false)->isVisible());
    EXPECT_FALSE(priceShown(menu->item("frost", false)));
    menu->item("frost", false)->activate();
    EXPECT_TRUE(menu->isHidden());
}

// With every tower unlocked and offered, exactly eight items are visible. The plate of every shown
// price must lie horizontally clear of every shown icon.
TEST_F(BattleSceneTest, PricesAndTicksLieClearOfTheIcons) {
    unlockAllTowers();
    GameLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    setGold(5000);
    for (const std::string& tower : mlTowersInfo::shared().towerNames()) layer->menuCreateTower()->unexcludeTower(tower);
    MenuCreateTower* menu = layer->menuCreateTower();
    layer->selectPlace(kHill);
    step(0.3f);
    std::vector<engine::MenuItem*> shown;
    for (const std::string& tower : mlTowersInfo::shared().towerNames())
        for (bool affordable : {true, false})
            if (engine::MenuItem* item = menu->item(tower, affordable); item && item->isVisible()) shown.push_back(item);
    ASSERT_EQ(shown.size(), 8u);
    for (engine::MenuItem* item : shown) {
        if (!priceShown(item)) continue;
        const engine::Rect plate = worldBox(item->getChildByName("plate"));
        for (engine::MenuItem* other : shown)
            EXPECT_EQ(plate.intersection(worldBox(icon(other))).size.width, 0) << item->getName() << " over " << other->getName();
    }
    // The tick of a choice takes the icon's place and leaves the price beside it.
    engine::MenuItem* archer = menu->item("archer", true);
    archer->activate();
    // The chosen item's icon fades to 0 so the tick can take its place, while its price stays.
    EXPECT_EQ(icon(archer)->getDisplayedOpacity(), 0);
    EXPECT_TRUE(priceShown(archer));
    const engine::Rect tick = worldBox(menu->confirmButton(true));
    for (engine::MenuItem* item : shown)
        if (priceShown(item)) {
            EXPECT_EQ(tick.intersection(worldBox(item->getChildByName("plate"))).size.width, 0) << item->getName();
        }
    menu->item("mortar", true)->activate();
    // Choosing another tower brings the archer's icon back to full opacity.
    EXPECT_EQ(icon(archer)->getDisplayedOpacity(), 255);

    // The tower menu: the prices beside upgrade and sell; the sale's tick in the coins' place.
    Unit* tower = layer->board().buildTower("archer");
    ASSERT_NE(tower, nullptr);
    // Touching the built tower opens the tower menu for it.
    layer->onUnitTouched(tower);
    MenuTower* towerMenu = layer->menuTower();
    step(0.3f);
    for (const char* name : {"upgrade", "sell"}) {
        engine::MenuItem* item = towerMenu->button(name);
        ASSERT_TRUE(item && item->isVisible() && priceShown(item)) << name;
        const engine::Rect plate = worldBox(item->getChildByName("plate"));
        for (const char* other : {"upgrade", "sell"})
            EXPECT_EQ(plate.intersection(worldBox(icon(towerMenu->button(other)))).size.width, 0) << name << " over " << other;
        // The upgrade and sell plates must also stay clear of the tower's own body.
        EXPECT_EQ(plate.intersection(worldBox(tower)).size.width, 0) << name << " over the tower";
    }
    // The first click on sell hides the coins icon for the sale's tick. Closing the menu shows the
    // icon again.
    towerMenu->sellButton()->activate();
    EXPECT_EQ(icon(towerMenu->sellButton())->getDisplayedOpacity(), 0);
    EXPECT_TRUE(priceShown(towerMenu->sellButton()));
    towerMenu->close();
    EXPECT_EQ(icon(towerMenu->sellButton())->getDisplayedOpacity(), 255);
}

// The middle of the opaque part of an atlas frame, above the point its sprite is anchored at (anchor y given).
float frameMiddleAbove(const std::string& frame, float anchorY, float* height = nullptr) {
    // A missing frame gives -1000, far outside any tolerance used, so the following check fails.
    engine::SpriteFrame* f = ImageManager::shared().spriteFrame(frame);
    if (!f) return -1000;
    if (height) *height = f->getRect().size.height;
    // The height is taken from the anchor point. For example, an original height of 100, a y
    // offset of 10 and anchor 0.3 give 50 + 10 − 30 = 30 above the anchor.
    return f->getOriginalSize().height / 2 + f->getOffset().y - anchorY * f->getOriginalSize().height;
}

// For each of the three tesla levels, the arc starts at the height of the coil's orb and straight
// above the tower, and the goblin's sparks sit above its feet. Then every enemy's spark anchor is
// checked against the middle of its walking frame.
TEST_F(BattleSceneTest, TeslaArcLeavesItsOrbAndItsSparksSitOnTheBody) {
    GameLayer* layer = open(2);
    ASSERT_NE(layer, nullptr);
    for (int level = 1; level <= 3; ++level) {
        engine::IntrusivePtr<Unit> tesla(Unit::create());
        ASSERT_TRUE(tesla->init("ini/units/", "towers/tesla" + std::to_string(level) + ".xml"));
        tesla->setPosition(Vec2(600, 300));
        layer->objects()->addChild(tesla.get());
        engine::IntrusivePtr<Unit> goblin(Unit::create());
        ASSERT_TRUE(goblin->init("ini/units/", "goblin.xml"));
        goblin->setPosition(Vec2(560, 250));
        layer->objects()->addChild(goblin.get());
        // The goblin is marked electrified before the shot, and its sparks are then looked up on
        // it.
        goblin->effects().electro = 1;
        layer->createShotEffect(tesla.get(), goblin.get(), tesla->shotEffect());
        battlescene::ShootsEffectsLighting* arc = nullptr;
        battlescene::ShootsEffectsElectro* sparks = battlescene::ShootsEffectsElectro::on(goblin.get());
        // If there were several arcs, the last child found would win. That is why each round
        // removes its own arc.
        for (const auto& child : layer->objects()->getChildren())
            if (auto* found = dynamic_cast<battlescene::ShootsEffectsLighting*>(child.get())) arc = found;
        ASSERT_TRUE(arc && sparks) << level;
        // The orb of the coil is its idle top (anchored like the tower's sprites, at 0.3 of its height).
        const float orb = frameMiddleAbove("towers::tesla" + std::to_string(level) + "/idle.png", 0.3f);
        EXPECT_NEAR(arc->getPositionY() - tesla->getPositionY(), orb, 3) << "tesla " << level;
        EXPECT_EQ(arc->getPositionX(), tesla->getPositionX());
        EXPECT_GT(sparks->getPositionY(), goblin->getPositionY());
        // Everything is removed so that the next tesla level's scan finds only the arc it made
        // itself.
        arc->removeFromParent();
        sparks->removeFromParent();
        tesla->removeFromParent();
        goblin->removeFromParent();
    }
    // Every enemy's sparks sit in the middle of its body (the body picture stands at 0.2 of its height).
    for (const char* name : {"bat", "goblin", "golem", "imp", "necromancer", "ogre", "orc", "shaman", "skeleton",
                             "spider", "spiderling", "wolf", "wyvern"}) {
        engine::IntrusivePtr<Unit> creep(Unit::create());
        ASSERT_TRUE(creep->init("ini/units/", std::string(name) + ".xml")) << name;
        float height = 0;
        const float middle = frameMiddleAbove(std::string("creeps::") + name + "/walk_side_0001.png", 0.2f, &height);
        ASSERT_GT(height, 0) << name;
        // The tolerance is a sixth of the trimmed frame's height.
        EXPECT_NEAR(creep->effectAnchors().electroPos.y, middle, height / 6) << name;
        EXPECT_EQ(creep->effectAnchors().electroPos.x, 0) << name;
    }
}

// From 250 gold, the archer costs 70, which leaves 180. The first click only marks the sale as
// pending. Confirming removes the tower, refunds 42 (222 in all) and hides the menu.
TEST_F(BattleSceneTest, SellingTakesTwoClicks) {
    GameLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    setGold(250);
    layer->selectPlace(kHill);
    Unit* tower = layer->board().buildTower("archer");
    ASSERT_NE(tower, nullptr);
    layer->onUnitTouched(tower);
    MenuTower* menu = layer->menuTower();
    ASSERT_FALSE(menu->isHidden());
    menu->sellButton()->activate();
    EXPECT_TRUE(menu->isSellPending());
    EXPECT_TRUE(layer->board().hasUnit(tower));
    EXPECT_EQ(ScoreCounter::shared().amount(ScoreCounter::kGold), 180);
    menu->button("confirm")->activate();
    EXPECT_FALSE(layer->board().hasUnit(tower));
    EXPECT_EQ(ScoreCounter::shared().amount(ScoreCounter::kGold), 180 + 42);
    EXPECT_TRUE(menu->isHidden());
    // The place is back under its name.
    EXPECT_NE(dynamic_cast<TowerPlace*>(getNodeByPath(layer, "mainlayer/objects/hill")), nullptr);
}

TEST_F(BattleSceneTest, ATowerWithoutMenuClosesTheOpenTowerMenu) {
    GameLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    setGold(500);
    layer->selectPlace(kHill);
    Unit* first = layer->board().buildTower("archer");
    layer->selectPlace(Vec2(600, 330));
    Unit* second = layer->board().buildTower("archer");
    ASSERT_TRUE(first && second);
    layer->onUnitTouched(first);
    EXPECT_FALSE(layer->menuTower()->isHidden());
    // A tower whose "showmenu" parameter is "no" closes the open tower menu when touched, and
    // clears the selected unit.
    second->getParamCollection()["showmenu"] = "no";
    layer->onUnitTouched(second);
    EXPECT_TRUE(layer->menuTower()->isHidden());
    EXPECT_EQ(layer->selectedUnit(), nullptr);
}

// Fast speed gives a time scale of 2. Each digit key from 0 to 9 sets the scale to that digit and
// the label to ×N. The fast button shows only at 1, and the normal button at any other speed.
TEST_F(BattleSceneTest, SpeedKeysWorkInFastModeAndTheButtonsShowTheSpeed) {
    GameLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    layer->setFastSpeed(true);
    EXPECT_FLOAT_EQ(director->getTimeScale(), 2);
    engine::Node* fast = getNodeByPath(layer, "interface/menu/timefast");
    engine::Node* normal = getNodeByPath(layer, "interface/menu/timenorm");
    auto* speed = dynamic_cast<Text*>(getNodeByPath(layer, "interface/speed"));
    ASSERT_TRUE(fast && normal && speed);
    EXPECT_EQ(speed->getString(), "\u00d72");
    for (int digit = 0; digit <= 9; ++digit) {
        layer->input().onKeyReleased(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Num0) + digit));
        EXPECT_FLOAT_EQ(director->getTimeScale(), static_cast<float>(digit));
        // The way back to normal speed whenever the battle runs at another.
        EXPECT_EQ(fast->isVisible(), digit == 1) << digit;
        EXPECT_EQ(normal->isVisible(), digit != 1) << digit;
        EXPECT_TRUE(speed->isVisible());
        EXPECT_EQ(speed->getString(), "\u00d7" + std::to_string(digit));
    }
    // The battle is left at 7 before fast mode is turned off, to show that turning it off returns
    // to 1 from any speed.
    layer->input().onKeyReleased(engine::KeyCode::Num7);
    layer->setFastSpeed(false);
    EXPECT_FLOAT_EQ(director->getTimeScale(), 1);
    EXPECT_TRUE(fast->isVisible());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_EQ(speed->getString(), "\u00d71");
}

// With a creep total of 0 the chest thresholds are 0, so the first kill drops a chest on level 1
// but not on level 0.
TEST_F(BattleSceneTest, ChestsDropExceptOnLevelZero) {
    for (int level : {0, 1}) {
        GameLayer* layer = open(level, 0.1f);
        ASSERT_NE(layer, nullptr);
        layer->setCreepTotal(0);
        layer->onFirstWavePending();  // thresholds of 0: the first kill drops one
        Unit* creep = Unit::create();
        creep->setKind(Unit::kCreep);
        layer->onUnitKilled(creep);
        EXPECT_EQ(layer->scroller()->getChildByName("chest") != nullptr, level != 0) << "level " << level;
        // The scene is dropped before the director, in the same order as TearDown, so the next
        // level opens on a new director.
        scene = nullptr;
        engine::Director::destroyInstance();
        director = engine::Director::getInstance();
    }
}

} // namespace

// A goblin worth 7 that dies at once shows "+7&" at its x within 0.1 s. After another 0.5 s it has
// risen more than 30 above where it fell, and 1 s after that it is gone.
TEST_F(BattleSceneTest, AKillShowsItsGoldRisingFromTheCreepForAMoment) {
    GameLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    layer->board().setBattleStarted();
    battle::WaveSpawn spawn;
    spawn.unitName = "goblin";
    spawn.healthRate = 1;
    spawn.reward = 7;
    layer->board().spawnWaveUnit(spawn);
    Unit* goblin = layer->board().unitList().back().get();
    const engine::Vec2 fell = goblin->getPosition();
    goblin->setHealth(0);
    step(0.1f);
    // After a single kill, the rewards node is expected to hold exactly one popup.
    engine::Node* rewards = layer->killRewards().node();
    ASSERT_NE(rewards, nullptr);
    ASSERT_EQ(rewards->getChildrenCount(), 1u);
    auto* popup = dynamic_cast<Text*>(rewards->getChildren().front().get());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getString(), "+7&");  // "&" is the number font's gold coin
    EXPECT_TRUE(popup->isBitmapFont()) << "drawn from the bitmap font, so all popups batch";
    EXPECT_NEAR(popup->getPositionX(), fell.x, 1);
    step(0.5f);
    EXPECT_GT(popup->getPositionY(), fell.y + 30) << "it rises";
    step(1.0f);
    EXPECT_EQ(rewards->getChildrenCount(), 0u) << "and goes";
}
