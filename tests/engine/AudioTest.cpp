// Sound effects and music on SDL's dummy audio driver: a real device that
// plays in real time and makes no noise.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Audio.h"
#include "engine/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A mono 16-bit WAV of a sine tone.
void writeSineWav(const fs::path& path, int milliseconds) {
    // 22050 samples a second, one channel, two bytes each; rate is multiplied before dividing so
    // whole milliseconds stay exact, e.g. 200 ms gives 22050 * 200 / 1000 = 4410 samples, and 400
    // ms gives 8,820,000 / 1000 = 8820, well inside uint32.
    const uint32_t rate = 22050;
    const uint32_t samples = rate * static_cast<uint32_t>(milliseconds) / 1000;
    std::vector<int16_t> pcm(samples);
    for (uint32_t i = 0; i < samples; ++i)
        pcm[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440.0 * i / rate));
    // Two bytes per mono 16-bit sample, so the 200 ms tone carries 8820 data bytes.
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Header numbers are written as their in-memory bytes, so they come out little-endian, as WAV
    // expects, only on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts everything after its own field: 4 for "WAVE", 8 + 16 for the fmt chunk
    // and 8 for the data header make the 36.
    out.write("RIFF", 4); u32(36 + dataBytes); out.write("WAVE", 4);
    // PCM format 1, one channel, byte rate rate * 2, block align 2 and 16 bits, all following from
    // mono 16-bit samples.
    out.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    out.write("data", 4); u32(dataBytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
}

// Waits for something the audio thread does; false when it never happens.
bool eventually(const std::function<bool()>& condition) {
    // The condition is tried before any sleep, so one already true returns at once; otherwise it
    // is polled every 10 ms for up to ten seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Each test gets two fresh tone files, a log sink that records every message, and the shared Audio
// instance, which TearDown destroys so the next test opens it anew.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A silent device that still plays in real time, unless the run chose one.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The process id in the folder name keeps test processes running side by side from writing
        // over each other's files.
        folder = fs::temp_directory_path() / ("velmarch-audio-" + std::to_string(getpid()));
        fs::create_directories(folder);
        shortTone = (folder / "short.wav").string();
        longTone = (folder / "long.wav").string();
        writeSineWav(shortTone, 200);
        writeSineWav(longTone, 400);
        // The severity flag is dropped; tests only count and read the messages.
        setLogSink([this](const std::string& message, bool) { logged.push_back(message); });
        audio = Audio::getInstance();
        ASSERT_TRUE(audio->isAvailable()) << "the dummy audio driver should give a device";
    }
    void TearDown() override {
        // Audio goes before the sink is cleared, so anything logged while it shuts down still
        // lands in this fixture's vector, and the lambda holding this is gone before the fixture
        // is.
        Audio::destroyInstance();
        setLogSink({});
        fs::remove_all(folder);
    }

    fs::path folder;
    std::string shortTone, longTone;
    std::vector<std::string> logged;
    Audio* audio = nullptr;
};

TEST_F(AudioTest, EachPlayHasItsOwnIdAndStopsOneOrAll) {
    // Looping keeps all three sounds alive while the checks run, whatever the pace of the audio
    // thread.
    int a = audio->playEffect(shortTone, true);
    int b = audio->playEffect(shortTone, true);
    int c = audio->playEffect(longTone, true);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    EXPECT_EQ((std::set<int>{a, b, c}).size(), 3u);
    EXPECT_TRUE(audio->isEffectPlaying(a));

    audio->stopEffect(b);
    EXPECT_FALSE(audio->isEffectPlaying(b));
    EXPECT_TRUE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(c));

    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_FALSE(audio->isEffectPlaying(c));
    EXPECT_TRUE(logged.empty());
}

TEST_F(AudioTest, LoopedEffectOutlastsTheSameSoundPlayedOnce) {
    int once = audio->playEffect(shortTone, false);
    int looped = audio->playEffect(shortTone, true);
    ASSERT_GE(once, 0);
    ASSERT_GE(looped, 0);
    // The single 200 ms play must end within the ten-second wait, while the looped copy of the
    // same file is still going.
    ASSERT_TRUE(eventually([&] { return !audio->isEffectPlaying(once); }));
    EXPECT_TRUE(audio->isEffectPlaying(looped));
}

