#pragma once
// The end of a level on the battle layer: the menus close, input stops, the
// speed returns to normal, the tutorial hears of it, and a second later the
// battle stops and the level-end screen comes up with its gold award. The
// level end is one-way; a second report only repeats the first steps.
#include <optional>
#include <string>
#include <vector>

#include "battle/board/BattleView.h"

class GameLayer;

namespace battlescene {

class LevelEnd {
public:
    static constexpr int kLastLevel = 29;

    explicit LevelEnd(GameLayer& layer) : layer_(layer) {}

    void finish(const battle::LevelResult& result);
    bool isFinished() const { return result_.has_value(); }
    // The board's record of the finished level; empty while it runs.
    const std::optional<battle::LevelResult>& result() const { return result_; }
    // Once the level-end screen is up the battle no longer steps.
    bool isShown() const { return shown_; }

    // The tutorial events of a level end, in order: "level_finished" and its level's on a victory;
    // on the last level (index 29) also "theend1" or "theend2" by the story end the player chose.
    static std::vector<std::string> tutorialEvents(int levelIndex, bool victory, int storyEnd);

private:
    GameLayer& layer_;
    std::optional<battle::LevelResult> result_;
    bool shown_ = false;
};

} // namespace battlescene
