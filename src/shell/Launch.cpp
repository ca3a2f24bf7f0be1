#include "shell/Launch.h"

#include "battle/board/LevelTable.h"
#include "battle/economy/ScoreCounter.h"
#include "battle/economy/mlTowersInfo.h"
#include "battlescene/loading/LevelLoadingScene.h"
#include "battlescene/loading/LevelParams.h"
#include "campaign/CampaignSeams.h"
#include "campaign/awards/AwardServices.h"
#include "campaign/gear/GearServices.h"
#include "campaign/quests/QuestManager.h"
#include "campaign/map/MapScene.h"
#include "campaign/title/TitleLayer.h"
#include "campaign/gear/GearServices.h"
#include "campaign/inventory/InventoryScene.h"
#include "engine/FileUtils.h"
#include "ml/events/EventScene.h"
#include "ml/resources/AudioEngine.h"
#include "ml/resources/DataBase.h"
#include "ml/resources/Language.h"
#include "ml/store/UserData.h"
#include "ml/store/UserDataKeyValueStore.h"
#include "ml/widgets/SmartScene.h"
#include "ml/xml/Macros.h"
#include "platform/ServicePlugin.h"
#include "shell/GameTypes.h"
#include "shell/LaunchMacros.h"
#include "shell/Settings.h"

namespace shell {
namespace {
// The language listener that keeps the search paths on the chosen language.
constexpr int kSearchPathListener = 0;
// The audio service's listeners that write the switches back.
constexpr int kSettingsListener = 0;

// The campaign screens read the level table through their own seam.
class LevelTableInfo : public campaign::LevelInfo {
public:
    int entryCost(int level) const override { return LevelParams::shared().entryCost(level, false); }
    int award(int level, int stars, bool hard) const override { return LevelParams::shared().award(level, stars, hard); }
};

engine::Scene* buildScene(const std::string& name) {
    if (name == "map") return MapScene::create();
    if (name == "inventory") {
        InventoryScene* scene = InventoryScene::create();
        if (scene) scene->setShadowOpacity(0);
        return scene;
    }
    if (name == "game0") return LevelLoadingScene::create(0, 0);
    if (name == "title") return createFirstScene();
    return nullptr;
}
}

void applySearchPaths() {
    // The resource root stands for the game's content folder: a language folder
    // and the mobile variants are looked at before it.
    // Before the language service exists no language is chosen.
    const Language* language = Language::existing();
    std::vector<std::string> paths{"mobile"};
    if (language && !language->currentLanguage().empty()) paths.push_back(language->currentLanguage());
    paths.push_back("");
    engine::FileUtils::getInstance()->setSearchPaths(paths);
}

void applySettingsMacros() {
    setLaunchMacros();
    xmlLoader::macros::set("fullscreen", useFullscreen() ? "on" : "off");
}

namespace {
bool& launched() {
    static bool done = false;
    return done;
}

}

bool isLaunched() { return launched(); }

void launchSequence(const LaunchOptions& options) {
    launched() = true;
    // 1. The store.
    UserData::shared();
    UserDataKeyValueStore::install();  // the platform facade's keys live in the save
    // 2, 3. Search paths and macros (the language service reads its files through the root).
    applySearchPaths();
    applySettingsMacros();
    // 4. The game's types.
    registerGameTypes();
    // 5. The process-wide services, in their order; those still to come join here.
    ScoreCounter::shared();
    battle::setLevelTable(&LevelParams::shared());
    static LevelTableInfo levelInfo;
    campaign::setLevelInfo(&levelInfo);
    Language::shared();
    applySearchPaths();  // the language is known now
    mlTowersInfo::shared();
    // The towers the progress has opened (a new player's first level needs its own
    // towers before any level has ended).
    mlTowersInfo::shared().unlockTowers();
    gear::installGear();
    DataBase::shared();
    awards::installAwards(battle::levelTable());
    QuestManager::shared();

    EventScene::setSceneBuilder(buildScene);

    AudioEngine::setSoundFlagReader(isSoundEnabled);
    AudioEngine::setMusicFlagReader(isMusicEnabled);
    AudioEngine& audio = AudioEngine::shared();
    audio.addSoundListener(kSettingsListener, [](bool on) { setSoundEnabled(on); UserData::shared().save(); });
    audio.addMusicListener(kSettingsListener, [](bool on) { setMusicEnabled(on); UserData::shared().save(); });

    campaign::SettingsSwitches switches;
    switches.toggleFullscreen = toggleFullscreen;
    switches.isSoundEnabled = [] { return AudioEngine::shared().isSoundEnabled(); };
    switches.isMusicEnabled = [] { return AudioEngine::shared().isMusicEnabled(); };
    switches.setSoundEnabled = [](bool on) { AudioEngine::shared().setSoundEnabled(on); };
    switches.setMusicEnabled = [](bool on) { AudioEngine::shared().setMusicEnabled(on); };
    campaign::setSettingsSwitches(std::move(switches));

    ServicePlugin& services = ServicePlugin::shared();
    services.setExecutableFolder(options.executableFolder);
    services.setPurchasesFail(options.purchasesFail);
    services.setAddCurrency([](int currency, int amount) { ScoreCounter::shared().add(currency, amount, true); });
    services.init();

    Language::shared().addListener(kSearchPathListener, applySearchPaths);
}

engine::Scene* createFirstScene() {
    TitleLayer* title = TitleLayer::create();
    return SmartScene::create(title);
}

void removeLaunchListeners() {
    if (Language* language = Language::existing()) language->removeListener(kSearchPathListener);
}

} // namespace shell
