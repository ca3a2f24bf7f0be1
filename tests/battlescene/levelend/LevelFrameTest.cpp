// The battle's frame: level-end awards, the score strips, wave icons, pause
// and the unit info icons.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battlescene/BattleSceneFixture.h"
#include "battle/units/Unit.h"
#include "battle/waves/WaveGenerator.h"
#include "battlescene/levelend/GamePauseLayer.h"
#include "battlescene/levelend/GearAwards.h"
#include "battlescene/hud/ScoreLayer.h"
#include "battlescene/hud/ScoresNode.h"
#include "battlescene/hud/UnitInfo.h"
#include "battlescene/levelend/VictoryMenu.h"
#include "battlescene/hud/WaveIcon.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Event.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "ml/xml/Loader.h"
#include "ml/xml/NodePath.h"

namespace {

using engine::Vec2;
using Award = VictoryMenu::Award;

// Records what the level end hands out; `slots` free places, random gear fixed.
class RecordingGear : public battlescene::GearAwards {
public:
    // The random pick is fixed to crit at level 2, so every random award in the expected lists
    // below reads {"crit", 2}.
    std::pair<std::string, int> randomGear() override { return {"crit", 2}; }
    // Free places shrink by one for each recorded add. With `slots` set to 1, a single add brings
    // this to 0, and the level end then has to keep the rest of its awards.
    int freeSlots() const override { return slots - static_cast<int>(added.size()); }
    void add(const std::string& name, int level) override { added.push_back({name, level}); }
    // The question is never answered here. The callback is stored, and the test later calls it
    // with the answer it wants to check. `asked` counts each time the level end asks.
    void askExpansion(std::function<void(int)> answered) override {
        ++asked;
        pendingAnswer = std::move(answered);
    }
    // The default of 100 leaves room for every award, so the level end never has to ask.
    int slots = 100;
    int asked = 0;
    std::function<void(int)> pendingAnswer;
    std::vector<Award> added;
};

// The recording gear is installed before each test. It is cleared again before the base teardown,
// so no pointer to this member outlives the fixture.
class LevelFrameTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        battlescene::setGearAwards(&gear);
    }
    void TearDown() override {
        battlescene::setGearAwards(nullptr);
        BattleSceneTest::TearDown();
    }
    RecordingGear gear;
};

// A missing node or a non-label yields a string that names the path. The expectation then fails
// with a readable value instead of dereferencing null.
std::string text(engine::Node* root, const std::string& path) {
    auto* label = dynamic_cast<engine::Label*>(getNodeByPath(root, path));
    return label ? label->getString() : "<no label " + path + ">";
}

// A defeat with zero score and zero stars, at the first level end, still hands three items to the
// gear store. All three fit, so nothing is left pending on the menu.
TEST_F(LevelFrameTest, TheFirstLevelEndEverGivesGearEvenOnADefeat) {
    ASSERT_NE(open(1, 0.1f), nullptr);
    engine::IntrusivePtr<VictoryMenu> menu(VictoryMenu::create(false, 0, 0));
    ASSERT_TRUE(menu);
    const std::vector<Award> expected{{"rate", 3}, {"radius", 1}, {"radius", 1}};
    EXPECT_EQ(gear.added, expected);
    EXPECT_TRUE(menu->awards().empty());
    // The generated-awards counter goes up by one for each level end; here it ends at 1.
    EXPECT_EQ(UserData::shared().getInt(progress::kVictoryAwardsGenerated), 1);
    // No star, so no quest counts.
    EXPECT_EQ(UserData::shared().getInt("QuestTaskGearFindrate"), 0);
}

