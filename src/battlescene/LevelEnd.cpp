/*
 * Carries out a level end on the battle layer and schedules the level-end screen. Every report
 * closes the menus, stops input, resets both speeds, sends the tutorial events and stores the
 * result. Only the first report schedules the screen, and that delayed step reads the stored
 * result, so the stars of a later report are the ones shown.
 */
#include "battlescene/LevelEnd.h"

#include "battle/board/GameReports.h"
#include "battlescene/BattleInput.h"
#include "battlescene/GameLayer.h"
#include "battlescene/HeroCommand.h"
#include "battlescene/levelend/LevelReplay.h"
#include "battlescene/levelend/VictoryMenu.h"
#include "battlescene/loading/LevelParams.h"
#include "battlescene/menus/MenuCreateTower.h"
#include "battlescene/menus/MenuDig.h"
#include "battlescene/menus/MenuTower.h"
#include "engine/ActionsInstant.h"
#include "engine/ActionsInterval.h"
#include "engine/Director.h"
#include "ml/resources/AudioEngine.h"
#include "ml/store/ProgressKeys.h"
#include "ml/store/UserData.h"
#include "ml/xml/Macros.h"

namespace battlescene {

void LevelEnd::finish(const battle::LevelResult& result) {
    const bool first = !result_.has_value();
    // Done while no result is stored yet, so the mode's switch back to normal listening happens
    // before the input is stopped below.
    layer_.hero().set(false);
    result_ = result;
    const bool victory = result.livesLeft > 0;
    layer_.menuCreateTower()->close(true);
    layer_.menuTower()->close();
    layer_.menuDig()->close();
    layer_.input().stopListening();
    layer_.setTimeScale(1);
    engine::Director::getInstance()->setTimeScale(1);
    layer_.battleMenu()->setEnabled(false);
    AudioEngine::shared().playEffect(xmlLoader::macros::parse(victory ? "##finish_level_win##" : "##finish_level_fail##"));
    const int level = layer_.board().levelIndex();
    // The chosen story end is only read for a victory on the last level; otherwise 1 is passed,
    // which tutorialEvents then ignores.
    const int storyEnd = victory && level == kLastLevel
                             ? UserData::shared().getInt(progress::kSelectHistoryEnd, 1) : 1;
    for (const std::string& event : tutorialEvents(level, victory, storyEnd)) battle::gameReports().tutorialEvent(event);
    UserData::shared().setInt(progress::kLastGameResult, victory ? 2 : 1);
    if (!first) return;
    layer_.runDelayed(1.0f, [this, victory] {
        shown_ = true;
        layer_.unscheduleUpdate();
        const int stars = result_->stars;
        GameBoard& board = layer_.board();
        const int award = LevelParams::shared().award(board.levelIndex(), stars, board.gameMode() == GameBoard::kHard);
        VictoryMenu* menu = VictoryMenu::create(victory, award, stars);
        if (!menu) return;
        pushOverBattle(menu);
        // On the menu: the battle below no longer runs its timers.
        menu->runAction(engine::Sequence::create(engine::DelayTime::create(4.9f), engine::CallFunc::create([] {
            battle::gameReports().tutorialEvent("level_stat_didshow");
        })));
    });
}

std::vector<std::string> LevelEnd::tutorialEvents(int levelIndex, bool victory, int storyEnd) {
    if (!victory) return {};
    std::vector<std::string> events{"level_finished", "level_finished_" + std::to_string(levelIndex)};
    // A victory on level 29 with story end 2 gives level_finished, level_finished_29 and theend2;
    // a story end of 3 adds no end event.
    if (levelIndex == kLastLevel && (storyEnd == 1 || storyEnd == 2)) events.push_back("theend" + std::to_string(storyEnd));
    return events;
}

} // namespace battlescene
