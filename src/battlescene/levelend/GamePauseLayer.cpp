/*
 * Runs the pause dialog loaded from XML. initWith looks up eight switch and text nodes by path,
 * fills in the restart cost and calls refresh, which shows the on or off pair for each setting.
 * Layout descriptions map to resume, restart, quit and the sound and music switches. Each switch
 * writes to AudioEngine and then calls refresh.
 */
#include "battlescene/levelend/GamePauseLayer.h"

#include "battlescene/levelend/LevelReplay.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "ml/resources/AudioEngine.h"
#include "ml/xml/NodePath.h"
#include "battlescene/levelend/BattleExits.h"

GamePauseLayer* GamePauseLayer::create(const std::string& path) {
    auto* layer = new GamePauseLayer();
    // initWith runs only after init succeeds; on failure the object is deleted.
    if (layer->init() && layer->initWith(path)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool GamePauseLayer::initWith(const std::string& path) {
    setName("pause");
    load(path);
    // These are nodes inside this layer's own tree and may be null when the layout lacks them;
    // refresh's show skips null nodes.
    musicOn_ = getNodeByPath(this, "menu/music_on");
    musicOff_ = getNodeByPath(this, "menu/music_off");
    soundOn_ = getNodeByPath(this, "menu/sound_on");
    soundOff_ = getNodeByPath(this, "menu/sound_off");
    textMusicOn_ = getNodeByPath(this, "text_music_on");
    textMusicOff_ = getNodeByPath(this, "text_music_off");
    textSoundOn_ = getNodeByPath(this, "text_sound_on");
    textSoundOff_ = getNodeByPath(this, "text_sound_off");
    // The cost comes from runningLevelEntryCost, which is 0 when no battle is running.
    if (auto* cost = dynamic_cast<engine::Label*>(getNodeByPath(this, "menu/restart/cost")))
        cost->setString(std::to_string(battlescene::runningLevelEntryCost()));
    // Calling refresh here makes the switches match the current audio settings from the start.
    refresh();
    return true;
}

void GamePauseLayer::refresh() {
    const AudioEngine& audio = AudioEngine::shared();
    auto show = [](engine::Node* node, bool visible) {
        if (node) node->setVisible(visible);
    };
    show(soundOn_, audio.isSoundEnabled());
    show(textSoundOn_, audio.isSoundEnabled());
    show(soundOff_, !audio.isSoundEnabled());
    show(textSoundOff_, !audio.isSoundEnabled());
    show(musicOn_, audio.isMusicEnabled());
    show(textMusicOn_, audio.isMusicEnabled());
    show(musicOff_, !audio.isMusicEnabled());
    show(textMusicOff_, !audio.isMusicEnabled());
}

void GamePauseLayer::resumeGame() {
    // Sound effects resume before the dialog goes away.
    engine::Audio::getInstance()->resumeAllEffects();
    disappearance(false);
}

void GamePauseLayer::restart() {
    // Passes itself so that replayLevel can remove the dialog.
    battlescene::replayLevel(this);
}

void GamePauseLayer::quit() { battlescene::leaveToMap(); }

void GamePauseLayer::setSound(bool on) {
    AudioEngine::shared().setSoundEnabled(on);
    refresh();
}

void GamePauseLayer::setMusic(bool on) {
    AudioEngine::shared().setMusicEnabled(on);
    refresh();
}

MenuCallback GamePauseLayer::get_callback_by_description(const std::string& text) {
    auto bind = [this](auto call) { return engine::whileAlive(lifeToken().watch(), call); };
    if (text == "resume") return bind([this](engine::Ref*) { resumeGame(); });
    if (text == "restart") return bind([this](engine::Ref*) { restart(); });
    if (text == "quit") return bind([this](engine::Ref*) { quit(); });
    // The "on" switch is the one shown while a setting is enabled, so tapping it turns the setting
    // off, and tapping the "off" switch turns it on.
    if (text == "sound_on") return bind([this](engine::Ref*) { setSound(false); });
    if (text == "sound_off") return bind([this](engine::Ref*) { setSound(true); });
    if (text == "music_on") return bind([this](engine::Ref*) { setMusic(false); });
    if (text == "music_off") return bind([this](engine::Ref*) { setMusic(true); });
    // Any other description goes to LayerExt.
    return LayerExt::get_callback_by_description(text);
}
