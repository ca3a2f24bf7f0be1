/*
 * Pins the exact key texts of the player's save. ProgressKeys supplies them as a table of fixed
 * keys and as functions that build keys for levels, items and quests. The fixed-key test checks
 * the table against a hand-written map in both directions: every expected key must be present with
 * its type and fallback text, no key may be listed twice, and the counts must match, so no extra
 * key slips in. Typed constants are compared with the table's text defaults, and built keys with
 * literal strings.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "ml/store/ProgressKeys.h"

// Saves written by earlier builds rely on these exact texts: a renamed key
// silently loses the player's progress.

namespace {

using progress::KeyType;

// The fixed keys of the save: name, stored type, value a missing key reads as.
const std::map<std::string, std::pair<KeyType, std::string>> kExpectedFixed = {
    {"version", {KeyType::Int, "1"}},
    {"session_number", {KeyType::UInt, "0"}},
    {"current", {KeyType::Text, ""}},
    {"activated", {KeyType::Bool, "no"}},
    {"userlanguage", {KeyType::Text, ""}},
    {"sound_enabled", {KeyType::Bool, "yes"}},
    {"music_enabled", {KeyType::Bool, "yes"}},
    {"use_fullscreen", {KeyType::Bool, "yes"}},
    {"playServesesIsWasConnected", {KeyType::Bool, "no"}},
    {"tappoints", {KeyType::Int, "0"}},
    {"ratemealreadyrated", {KeyType::Bool, "no"}},
    {"ratemenever", {KeyType::Bool, "no"}},
    {"level_passed", {KeyType::Int, "0"}},
    {"level_launchmode", {KeyType::Int, "0"}},
    {"totalscores", {KeyType::Int, "0"}},
    {"lastgameresult", {KeyType::Int, "0"}},
    {"selecthystoryend", {KeyType::Int, "1"}},
    {"award_was_obtained_for_real_default", {KeyType::Int, "0"}},
    {"map_position_x", {KeyType::Real, "-730"}},
    {"map_position_y", {KeyType::Real, "0"}},
    {"map_position_scale", {KeyType::Real, "1"}},
    {"ItemShop_award", {KeyType::Bool, "no"}},
    {"InventoryGear_data", {KeyType::Text, ""}},
    {"InventoryGear_lastid", {KeyType::Int, "0"}},
    {"InventoryGear_capacity", {KeyType::Int, "0"}},
    {"VictoryMenu_generateAward", {KeyType::Int, "0"}},
    {"questlumberjackcounter", {KeyType::Int, "0"}},
    {"everydayaward_day", {KeyType::Int, "0"}},
    {"everydayaward_awardnumber", {KeyType::Int, "0"}},
    {"BuyHealthDontAskDayNumber", {KeyType::Int, "0"}},
    {"shopgift", {KeyType::Text, ""}},
    {"usetutorial", {KeyType::Bool, "yes"}},
    {"createdunits", {KeyType::Text, ""}},
    {"level_loading_hint_index", {KeyType::Int, "0"}},
    {"Collection_levelsresults", {KeyType::Text, ""}},
    {"first_inapp", {KeyType::Int, "0"}},
};

} // namespace

TEST(ProgressKeys, FixedKeysKeepTheirNamesTypesAndDefaults) {
    std::map<std::string, std::pair<KeyType, std::string>> actual;
    for (const progress::KeyInfo& key : progress::fixedKeys()) {
        // `emplace` reports false when the name is already in the map, which flags a duplicate.
        EXPECT_TRUE(actual.emplace(key.name, std::make_pair(key.type, key.fallback)).second)
            << "listed twice: " << key.name;
    }
    for (const auto& [name, expected] : kExpectedFixed) {
        auto it = actual.find(name);
        ASSERT_NE(it, actual.end()) << "missing: " << name;
        // Casting to int gives readable numbers in the failure message.
        EXPECT_EQ(static_cast<int>(it->second.first), static_cast<int>(expected.first)) << name;
        EXPECT_EQ(it->second.second, expected.second) << name;
    }
    // Every expected key found, plus equal sizes, means the two sets are identical.
    EXPECT_EQ(actual.size(), kExpectedFixed.size());
}

TEST(ProgressKeysTypedDefaults, AgreeWithTheTable) {
    // The three map-position constants match the table's text fallbacks "-730", "0" and "1". A
    // save without a version key reads as 1, while the current version is 2.
    EXPECT_EQ(progress::kMapPositionXDefault, -730.f);
    EXPECT_EQ(progress::kMapPositionYDefault, 0.f);
    EXPECT_EQ(progress::kMapPositionScaleDefault, 1.f);
    EXPECT_EQ(progress::kMapFlagAppearanceDefault, 1);
    EXPECT_TRUE(progress::kQuestIconOnEnterDefault);
    EXPECT_EQ(progress::kVersionCurrent, 2);
    EXPECT_EQ(progress::kLevelCompleteValue, "complite_yes");
}

TEST(ProgressKeys, BuiltKeysConcatenateWithoutSeparators) {
    // Each key is a prefix, the argument and a suffix joined without separators; for example
    // levelStars(3, 1) is "level_3" + "mode_1" + "scores_". Because the prefix is simply
    // prepended, bonusItemCount of an id already starting with "bonusitem" repeats it.
    // questGearFoundAnyLevel is questGearFound without the level number.
    const std::tuple<std::string, std::string> cases[] = {
        {progress::levelComplete(3), "level_3complite_"},
        {progress::levelStars(3, 1), "level_3mode_1scores_"},
        {progress::levelReplay(12, 0), "level_12mode_0replay_"},
        {progress::levelSmartReplay(4), "level_4mode_0replay_smart"},
        {progress::levelReplayBeforeWin(2, 1), "level_2mode_1replaybw_"},
        {progress::levelBestScore(7), "levelsscores7"},
        {progress::levelStarsPaid(7), "levelstars_7"},
        {progress::mapPathShown(5), "map_level_5_pathshowed"},
        {progress::mapFlagAppearance(5), "map_level_appearance5"},
        {progress::mapFlagAppearancePassed(5), "map_level_appearancepassed5"},
        {progress::currencyPlain(6), "scores_6"},
        {progress::currencyLeft(1), "scores_L1"},
        {progress::currencyRight(1), "scores_R1"},
        {progress::currencyBought(3), "bought_scores3"},
        {progress::leaderboardRecord("best"), "PlayServises_Leaderboard_recordbest"},
        {progress::towerUpgradeLevel("archer"), "tower_upgrade_levelarcher"},
        {progress::towerMaxUpgrade("archer"), "towermaxupgradearcher"},
        {progress::bonusItemCount("bonusitem_dynamit"), "bonusitembonusitem_dynamit"},
        {progress::bonusItemLevel("bonusitem_dynamit"), "BonusItemLevelbonusitem_dynamit"},
        {progress::attachedGears("archer"), "attachedgearsarcher"},
        {progress::questActivated("q1"), "questwacactivatedq1"},
        {progress::questCompleted("q1"), "questcomplitedq1"},
        {progress::questCompletedOnLevel("q1"), "questcompliteonlevelq1"},
        {progress::questAwardReceived("q1"), "questawardrecievedq1"},
        {progress::questIconOnEnter("q1"), "QuestIcon_onEnter_q1"},
        {progress::questGearUpgrade("power", 3), "QuestTaskGearUpgradepower3"},
        {progress::questAnyGearUpgrade(3), "QuestTaskGearUpgradeany3"},
        {progress::questGearFound("power", 3), "QuestTaskGearFindpower3"},
        {progress::questGearFoundAnyLevel("power"), "QuestTaskGearFindpower"},
        {progress::dialogDontAsk("gameexit"), "dialog_dontask_gameexit"},
        {progress::tutorialCounter("map_quest_1"), "tutorialmap_quest_1"},
        {progress::unitInfoShown("orc"), "showunitinfo_orc"},
        {progress::statisticSent("level1"), "stat_already_sendedlevel1"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}
