#pragma once
// The pause dialog over a battle: resume, play the level again, leave for the
// map, and switch sound effects and music. While it is up the battle stands.
#include <string>

#include "ml/widgets/LayerExt.h"

class GamePauseLayer : public LayerExt {
public:
    static GamePauseLayer* create(const std::string& path = "ini/gamescene/pause.xml");

    // Closes the dialog; the battle goes on.
    void resumeGame();
    void restart();
    void quit();
    void setSound(bool on);
    void setMusic(bool on);
    // Shows the switch of each setting that matches its state.
    void refresh();

    MenuCallback get_callback_by_description(const std::string& text) override;

protected:
    GamePauseLayer() = default;
    bool initWith(const std::string& path);
    // Escape goes on with the battle exactly as the continue button does.
    void backKeyReleased() override { resumeGame(); }

private:
    engine::Node* musicOn_ = nullptr;
    engine::Node* musicOff_ = nullptr;
    engine::Node* soundOn_ = nullptr;
    engine::Node* soundOff_ = nullptr;
    engine::Node* textMusicOn_ = nullptr;
    engine::Node* textMusicOff_ = nullptr;
    engine::Node* textSoundOn_ = nullptr;
    engine::Node* textSoundOff_ = nullptr;
};
