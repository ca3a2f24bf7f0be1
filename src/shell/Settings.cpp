/*
 * Reads and writes the player's audio and full-screen choices in UserData, each read falling back
 * to its default when the key is unset, and handles the full-screen toggle from a menu item.
 */
#include "shell/Settings.h"

#include "campaign/dialogs/DialogConfirm.h"
#include "ml/store/ProgressKeys.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "ml/store/UserData.h"
#include "ml/widgets/SmartScene.h"
#include "ml/widgets/mlMenuItem.h"
#include "ml/xml/Macros.h"

namespace shell {

bool isSoundEnabled() { return UserData::shared().getBool(progress::kSoundEnabled, progress::kSoundEnabledDefault); }
void setSoundEnabled(bool on) { UserData::shared().setBool(progress::kSoundEnabled, on); }
bool isMusicEnabled() { return UserData::shared().getBool(progress::kMusicEnabled, progress::kMusicEnabledDefault); }
void setMusicEnabled(bool on) { UserData::shared().setBool(progress::kMusicEnabled, on); }
bool useFullscreen() { return UserData::shared().getBool(progress::kUseFullscreen, progress::kUseFullscreenDefault); }

void toggleFullscreen(engine::Ref* item) {
    const bool on = !useFullscreen();
    UserData::shared().setBool(progress::kUseFullscreen, on);
    // Saved at once, so the choice survives even if the player quits through the dialog that
    // follows.
    UserData::shared().save();
    const std::string word = on ? "on" : "off";
    // Descriptions loaded later read the new word through the fullscreen macro.
    xmlLoader::macros::set("fullscreen", word);

    if (auto* button = dynamic_cast<mlMenuItem*>(item)) {
        auto& params = button->getParamCollection();
        auto found = params.find(word);
        // An item without the matching parameter gets an empty image name.
        button->setImageNormal(found != params.end() ? found->second : std::string());
    }

    DialogConfirm* dialog = DialogConfirm::create("ini/dialogs/restart_app.xml", progress::kUseFullscreen, false);
    auto* scene = dynamic_cast<SmartScene*>(engine::Director::getInstance()->getRunningScene());
    // Without a dialog or a running SmartScene, the choice is still saved but no question is
    // asked.
    if (!dialog || !scene) return;
    dialog->addResultListener(nullptr, [](int flags) {
        // Only the OK flag ends the director; any other answer leaves the game running with the
        // new mode pending.
        if (flags & DialogConfirm::kOk) engine::Director::getInstance()->end();
        return true;
    });
    scene->pushLayer(dialog, true);
}

} // namespace shell