// Each case sets the counter and the star count and calls generateAwards directly, without a menu.
// At counter 1 the stars pick from a fixed list: 0 gives nothing, 1 gives power, and 3 gives
// power, rate and the random crit. At counter 5, two stars give two random picks.
TEST_F(LevelFrameTest, LaterLevelEndsGiveGearByTheStars) {
    struct Case {
        int counter, stars;
        std::vector<Award> expected;
    };
    const std::vector<Case> cases{
        {1, 0, {}},
        {1, 3, {{"power", 3}, {"rate", 3}, {"crit", 2}}},
        {1, 1, {{"power", 3}}},
        {5, 2, {{"crit", 2}, {"crit", 2}}},
    };
    for (const Case& c : cases) {
        // The counter and the crit quest counter are reset for each case, so results from one case
        // do not carry into the next.
        UserData::shared().setInt(progress::kVictoryAwardsGenerated, c.counter);
        UserData::shared().setInt("QuestTaskGearFindcrit2", 0);
        EXPECT_EQ(VictoryMenu::generateAwards(c.stars), c.expected) << c.counter << " " << c.stars;
        EXPECT_EQ(UserData::shared().getInt(progress::kVictoryAwardsGenerated), c.counter + 1);
        // Each crit award in the expected list should raise the quest counter by one. The 3-star
        // case expects 1 and the counter-5 case expects 2.
        const int crits = static_cast<int>(std::count(c.expected.begin(), c.expected.end(), Award{"crit", 2}));
        EXPECT_EQ(UserData::shared().getInt("QuestTaskGearFindcrit2"), crits);
    }
}

// Setting the counter to 1 makes this a later level end, so the two stars decide the gear. Two
// stars show two gear tiles and leave the third hidden.
TEST_F(LevelFrameTest, VictoryScreenShowsItsStarsGoldAndGear) {
    ASSERT_NE(open(1, 0.1f), nullptr);
    UserData::shared().setInt(progress::kVictoryAwardsGenerated, 1);
    engine::IntrusivePtr<VictoryMenu> menu(VictoryMenu::create(true, 240, 2));
    ASSERT_TRUE(menu);
    scene->addChild(menu.get(), 20);
    // The scene is advanced 1.5 seconds before the stars and tiles are inspected.
    step(1.5f);
    ASSERT_NE(menu->getChildByName("star2"), nullptr);
    EXPECT_TRUE(menu->getChildByName("star2")->isVisible());
    EXPECT_FALSE(menu->getChildByName("star3")->isVisible());
    EXPECT_EQ(text(menu.get(), "score/value"), "240");
    EXPECT_TRUE(getNodeByPath(menu.get(), "menu/gear2")->isVisible());
    EXPECT_FALSE(getNodeByPath(menu.get(), "menu/gear3")->isVisible());
    EXPECT_EQ(text(menu.get(), "menu/gear1/name"), "Power");
    // A hidden tile names the empty socket, never a picture that does not exist.
    EXPECT_EQ(getNodeByPath(menu.get(), "menu/gear3/name") ? text(menu.get(), "menu/gear3/name") : "", "Empty");
}

// The counter is left at its start, so this is the first end and hands out three items. With one
// slot free, one item goes into the store and two stay in menu->awards(). Each replay with awards
// still pending asks for more room. Answer 1 keeps them, and answer 2 drops them while the store
// still holds only the first.
TEST_F(LevelFrameTest, AFullInventoryAsksBeforeLeavingAndLosesWhatDoesNotFit) {
    ASSERT_NE(open(1, 0.1f), nullptr);
    gear.slots = 1;
    engine::IntrusivePtr<VictoryMenu> menu(VictoryMenu::create(true, 0, 3));  // first end: three items
    ASSERT_TRUE(menu);
    scene->addChild(menu.get(), 20);
    EXPECT_EQ(gear.added.size(), 1u);
    ASSERT_EQ(menu->awards().size(), 2u);
    // Pending awards make replay ask first instead of leaving.
    menu->replay();
    EXPECT_EQ(gear.asked, 1);
    ASSERT_TRUE(gear.pendingAnswer);
    gear.pendingAnswer(1);  // stays
    EXPECT_EQ(menu->awards().size(), 2u);
    menu->replay();
    ASSERT_EQ(gear.asked, 2);
    gear.pendingAnswer(2);  // goes on without the gear
    EXPECT_TRUE(menu->awards().empty());
    EXPECT_EQ(gear.added.size(), 1u);
}

