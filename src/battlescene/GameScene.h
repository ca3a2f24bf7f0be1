#pragma once
// The battle screen: one GameLayer as its main layer. It can start its level
// again in place (from the pause and level-end menus).
#include <string>

#include "engine/IntrusivePtr.h"
#include "ml/widgets/SmartScene.h"

class GameLayer;
class ScoresNode;

class GameScene : public SmartScene {
public:
    static constexpr int kScoresZ = 9;
    // nullptr when the battle layer cannot be made.
    static GameScene* create(int levelIndex, int gameMode);

    int levelIndex() const { return levelIndex_; }
    int gameMode() const { return gameMode_; }
    GameLayer* gameLayer() const { return layer_.get(); }
    ScoresNode* scores() const { return scores_.get(); }
    void restart();

    // The battle music for a random draw: one of three tracks when the level opens,
    // one of the first two on a restart.
    static std::string battleMusic(bool restart, int draw);

protected:
    GameScene() = default;
    bool initWithLevel(int levelIndex, int gameMode);

private:
    void playBattleMusic(bool restart);
    void addScores();

    int levelIndex_ = 0;
    int gameMode_ = 0;
    engine::IntrusivePtr<GameLayer> layer_;
    engine::IntrusivePtr<ScoresNode> scores_;
};
