// The layer's input modes through its real touch listeners: none until the
// opening camera move ends, then normal play, and commanding the hero of
// level 3 (tap him, then a road).
#include <gtest/gtest.h>

#include "battlescene/BattleSceneFixture.h"
#include "battlescene/hud/HeroIcon.h"
#include "battlescene/hud/WaveIcon.h"
#include "battlescene/menus/MenuCreateTower.h"
#include "battle/units/Unit.h"
#include "battlescene/hud/WaveIcon.h"
#include "engine/EventDispatcher.h"

namespace {

using engine::Vec2;
using Code = engine::EventTouch::EventCode;

// Level 3 places the knight at (800, 300) on road 0, which turns at (350, 120) and (800, 120).
const Vec2 kOnRoad(500, 120);
const Vec2 kOffRoad(1200, 650);

class InputModesTest : public BattleSceneTest {
protected:
    GameLayer* openLevel3() {
        // The opening camera move has to end before taps are listened to.
        GameLayer* layer = open(3, 2.5f);
        if (!layer || layer->waves().icons().empty()) return nullptr;
        // Units walk once the battle has begun.
        layer->waves().icons().front()->click();
        hero = layer->board().hero();
        return layer;
    }
    void tap(GameLayer* layer, const Vec2& mapPoint, Code end = Code::Ended) {
        const Vec2 screen = layer->objects()->convertToWorldSpace(mapPoint);
        director->getEventDispatcher()->simulateTouch(Code::Began, 0, screen);
        director->getEventDispatcher()->simulateTouch(end, 0, screen);
    }
    Vec2 heroCentre() const { return hero->getPosition() + Vec2(0, hero->heightOffset()); }

    Unit* hero = nullptr;
};

TEST_F(InputModesTest, TapsCountOnlyOnceTheOpeningMoveHasEnded) {
    GameLayer* layer = open(1, battlescene::BattleCamera::kOpeningMovePause + 0.2f);
    ASSERT_NE(layer, nullptr);
    const Vec2 hill(380, 310);
    tap(layer, hill);
    EXPECT_EQ(layer->selectedPlace(), nullptr);
    step(battlescene::BattleCamera::kOpeningMoveTime);
    tap(layer, hill);
    EXPECT_NE(layer->selectedPlace(), nullptr);
}

TEST_F(InputModesTest, TappingTheHeroThenARoadSendsHimThere) {
    GameLayer* layer = openLevel3();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(hero, nullptr);
    const Vec2 start = hero->getPosition();
    tap(layer, heroCentre());
    EXPECT_TRUE(layer->hero().isOn());
    tap(layer, kOnRoad);
    EXPECT_FALSE(layer->hero().isOn());
    EXPECT_EQ(layer->board().heroTarget(), kOnRoad);
    step(2);
    EXPECT_LT(hero->getPosition().y, start.y - 60);  // down the road towards its bend
    // Back in normal mode: taps reach the tower places again. The tap on the hero also
    // selected the place beside him (the road tap came while its menu was still opening).
    engine::Node* besideHero = layer->selectedPlace();
    ASSERT_NE(besideHero, nullptr);
    tap(layer, Vec2(880, 260));
    EXPECT_EQ(layer->selectedPlace(), nullptr);
    step(0.3f);
    tap(layer, Vec2(880, 260));
    EXPECT_EQ(layer->selectedPlace(), besideHero);
    EXPECT_FALSE(layer->menuCreateTower()->isHidden());
}

TEST_F(InputModesTest, AnOrderOffTheRoadsIsRefusedAndTheHeroStaysSelected) {
    GameLayer* layer = openLevel3();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(hero, nullptr);
    tap(layer, heroCentre());
    ASSERT_TRUE(layer->hero().isOn());
    const Vec2 before = hero->getPosition();
    tap(layer, kOffRoad);
    EXPECT_TRUE(layer->hero().isOn());
    step(1);
    EXPECT_LT(hero->getPosition().distance(before), 1.0f);
    // A cancelled touch ends the mode without an order.
    tap(layer, kOnRoad, Code::Cancelled);
    EXPECT_FALSE(layer->hero().isOn());
    EXPECT_LT(hero->getPosition().distance(before), 1.0f);
}

TEST_F(InputModesTest, AFallenHeroLeavesCommandModeAndTakesNoOrders) {
    GameLayer* layer = openLevel3();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(hero, nullptr);
    tap(layer, heroCentre());
    ASSERT_TRUE(layer->hero().isOn());
    hero->setHealth(0);
    step(0.1f);
    EXPECT_FALSE(layer->hero().isOn());
    EXPECT_FALSE(layer->board().moveHero(kOnRoad));
}

} // namespace

namespace {

TEST_F(InputModesTest, TheHeroButtonSelectsTheHeroAndShowsHisHealth) {
    GameLayer* layer = openLevel3();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(hero, nullptr);
    HeroIcon* icon = layer->heroIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getName(), "hero");
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->hero(), hero);
    icon->activate();
    EXPECT_TRUE(layer->hero().isOn()) << "as a tap on him";
    icon->activate();
    EXPECT_FALSE(layer->hero().isOn());

    hero->setHealth(hero->fullHealth() / 2);
    EXPECT_NEAR(icon->barPercentage(), 50, 0.5);
    EXPECT_TRUE(icon->isEnabled());
    hero->setHealth(0);
    step(0.1f);
    hero->setHealth(0);  // the health change seen in the death state
    EXPECT_TRUE(hero->isInState(MachineUnit::kDeath));
    EXPECT_FALSE(icon->isEnabled());
    EXPECT_EQ(icon->getNormalImage()->getOpacity(), 128);
}

} // namespace