// Whole minutes come first. A zero remainder leaves "Nm " with no seconds, so 120 gives "2m ".
// Zero seconds gives an empty string, and 125 gives "2m 5s".
TEST(ScoreLayerText, TimeIsMinutesAndSeconds) {
    const std::vector<std::pair<int, std::string>> cases{{59, "59s"}, {60, "1m "}, {125, "2m 5s"}, {120, "2m "}, {0, ""}};
    for (const auto& [seconds, expected] : cases) EXPECT_EQ(ScoreLayer::timeText(seconds), expected) << seconds;
}

TEST_F(LevelFrameTest, ScoreStripShowsLivesBelowZeroAsZeroAndCountsGold) {
    ASSERT_NE(open(1, 0.1f), nullptr);
    ScoresNode* strip = scene->scores();
    ASSERT_NE(strip, nullptr);
    ScoreCounter& counter = ScoreCounter::shared();
    // Adding minus the current lives, minus 3, drives lives to -3 whatever they started at; for
    // example, 20 becomes -3 after adding -23. The strip shows 0 for that value.
    counter.add(ScoreCounter::kLives, -counter.amount(ScoreCounter::kLives) - 3, false);
    EXPECT_EQ(text(strip, "health"), "0");
    setGold(321);
    // The gold text is checked only after 0.4 seconds of stepping, not right after setGold.
    step(0.4f);
    EXPECT_EQ(text(strip, "gold"), "321");
    const WaveGenerator& waves = WaveGenerator::shared();
    // The wave text is the generator's current wave and its total, joined by a slash.
    EXPECT_EQ(text(strip, "waves"), std::to_string(waves.currentWave()) + "/" + std::to_string(waves.totalWaves()));
}

// The icon is created with 2.0 and 20.0, and the wave is due after the shorter time. It stays
// hidden, and its callback stays uncalled, at 1.8 seconds. By 2.2 seconds it shows and has called
// back once, with elapsed close to 2.
TEST_F(LevelFrameTest, AWaveDueBeforeTheCooldownHidesUntilItStartsItself) {
    GameLayer* layer = open(1, 0.1f);
    ASSERT_NE(layer, nullptr);
    int calls = 0;
    float seenElapsed = -1;
    // The callback counts its calls and keeps the last elapsed value, using a comma expression.
    WaveIcon* icon = WaveIcon::create(Vec2(600, 400), [&](WaveIcon*, float elapsed, float) { ++calls, seenElapsed = elapsed; },
                                      2.0f, 20.0f);
    ASSERT_NE(icon, nullptr);
    layer->interfaceNode()->addChild(icon);
    step(1.8f);
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(calls, 0);
    step(0.4f);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(seenElapsed, 2.0f, 0.05f);
}

// The level's first wave icon has zero duration and a full ring. Twenty-five seconds pass without
// it going away or the generator starting. Only the click removes the icons and starts the waves.
TEST_F(LevelFrameTest, TheFirstWaveIconShowsFullAndWaitsForAClick) {
    GameLayer* layer = open(1, 1.5f);
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(layer->waves().icons().empty());
    WaveIcon* icon = layer->waves().icons().front().get();
    EXPECT_EQ(icon->duration(), 0);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FLOAT_EQ(icon->ring()->getPercentage(), 100);
    step(25);
    EXPECT_FALSE(layer->waves().icons().empty());
    EXPECT_FALSE(WaveGenerator::shared().isRunning());
    // Kept inside the screen, away from its edges.
    EXPECT_GE(icon->getPositionX(), WaveIcon::kEdgeX);
    EXPECT_GE(icon->getPositionY(), WaveIcon::kEdgeY);
    icon->click();
    EXPECT_TRUE(layer->waves().icons().empty());
    EXPECT_TRUE(WaveGenerator::shared().isRunning());
}

