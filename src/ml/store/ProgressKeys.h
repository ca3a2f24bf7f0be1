/*
 * Names every progress key the store holds. Fixed keys are constants, and small builders splice a
 * level, mode or item name into a fixed text. Where a key is typed, its default sits beside it,
 * and fixedKeys() repeats the fixed keys with their type and the text a missing key reads as, so
 * they can be enumerated. The builders add no separator of their own, so the exact key text
 * depends on the argument exactly as given, case included.
 */
#pragma once
// Every key of the player's progress kept in the store, with its exact text
// (several keep their old spellings, which existing saves depend on) and, for
// the typed ones, its default. Nothing else in the game spells a key.
#include <string>
#include <vector>

namespace progress {

// --- store bookkeeping ---------------------------------------------------------
inline const std::string kVersion = "version";                    // int, absent reads as 1
// UserData::save writes kVersionCurrent before every real save, so only a save never written
// through it lacks the key and reads as this default.
constexpr int kVersionDefault = 1;
constexpr int kVersionCurrent = 2;
// Incremented by UserData's constructor on each run.
inline const std::string kSessionNumber = "session_number";
inline const std::string kCurrentProfile = "current";
inline const std::string kProfileActivated = "activated";

// --- settings and platform -------------------------------------------------------
inline const std::string kUserLanguage = "userlanguage";
inline const std::string kSoundEnabled = "sound_enabled";        // bool, default yes
inline const std::string kMusicEnabled = "music_enabled";        // bool, default yes
inline const std::string kUseFullscreen = "use_fullscreen";      // bool, default yes
inline const std::string kPlayServicesConnected = "playServesesIsWasConnected";
inline const std::string kTapPoints = "tappoints";
inline const std::string kRateAlreadyRated = "ratemealreadyrated";
inline const std::string kRateNever = "ratemenever";
// The id is appended with no separator: id "7" gives "PlayServises_Leaderboard_record7".
inline std::string leaderboardRecord(const std::string& id) { return "PlayServises_Leaderboard_record" + id; }
// fixedKeys() turns these defaults into its "yes"/"no" fallbacks, so changing one changes both.
constexpr bool kSoundEnabledDefault = true;
constexpr bool kMusicEnabledDefault = true;
constexpr bool kUseFullscreenDefault = true;

// --- campaign progress -----------------------------------------------------------
inline const std::string kLevelPassed = "level_passed";
// What a save may hold for these (read through the store's ranged reader).
constexpr int kMaxLevelsPassed = 100000;
// UserData::getLevelStars reads stars with 0 and this value as its bounds.
constexpr int kMaxLevelStars = 3;
// Level 5 gives "level_5complite_". A level counts as complete only when this key holds exactly
// kLevelCompleteValue.
inline std::string levelComplete(int level) { return "level_" + std::to_string(level) + "complite_"; }
inline const std::string kLevelCompleteValue = "complite_yes";
// Level 5, mode 1 gives "level_5mode_1scores_". The replay and replay-before-win keys share the
// same level and mode part and differ only in their ending.
inline std::string levelStars(int level, int mode) {
    return "level_" + std::to_string(level) + "mode_" + std::to_string(mode) + "scores_";
}
inline std::string levelReplay(int level, int mode) {
    return "level_" + std::to_string(level) + "mode_" + std::to_string(mode) + "replay_";
}
// Fixed to mode 0: level 3 gives "level_3mode_0replay_smart", which differs from levelReplay(3, 0)
// only by its ending.
inline std::string levelSmartReplay(int level) { return "level_" + std::to_string(level) + "mode_0replay_smart"; }
inline std::string levelReplayBeforeWin(int level, int mode) {
    return "level_" + std::to_string(level) + "mode_" + std::to_string(mode) + "replaybw_";
}
inline const std::string kLaunchMode = "level_launchmode";
// UserData parses this prefix back out of stored names to total the best scores, so these keys
// must stay the prefix followed by plain decimal digits: level 12 gives "levelsscores12".
inline const std::string kLevelBestScorePrefix = "levelsscores";
inline std::string levelBestScore(int level) { return kLevelBestScorePrefix + std::to_string(level); }
inline const std::string kTotalScores = "totalscores";
// Level 12 gives "levelstars_12", which does not start with kLevelBestScorePrefix and so is never
// counted in the best-score total.
inline std::string levelStarsPaid(int level) { return "levelstars_" + std::to_string(level); }
inline const std::string kLastGameResult = "lastgameresult";
inline const std::string kSelectHistoryEnd = "selecthystoryend";  // int, default 1
constexpr int kSelectHistoryEndDefault = 1;
inline const std::string kStartingGrantPaid = "award_was_obtained_for_real_default";

// --- map screen ------------------------------------------------------------------
inline const std::string kMapPositionX = "map_position_x";       // real, default -730
inline const std::string kMapPositionY = "map_position_y";       // real, default 0
inline const std::string kMapPositionScale = "map_position_scale";  // real, default 1
constexpr float kMapPositionXDefault = -730;
constexpr float kMapPositionYDefault = 0;
constexpr float kMapPositionScaleDefault = 1;
// Level 4 gives "map_level_4_pathshowed". The two flag keys below put the number at the end
// instead, as "map_level_appearance4" and "map_level_appearancepassed4".
inline std::string mapPathShown(int level) { return "map_level_" + std::to_string(level) + "_pathshowed"; }
inline std::string mapFlagAppearance(int level) { return "map_level_appearance" + std::to_string(level); }
inline std::string mapFlagAppearancePassed(int level) { return "map_level_appearancepassed" + std::to_string(level); }
// Both flag keys are text read as a number: absent means the event is still due.
constexpr int kMapFlagAppearanceDefault = 1;

// --- currencies --------------------------------------------------------------------
inline std::string currencyPlain(int k) { return "scores_" + std::to_string(k); }
// Together with currencyPlain, each currency index k has four separate keys: k 2 gives "scores_2",
// "scores_L2", "scores_R2" and "bought_scores2".
inline std::string currencyLeft(int k) { return "scores_L" + std::to_string(k); }
inline std::string currencyRight(int k) { return "scores_R" + std::to_string(k); }
inline std::string currencyBought(int k) { return "bought_scores" + std::to_string(k); }

// --- towers and bonus items ----------------------------------------------------------
inline std::string towerUpgradeLevel(const std::string& tower) { return "tower_upgrade_level" + tower; }
// A tower named T gives "tower_upgrade_levelT" and "towermaxupgradeT"; the name is used exactly as
// passed.
inline std::string towerMaxUpgrade(const std::string& tower) { return "towermaxupgrade" + tower; }
inline std::string bonusItemCount(const std::string& item) { return "bonusitem" + item; }
// The count and level keys differ in their prefix, including its case ("bonusitem" against
// "BonusItemLevel"), so they never share a key for the same item.
inline std::string bonusItemLevel(const std::string& item) { return "BonusItemLevel" + item; }
inline const std::string kItemShopAward = "ItemShop_award";

// --- gear -----------------------------------------------------------------------------
inline const std::string kInventoryGearData = "InventoryGear_data";
inline const std::string kInventoryGearLastId = "InventoryGear_lastid";
inline const std::string kInventoryGearCapacity = "InventoryGear_capacity";
// One key per tower, with its name appended as given.
inline std::string attachedGears(const std::string& tower) { return "attachedgears" + tower; }
inline const std::string kVictoryAwardsGenerated = "VictoryMenu_generateAward";

// --- quests ---------------------------------------------------------------------------
inline std::string questActivated(const std::string& quest) { return "questwacactivated" + quest; }
// Each quest has its own set of keys, each made of the quest name appended after a fixed text. The
// texts are matched exactly as shown, spelling included.
inline std::string questCompleted(const std::string& quest) { return "questcomplited" + quest; }
inline std::string questCompletedOnLevel(const std::string& quest) { return "questcompliteonlevel" + quest; }
inline std::string questAwardReceived(const std::string& quest) { return "questawardrecieved" + quest; }
inline std::string questIconOnEnter(const std::string& quest) { return "QuestIcon_onEnter_" + quest; }  // default yes
constexpr bool kQuestIconOnEnterDefault = true;
inline const std::string kLumberjackCounter = "questlumberjackcounter";
// Gear G at level 2 gives "QuestTaskGearUpgradeG2". The any-level form below is the same text
// without the number, and questAnyGearUpgrade(3) gives "QuestTaskGearUpgradeany3", the same shape
// as a gear named "any".
inline std::string questGearUpgrade(const std::string& gear, int level) {
    return "QuestTaskGearUpgrade" + gear + std::to_string(level);
}
inline std::string questGearUpgradeAnyLevel(const std::string& gear) { return "QuestTaskGearUpgrade" + gear; }
inline std::string questAnyGearUpgrade(int level) { return "QuestTaskGearUpgradeany" + std::to_string(level); }
// Same pattern as the upgrade keys, with "Find": gear G at level 1 gives "QuestTaskGearFindG1".
inline std::string questGearFound(const std::string& gear, int level) {
    return "QuestTaskGearFind" + gear + std::to_string(level);
}
inline std::string questGearFoundAnyLevel(const std::string& gear) { return "QuestTaskGearFind" + gear; }

// --- awards and dialogs -------------------------------------------------------------------
inline const std::string kDailyAwardDay = "everydayaward_day";
inline const std::string kDailyAwardNumber = "everydayaward_awardnumber";
inline const std::string kBuyLivesDontAskDay = "BuyHealthDontAskDayNumber";
// Dialog D gives "dialog_dontask_D".
inline std::string dialogDontAsk(const std::string& dialog) { return "dialog_dontask_" + dialog; }
inline const std::string kShopGift = "shopgift";

// --- tutorial, unit information and hints ----------------------------------------------------
inline const std::string kUseTutorial = "usetutorial";  // bool, default yes
constexpr bool kUseTutorialDefault = true;
// Names are appended as given: tutorial T gives "tutorialT", and unit U gives "showunitinfo_U".
inline std::string tutorialCounter(const std::string& tutorial) { return "tutorial" + tutorial; }
inline std::string unitInfoShown(const std::string& unit) { return "showunitinfo_" + unit; }
inline const std::string kCreatedUnits = "createdunits";
inline const std::string kLoadingHintIndex = "level_loading_hint_index";

// --- statistics ---------------------------------------------------------------------------
inline const std::string kLevelResultsCollection = "Collection_levelsresults";
// Event E gives "stat_already_sendedE".
inline std::string statisticSent(const std::string& event) { return "stat_already_sended" + event; }
inline const std::string kFirstInApp = "first_inapp";

// --- the fixed keys as a table ------------------------------------------------------------
// Keys whose text is not built from a name or number, with the type they are
// stored as and the value a missing key reads as (as stored text: "yes"/"no",
// decimal, or empty). Tools and tests walk this instead of spelling keys.
enum class KeyType { Text, Bool, Int, UInt, Real };

// One row of fixedKeys(): the exact key text, the type the store reads it as, and the stored text
// a missing key reads as.
struct KeyInfo {
    std::string name;
    KeyType type;
    // Kept as stored text so one field serves every type: "yes"/"no" for Bool, decimal for the
    // numbers, empty for Text.
    std::string fallback;
};

inline const std::vector<KeyInfo>& fixedKeys() {
    // Built once on the first call and kept for the rest of the run, so the returned reference
    // stays valid. The Real defaults pass through an int cast, so their fallbacks read "-730", "0"
    // and "1" rather than std::to_string's six decimals. That holds only while those defaults are
    // whole numbers.
    static const std::vector<KeyInfo> keys = {
        {kVersion, KeyType::Int, std::to_string(kVersionDefault)},
        {kSessionNumber, KeyType::UInt, "0"},
        {kCurrentProfile, KeyType::Text, ""},
        {kProfileActivated, KeyType::Bool, "no"},
        {kUserLanguage, KeyType::Text, ""},
        {kSoundEnabled, KeyType::Bool, kSoundEnabledDefault ? "yes" : "no"},
        {kMusicEnabled, KeyType::Bool, kMusicEnabledDefault ? "yes" : "no"},
        {kUseFullscreen, KeyType::Bool, kUseFullscreenDefault ? "yes" : "no"},
        {kPlayServicesConnected, KeyType::Bool, "no"},
        {kTapPoints, KeyType::Int, "0"},
        {kRateAlreadyRated, KeyType::Bool, "no"},
        {kRateNever, KeyType::Bool, "no"},
        {kLevelPassed, KeyType::Int, "0"},
        {kLaunchMode, KeyType::Int, "0"},
        {kTotalScores, KeyType::Int, "0"},
        {kLastGameResult, KeyType::Int, "0"},
        {kSelectHistoryEnd, KeyType::Int, std::to_string(kSelectHistoryEndDefault)},
        {kStartingGrantPaid, KeyType::Int, "0"},
        {kMapPositionX, KeyType::Real, std::to_string(static_cast<int>(kMapPositionXDefault))},
        {kMapPositionY, KeyType::Real, std::to_string(static_cast<int>(kMapPositionYDefault))},
        {kMapPositionScale, KeyType::Real, std::to_string(static_cast<int>(kMapPositionScaleDefault))},
        {kItemShopAward, KeyType::Bool, "no"},
        {kInventoryGearData, KeyType::Text, ""},
        {kInventoryGearLastId, KeyType::Int, "0"},
        {kInventoryGearCapacity, KeyType::Int, "0"},
        {kVictoryAwardsGenerated, KeyType::Int, "0"},
        {kLumberjackCounter, KeyType::Int, "0"},
        {kDailyAwardDay, KeyType::Int, "0"},
        {kDailyAwardNumber, KeyType::Int, "0"},
        {kBuyLivesDontAskDay, KeyType::Int, "0"},
        {kShopGift, KeyType::Text, ""},
        {kUseTutorial, KeyType::Bool, kUseTutorialDefault ? "yes" : "no"},
        {kCreatedUnits, KeyType::Text, ""},
        {kLoadingHintIndex, KeyType::Int, "0"},
        {kLevelResultsCollection, KeyType::Text, ""},
        {kFirstInApp, KeyType::Int, "0"},
    };
    return keys;
}

} // namespace progress