TEST_F(AudioTest, PausesAndResumesOneOrAll) {
    int a = audio->playEffect(shortTone, true);
    int b = audio->playEffect(shortTone, true);
    audio->pauseEffect(a);
    EXPECT_TRUE(audio->isEffectPaused(a));
    // A paused effect is not counted as playing.
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    audio->resumeEffect(a);
    EXPECT_TRUE(audio->isEffectPlaying(a));

    audio->pauseAllEffects();
    EXPECT_TRUE(audio->isEffectPaused(a));
    EXPECT_TRUE(audio->isEffectPaused(b));
    audio->resumeAllEffects();
    EXPECT_TRUE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
}

TEST_F(AudioTest, StaleIdLeavesANewerSoundOnTheReusedChannelAlone) {
    int old = audio->playEffect(shortTone, true);
    audio->stopEffect(old);
    // Ids stay distinct even when the channel is reused, so pausing and stopping the old id below
    // must not touch the new sound.
    int newer = audio->playEffect(shortTone, true);  // takes the channel just freed
    ASSERT_GE(newer, 0);
    EXPECT_NE(newer, old);
    audio->pauseEffect(old);
    audio->stopEffect(old);
    EXPECT_FALSE(audio->isEffectPlaying(old));
    EXPECT_TRUE(audio->isEffectPlaying(newer));
}

TEST_F(AudioTest, MoreSoundsThanChannelsGetMoreChannels) {
    std::set<int> ids;
    // Forty looped sounds all still playing at once, each with its own id and none refused with
    // -1.
    for (int i = 0; i < 40; ++i) ids.insert(audio->playEffect(shortTone, true));
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(ids.count(-1), 0u);
    for (int id : ids) EXPECT_TRUE(audio->isEffectPlaying(id)) << id;
}

TEST_F(AudioTest, MissingFileAnswersMinusOneAndIsLoggedOnce) {
    std::string missing = (folder / "nothing.wav").string();
    // A second try at the same missing file also fails, yet the log must hold only one line for
    // it.
    EXPECT_EQ(audio->playEffect(missing), -1);
    EXPECT_EQ(audio->playEffect(missing), -1);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("[" + missing + "]"), std::string::npos) << logged[0];
    EXPECT_FALSE(audio->isEffectPlaying(-1));
}

TEST_F(AudioTest, BackgroundMusicPausesResumesAndStops) {
    // Volumes are clamped into 0..1 on both ends.
    audio->setBackgroundMusicVolume(1.5f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1.0f);
    audio->setEffectsVolume(-1);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.0f);

    audio->playBackgroundMusic(shortTone);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(logged.empty());
}

// Opened on its own thread at start-up: settings made while the device is on
// its way are kept and apply once it is there; a sound then plays.
TEST(AudioInBackgroundTest, SettingsMadeWhileOpeningApplyOnceItIsThere) {
    Audio::destroyInstance();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Audio* audio = Audio::getInstance();
    audio->openInBackground();
    audio->setBackgroundMusicVolume(0.5f);
    audio->setEffectsVolume(0.25f);
    audio->stopAllEffects();
    audio->stopBackgroundMusic();
    ASSERT_TRUE(audio->isAvailable());
    // Mix_VolumeMusic(-1) only reads the volume; half of MIX_MAX_VOLUME (128) is 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.25f);
    Audio::destroyInstance();

    // Gone before it ever answered: the device is still closed with it.
    Audio::getInstance()->openInBackground();
    // Destroyed straight after the open was started, with no call that waits for the device.
    Audio::destroyInstance();
    // SDL_WasInit returns the mask of live subsystems; the audio bit must be clear.
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO);
}

// No device at all (as on a server): calls do nothing, one line says why.
TEST(AudioOffTest, EveryCallDoesNothingAndOneLineSaysSo) {
    Audio::destroyInstance();
    // Audio is shut down first so the next getInstance has to open it again, now with the driver
    // set below.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    // Overwrite flag 1 forces the bad driver even when the run set one, unlike the 0 used in
    // SetUp.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> logged;
    setLogSink([&](const std::string& message, bool) { logged.push_back(message); });

    Audio* audio = Audio::getInstance();
    EXPECT_FALSE(audio->isAvailable());
    EXPECT_EQ(audio->playEffect("any.wav"), -1);
    EXPECT_EQ(audio->playEffect("any.wav", true), -1);
    audio->stopAllEffects();
    audio->pauseEffect(0);
    audio->playBackgroundMusic("music.ogg");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    ASSERT_EQ(logged.size(), 1u);
    // rfind at position 0 is a starts-with check on the one message.
    EXPECT_EQ(logged[0].rfind("audio is off", 0), 0u) << logged[0];

    Audio::destroyInstance();
    setLogSink({});
    // The previous driver setting is put back, or the variable removed if there was none, so later
    // tests are not left without audio.
    if (saved) setenv("SDL_AUDIODRIVER", saved->c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