// Clicking the first wave icon starts the waves. The loop then steps 0.1 seconds at a time, up to
// 600 steps (60 seconds), until a creep appears among the objects layer's children. Escape opens
// the layer named "pause". The creep stays put for two seconds, then moves again after resumeGame,
// and the pause layer is gone.
TEST_F(LevelFrameTest, PauseHaltsTheBattleUntilResumed) {
    GameLayer* layer = open(1, 1.5f);
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(layer->waves().icons().empty());
    layer->waves().icons().front()->click();
    Unit* creep = nullptr;
    for (int i = 0; i < 600 && !creep; ++i) {
        step(0.1f);
        for (const auto& child : layer->objects()->getChildren())
            if (auto* unit = dynamic_cast<Unit*>(child.get()); unit && unit->kind() == Unit::kCreep) creep = unit;
    }
    ASSERT_NE(creep, nullptr);
    // Holding a reference keeps the creep alive, so reading its position stays valid even if it
    // leaves the objects layer.
    engine::IntrusivePtr<Unit> keep(creep);
    step(0.5f);
    // The pause is opened through the layer's own key handling.
    layer->input().onKeyReleased(engine::KeyCode::Escape);
    auto* pause = dynamic_cast<GamePauseLayer*>(scene->getChildByName("pause"));
    ASSERT_NE(pause, nullptr);
    const Vec2 where = creep->getPosition();
    step(2);
    EXPECT_EQ(creep->getPosition(), where);
    pause->resumeGame();
    step(1);
    EXPECT_NE(creep->getPosition(), where);
    EXPECT_EQ(scene->getChildByName("pause"), nullptr);
}

// A second Escape, sent through the director's dispatcher while the pause is open, must act like
// the continue button. Effects paused by hand play again, and the pause layer is gone a second
// later.
TEST_F(LevelFrameTest, EscapeGoesOnLikeTheContinueButton) {
    GameLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    layer->input().onKeyReleased(engine::KeyCode::Escape);
    ASSERT_NE(scene->getChildByName("pause"), nullptr);
    engine::Audio* audio = engine::Audio::getInstance();
    ASSERT_TRUE(audio->isAvailable());
    // A real effect is needed so that its paused state can be read back by id; an id below 0 fails
    // the test.
    const int sound = audio->playEffect(std::string(VELMARCH_SOURCE_RESOURCES) + "/audio/sound_wav/wave_start.wav", true);
    ASSERT_GE(sound, 0);
    audio->pauseAllEffects();
    engine::EventKeyboard released(engine::KeyCode::Escape, false);
    director->getEventDispatcher()->dispatchKeyboardEvent(released);
    EXPECT_FALSE(audio->isEffectPaused(sound));
    step(1);
    EXPECT_EQ(scene->getChildByName("pause"), nullptr);
    // Effects are stopped so the played sound does not carry into later tests.
    audio->stopAllEffects();
}

// Turning sound off shows the off switch and the "sound off" text and hides the on switch. Turning
// it on reverses that.
TEST_F(LevelFrameTest, PauseSwitchesShowTheSoundState) {
    ASSERT_NE(open(1, 0.1f), nullptr);
    engine::IntrusivePtr<GamePauseLayer> pause(GamePauseLayer::create());
    ASSERT_TRUE(pause);
    pause->setSound(false);
    EXPECT_FALSE(getNodeByPath(pause.get(), "menu/sound_on")->isVisible());
    EXPECT_TRUE(getNodeByPath(pause.get(), "menu/sound_off")->isVisible());
    EXPECT_TRUE(getNodeByPath(pause.get(), "text_sound_off")->isVisible());
    pause->setSound(true);
    EXPECT_TRUE(getNodeByPath(pause.get(), "menu/sound_on")->isVisible());
    EXPECT_FALSE(getNodeByPath(pause.get(), "text_sound_off")->isVisible());
}

