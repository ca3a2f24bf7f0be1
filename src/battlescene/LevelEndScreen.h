#pragma once
// Where the battle layer hands a finished level over to the level-end menu.
// The level-end screens install their own; until then the result is logged
// and shown as a line of text over the battle.
namespace engine {
class Node;
}

class GameLayer;

namespace battlescene {

struct LevelOutcome {
    bool victory = false;
    int stars = 0;
    int livesLeft = 0;
};

class LevelEndScreen {
public:
    virtual ~LevelEndScreen() = default;
    virtual void show(GameLayer& layer, const LevelOutcome& outcome);
};

LevelEndScreen& levelEndScreen();
void setLevelEndScreen(LevelEndScreen* screen);

} // namespace battlescene
