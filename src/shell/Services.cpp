/*
 * Destroys every process-wide singleton in the order set out in Services.h, calling each one's
 * destroyInstance or shutdown function in sequence.
 */
#include "shell/Services.h"

#include "battle/economy/ScoreCounter.h"
#include "battle/economy/mlTowersInfo.h"
#include "battle/economy/mlUnitInfo.h"
#include "battle/waves/WaveGenerator.h"
#include "battlescene/loading/LevelParams.h"
#include "campaign/autoplay/AutoPlayer.h"
#include "campaign/awards/AwardServices.h"
#include "campaign/gear/GearServices.h"
#include "campaign/quests/QuestManager.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "ml/resources/AudioEngine.h"
#include "ml/resources/DataBase.h"
#include "ml/resources/ImageManager.h"
#include "ml/resources/Language.h"
#include "ml/store/UserData.h"
#include "ml/xml/Factory.h"
#include "platform/ServicePlugin.h"
#include "platform/mlStatistic.h"

namespace shell {

void shutdownServices() {
    AutoPlayer::discardRunning();  // it holds itself and is scheduled with the director
    // The director goes right after the auto-player is discarded, so running scenes end while
    // every service below still exists.
    engine::Director::destroyInstance();

    // Game tables and counters that nodes could reach are released only once the director is gone.
    QuestManager::destroyInstance();
    awards::shutdownAwards();
    gear::shutdownGear();
    LevelParams::destroyInstance();
    WaveGenerator::destroyInstance();
    ScoreCounter::destroyInstance();
    mlTowersInfo::destroyInstance();
    mlUnitInfo::destroyInstance();

    mlStatistic::destroyInstance();
    ServicePlugin::destroyInstance();

    // Framework audio is released before engine::Audio further down.
    AudioEngine::destroyInstance();
    Language::destroyInstance();
    ImageManager::destroyInstance();
    DataBase::destroyInstance();
    UserData::destroyInstance();
    Factory::destroyInstance();

    engine::SpriteFrameCache::destroyInstance();
    engine::Audio::destroyInstance();
    // The file finder is destroyed last of all.
    engine::FileUtils::destroyInstance();
}

} // namespace shell
