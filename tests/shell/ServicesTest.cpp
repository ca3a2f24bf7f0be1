// Process-wide services: made on first use, loaded once, torn down in one
// order at exit without bringing any other service back to life.
#include <gtest/gtest.h>

#include "battle/economy/ScoreCounter.h"
#include "campaign/autoplay/AutoPlayer.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Singlton.h"
#include "ml/resources/AudioEngine.h"
#include "ml/resources/Language.h"
#include "ml/store/UserData.h"
#include "ml/xml/Factory.h"
#include "shell/Services.h"

namespace {
// Counted is a singleton whose onCreated hook counts its loads in a static that outlives each
// instance, and sets value to 1 when existing() already returns this object during the load, or to
// -1 when it does not.
struct Counted : engine::Singlton<Counted> {
    static inline int loads = 0;
    int value = 0;
    void onCreated() {
        ++loads;
        value = existing() == this ? 1 : -1;  // reachable while it loads
    }
};
}

TEST(ServicesTest, LoadRunsOnceAtFirstUseAndAgainAfterDestroy) {
    // loads is static and persists across tests and instances, so it is reset before counting.
    Counted::loads = 0;
    EXPECT_EQ(Counted::existing(), nullptr);
    // The first shared() both creates and loads the instance, and value 1 shows that existing()
    // already returned it inside onCreated.
    EXPECT_EQ(Counted::shared().value, 1);
    Counted::shared();
    EXPECT_EQ(Counted::loads, 1);
    Counted::destroyInstance();
    EXPECT_EQ(Counted::existing(), nullptr);
    // After destroyInstance the next shared() builds a fresh instance and loads it again, which
    // takes loads from 1 to 2.
    Counted::shared();
    EXPECT_EQ(Counted::loads, 2);
    Counted::destroyInstance();
}

// Audio and Director are destroyed before AudioEngine, and the checks after AudioEngine's teardown
// show that it did not create either of them again.
TEST(ServicesTest, SoundsStoppedAfterTheDeviceClosedOpenNothing) {
    AudioEngine::shared();
    engine::Audio::destroyInstance();
    engine::Director::destroyInstance();
    AudioEngine::destroyInstance();
    EXPECT_EQ(engine::Audio::existing(), nullptr);
    EXPECT_EQ(engine::Director::existing(), nullptr);
}

TEST(ServicesTest, ShutdownLeavesNoServiceBehind) {
    engine::Director::getInstance();
    AudioEngine::shared();
    Factory::shared();
    // The running AutoPlayer must also be stopped by shutdownServices, which the check on
    // running() below confirms.
    ASSERT_NE(AutoPlayer::create(99.0f), nullptr);  // started by the map's key, still playing at exit
    shell::shutdownServices();
    EXPECT_EQ(AutoPlayer::running(), nullptr);
    EXPECT_EQ(engine::Director::existing(), nullptr);
    EXPECT_EQ(engine::Audio::existing(), nullptr);
    EXPECT_EQ(engine::FileUtils::existing(), nullptr);
    EXPECT_EQ(AudioEngine::existing(), nullptr);
    EXPECT_EQ(Language::existing(), nullptr);
    EXPECT_EQ(UserData::existing(), nullptr);
    EXPECT_EQ(ScoreCounter::existing(), nullptr);
    EXPECT_EQ(Factory::existing(), nullptr);
}
