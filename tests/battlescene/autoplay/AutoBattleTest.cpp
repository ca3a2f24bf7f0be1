// The automatic player's hands on the real battle layer of level 0.
#include <gtest/gtest.h>

#include "battlescene/BattleSceneFixture.h"
#include "battle/units/Unit.h"
#include "battlescene/autoplay/AutoBattle.h"

namespace {

// Reads one currency's balance from the shared ScoreCounter, such as ScoreCounter::kGold or
// ScoreCounter::kLives.
int amount(int currency) { return ScoreCounter::shared().amount(currency); }

// Counts the board's units whose kind is Unit::kTower; each comparison adds 0 or 1.
int towersOn(GameLayer& layer) {
    int towers = 0;
    for (const auto& unit : layer.board().unitList()) towers += unit->kind() == Unit::kTower;
    return towers;
}

TEST_F(BattleSceneTest, AutoBattlePlaysLevelZeroToItsEndThroughTheLayer) {
    GameLayer* layer = open(0);
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(layer->board().battleStarted());
    ASSERT_EQ(layer->waves().icons().size(), 1u);
    const int startGold = amount(ScoreCounter::kGold);
    const size_t places = layer->towerPlaces().size();

    battlescene::AutoBattle hands(true);
    // The first step returns false because the level is still undecided, yet it already acts
    // before the first wave, as the checks below show.
    EXPECT_FALSE(hands.step(*layer));
    // Before the first wave: half the purse on top, endless lives, the wave called, a tower of an offered kind built.
    EXPECT_EQ(amount(ScoreCounter::kLives), battlescene::AutoBattle::kInfiniteLives);
    const std::string built = hands.strategy().lastTower();
    ASSERT_TRUE(built == "archer" || built == "mortar") << built;
    // Worked example: a start of 200 gold becomes 300, less the level-1 cost of whichever tower
    // was built.
    EXPECT_EQ(amount(ScoreCounter::kGold), startGold + startGold / 2 - mlTowersInfo::shared().cost(built, 1));
    EXPECT_EQ(towersOn(*layer), 1);
    EXPECT_EQ(layer->towerPlaces().size(), places - 1);
    EXPECT_EQ(layer->selectedPlace(), nullptr);
    step(0.1f);
    EXPECT_TRUE(layer->board().battleStarted());

    bool ended = false;
    // At most 1000 steps of 1.5 s, about 1500 s of play, before the test gives up on an ending.
    for (int i = 0; i < 1000 && !ended; ++i) {
        step(1.5f);
        ended = hands.step(*layer);
    }
    ASSERT_TRUE(ended);
    ASSERT_TRUE(layer->levelResult().has_value());
    EXPECT_GT(layer->levelResult()->livesLeft, 0);
    EXPECT_EQ(layer->levelResult()->stars, 3);
    EXPECT_GE(towersOn(*layer), 3);
    // Decided levels stay decided.
    EXPECT_TRUE(hands.step(*layer));
}

TEST_F(BattleSceneTest, AutoBattleEndsALevelWithNoLivesLeftAsADefeat) {
    GameLayer* layer = open(0);
    ASSERT_NE(layer, nullptr);
    battlescene::AutoBattle hands(false);
    // Subtracting the current lives leaves none. The first step must then decide the level as a
    // defeat before any tower is built.
    ScoreCounter::shared().add(ScoreCounter::kLives, -amount(ScoreCounter::kLives), false);
    EXPECT_TRUE(hands.step(*layer));
    ASSERT_TRUE(layer->levelResult().has_value());
    EXPECT_EQ(layer->levelResult()->livesLeft, 0);
    EXPECT_EQ(towersOn(*layer), 0);
}

} // namespace