// Three units are created: goblin twice and one unit with no card. Only one info icon appears,
// because the second goblin adds nothing and the unit without a card gets none. Only goblin is
// saved in the shown flag and in the created-units list.
TEST_F(LevelFrameTest, ANewUnitGetsOneInfoIconAndAMissingCardNone) {
    GameLayer* layer = open(1, 0.1f);
    ASSERT_NE(layer, nullptr);
    auto icons = [&] {
        int n = 0;
        // Each child whose name matches adds 1 through the bool-to-int conversion.
        for (const auto& child : layer->interfaceNode()->getChildren()) n += child->getName() == "unitinfo";
        return n;
    };
    for (const char* name : {"goblin", "goblin", "nosuchunit"}) {
        Unit* unit = Unit::create();
        unit->setName(name);
        layer->onUnitCreated(unit);
    }
    EXPECT_EQ(icons(), 1);
    EXPECT_TRUE(UserData::shared().getBool("showunitinfo_goblin"));
    EXPECT_EQ(UserData::shared().getString("createdunits"), "goblin");
    auto* icon = dynamic_cast<UnitInfo*>(layer->interfaceNode()->getChildByName("unitinfo"));
    ASSERT_NE(icon, nullptr);
    auto* picture = dynamic_cast<engine::Sprite*>(getNodeByPath(icon, "icon/picture"));
    ASSERT_NE(picture, nullptr);
    // A non-zero width shows that the picture found its texture.
    EXPECT_GT(picture->getContentSize().width, 0);
    icon->showInfo();
    // showInfo puts the goblin's card on the scene under its own name.
    EXPECT_NE(scene->getChildByName("unitcard_goblin"), nullptr);
}

// Every tower card is loaded from its XML file. The "picturetop" layer must match "picture" in
// position, anchor and horizontal scale, so that the top sits exactly on the base.
TEST_F(LevelFrameTest, TowerCardsStackTheTopOnTheBaseAsTheBattleDoes) {
    ASSERT_NE(open(1, 0.1f), nullptr);
    for (const char* kind : {"archer", "mortar", "frost", "tesla", "flame", "arcane", "ballista", "poison"}) {
        engine::IntrusivePtr<engine::Node> card = xmlLoader::load_node(std::string("ini/unitinfo/") + kind + ".xml");
        ASSERT_TRUE(card) << kind;
        engine::Node* base = card->getChildByName("picture");
        engine::Node* top = card->getChildByName("picturetop");
        ASSERT_TRUE(base && top) << kind;
        EXPECT_EQ(base->getPosition(), top->getPosition()) << kind;
        EXPECT_EQ(base->getAnchorPoint(), top->getAnchorPoint()) << kind;
        EXPECT_EQ(base->getScaleX(), top->getScaleX()) << kind;
    }
}

// The second argument picks the tower path. A creep's icon comes from its own folder as
// "creeps::<name>/icon.png", and a tower's comes from "towericon_<name>.png" in the game scene
// images.
TEST(UnitInfoIcon, PictureIsTheUnitsOwn) {
    EXPECT_EQ(UnitInfo::picture("orc", false), "creeps::orc/icon.png");
    EXPECT_EQ(UnitInfo::picture("archer", true), "images::gamescene/towericon_archer.png");
}

TEST_F(LevelFrameTest, InfoIconsStackClearOfThePauseAndSpeedButtons) {
    ASSERT_NE(open(1, 0.1f), nullptr);
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    // Icon centres keep half an icon and a margin away from the buttons at the right edge.
    std::vector<Vec2> seen;
    for (int i = 0; i < 14; ++i) {
        const Vec2 at = UnitInfo::slot(i);
        // The limits are 60 + 28 + 24 = 112 above the bottom and screen height minus 116 below the
        // top. No slot goes above 550, and every slot sits in the right half of the screen.
        EXPECT_GE(at.y, 60 + 28 + 24) << "slot " << i;
        EXPECT_LE(at.y, screen.height - 60 - 32 - 24) << "slot " << i;
        EXPECT_LE(at.y, 550) << "slot " << i;
        EXPECT_GT(at.x, screen.width / 2) << "slot " << i;
        // Each slot must keep at least 74 units from every earlier slot, so no two icons overlap.
        for (const Vec2& other : seen) EXPECT_GE(at.distance(other), 74) << "slot " << i;
        seen.push_back(at);
    }
    // The first slot sits 50 in from the right edge, at height min(550, height − 124). On a
    // 640-high screen that is 516.
    EXPECT_EQ(UnitInfo::slot(0), Vec2(screen.width - 50, std::min(550.f, screen.height - 124)));
}

} // namespace
