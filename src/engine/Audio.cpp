#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {
// A play id is generation * kMaxChannels + channel: the channel says where the
// sound plays, the generation tells this play from later ones on that channel.
constexpr int kMaxChannels = 256;
constexpr int kInitialChannels = 16;
constexpr uint32_t kGenerationLimit = INT32_MAX / kMaxChannels;

int toMixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

struct Audio::Impl {
    bool opened = false;     // the device was asked for (once)
    bool available = false;  // ... and is there
    bool subsystemStarted = false;

    std::unordered_map<std::string, Mix_Chunk*> chunks;  // by full path
    std::unordered_set<std::string> reportedMissing;
    struct Channel {
        uint32_t generation = 0;
        float volume = 1.0f;  // this play's own volume, before the effects volume
    };
    std::vector<Channel> channels;
    float effectsVolume = 1.0f;

    Mix_Music* music = nullptr;
    std::string musicPath;
    float musicVolume = 1.0f;

    // The device opened on a thread of its own, taken in by the first call that needs it.
    std::thread opener;
    std::atomic<bool> openerDone{false};
    bool openerStarted = false;
    std::string failure;  // why the device is not there, for the log

    bool startDevice();
    void finishOpening(bool started);
    bool open();
    // For calls with nothing to do before any sound plays (volumes, stops,
    // pauses): they do not wait for a device still on its way.
    bool openUnlessOnItsWay();
    void close();
    void turnOff(const std::string& why);
    Mix_Chunk* chunkFor(const std::string& file);
    int freeChannel();
    // The channel an id still owns, or -1 for a stale or foreign id.
    int channelOf(int id) const;
};

void Audio::Impl::turnOff(const std::string& why) {
    log("audio is off: " + why);
    available = false;
}

// Asks the system for the device: SDL's audio and the mixer only, so it may run
// on the opener thread; the outcome is taken in by finishOpening().
bool Audio::Impl::startDevice() {
    if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = std::string("no audio system (") + SDL_GetError() + ")";
            return false;
        }
        subsystemStarted = true;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS, 1024) != 0) {
        failure = std::string("no audio device (") + Mix_GetError() + ")";
        if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted = false;
        return false;
    }
    // Compressed music needs its decoder loaded; WAV effects do not. A missing
    // decoder shows up later as a load failure of that one file.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    return true;
}

void Audio::Impl::finishOpening(bool started) {
    if (!started) {
        turnOff(failure);
        return;
    }
    channels.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), Channel{});
    Mix_VolumeMusic(toMixerVolume(musicVolume));  // set while the device was on its way
    available = true;
}

bool Audio::Impl::open() {
    if (opener.joinable()) {
        opener.join();
        finishOpening(openerStarted);
    }
    if (opened) return available;
    opened = true;
    finishOpening(startDevice());
    return available;
}

bool Audio::Impl::openUnlessOnItsWay() {
    if (opener.joinable() && !openerDone.load(std::memory_order_acquire)) return false;
    return open();
}

void Audio::Impl::close() {
    if (!available) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music) Mix_FreeMusic(music);
    music = nullptr;
    musicPath.clear();
    for (auto& [path, chunk] : chunks) Mix_FreeChunk(chunk);
    chunks.clear();
    channels.clear();
    Mix_CloseAudio();
    Mix_Quit();
    if (subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    available = false;
}

Mix_Chunk* Audio::Impl::chunkFor(const std::string& file) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (!path.empty()) {
        if (auto it = chunks.find(path); it != chunks.end()) return it->second;
        if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str())) {
            chunks.emplace(path, chunk);
            return chunk;
        }
    }
    // Once per name: a missing sound in a looped effect would flood the log.
    if (reportedMissing.insert(file).second) {
        if (path.empty()) log("sound file not found [" + file + "]");
        else log(std::string("cannot load sound (") + Mix_GetError() + ") [" + file + "]");
    }
    return nullptr;
}

int Audio::Impl::freeChannel() {
    for (size_t i = 0; i < channels.size(); ++i)
        if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
    if (channels.size() >= static_cast<size_t>(kMaxChannels)) return -1;
    size_t first = channels.size();
    size_t wanted = std::min(channels.size() * 2, static_cast<size_t>(kMaxChannels));
    channels.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(wanted))));
    return channels.size() > first ? static_cast<int>(first) : -1;
}

int Audio::Impl::channelOf(int id) const {
    if (!available || id < 0) return -1;
    int channel = id % kMaxChannels;
    if (static_cast<size_t>(channel) >= channels.size()) return -1;
    if (channels[channel].generation != static_cast<uint32_t>(id / kMaxChannels)) return -1;
    return channel;
}

namespace {
// The mixer marks a channel paused with the current tick count, so a pause in
// the very first millisecond after start-up would read as "not paused".
void waitForFirstTick() {
    while (SDL_GetTicks() == 0) SDL_Delay(1);
}
}

Audio::Audio() : impl_(new Impl) {}

Audio::~Audio() {
    if (impl_->opener.joinable()) impl_->open();  // takes in a device still on its way, so it is closed
    impl_->close();
    delete impl_;
}

bool Audio::isAvailable() const { return impl_->open(); }

void Audio::openInBackground() {
    if (impl_->opened) return;
    impl_->opened = true;
    impl_->opener = std::thread([impl = impl_] {
        impl->openerStarted = impl->startDevice();
        SDL_TLSCleanup();  // SDL keeps this thread's error message until told to let go
        impl->openerDone.store(true, std::memory_order_release);
    });
}

void Audio::preloadEffect(const std::string& file) {
    if (impl_->open()) impl_->chunkFor(file);
}

void Audio::unloadEffect(const std::string& file) {
    if (!impl_->open()) return;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    auto it = impl_->chunks.find(path);
    if (it == impl_->chunks.end()) return;
    Mix_FreeChunk(it->second);  // halts the channels still playing it
    impl_->chunks.erase(it);
}

int Audio::playEffect(const std::string& file, bool loop, float volume) {
    if (!impl_->open()) return -1;
    Mix_Chunk* chunk = impl_->chunkFor(file);
    if (!chunk) return -1;
    int channel = impl_->freeChannel();
    if (channel < 0) {
        debugLog("no free sound channel [" + file + "]");
        return -1;
    }
    Impl::Channel& slot = impl_->channels[channel];
    slot.volume = std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(channel, toMixerVolume(slot.volume * impl_->effectsVolume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        debugLog(std::string("cannot play sound (") + Mix_GetError() + ") [" + file + "]");
        return -1;
    }
    slot.generation = slot.generation + 1 < kGenerationLimit ? slot.generation + 1 : 1;
    return static_cast<int>(slot.generation) * kMaxChannels + channel;
}

bool Audio::isEffectPlaying(int id) const {
    int channel = impl_->channelOf(id);
    return channel >= 0 && Mix_Playing(channel) && !Mix_Paused(channel);
}

bool Audio::isEffectPaused(int id) const {
    int channel = impl_->channelOf(id);
    return channel >= 0 && Mix_Playing(channel) && Mix_Paused(channel);
}

void Audio::pauseEffect(int id) {
    if (int channel = impl_->channelOf(id); channel >= 0) {
        waitForFirstTick();
        Mix_Pause(channel);
    }
}

void Audio::resumeEffect(int id) {
    if (int channel = impl_->channelOf(id); channel >= 0) Mix_Resume(channel);
}

void Audio::stopEffect(int id) {
    if (int channel = impl_->channelOf(id); channel >= 0) Mix_HaltChannel(channel);
}

void Audio::pauseAllEffects() {
    if (impl_->openUnlessOnItsWay()) {
        waitForFirstTick();
        Mix_Pause(-1);
    }
}

void Audio::resumeAllEffects() {
    if (impl_->openUnlessOnItsWay()) Mix_Resume(-1);
}

void Audio::stopAllEffects() {
    if (impl_->openUnlessOnItsWay()) Mix_HaltChannel(-1);
}

void Audio::setEffectsVolume(float volume) {
    impl_->effectsVolume = std::clamp(volume, 0.0f, 1.0f);
    if (!impl_->openUnlessOnItsWay()) return;
    for (size_t i = 0; i < impl_->channels.size(); ++i)
        Mix_Volume(static_cast<int>(i), toMixerVolume(impl_->channels[i].volume * impl_->effectsVolume));
}

float Audio::getEffectsVolume() const { return impl_->effectsVolume; }

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    if (!impl_->open()) return;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        log("music file not found [" + file + "]");
        return;
    }
    if (path != impl_->musicPath || !impl_->music) {
        Mix_HaltMusic();
        if (impl_->music) Mix_FreeMusic(impl_->music);
        impl_->music = Mix_LoadMUS(path.c_str());
        impl_->musicPath = impl_->music ? path : std::string();
        if (!impl_->music) {
            log(std::string("cannot load music (") + Mix_GetError() + ") [" + file + "]");
            return;
        }
    }
    Mix_VolumeMusic(toMixerVolume(impl_->musicVolume));
    if (Mix_PlayMusic(impl_->music, loop ? -1 : 1) != 0)
        log(std::string("cannot play music (") + Mix_GetError() + ") [" + file + "]");
}

void Audio::stopBackgroundMusic() {
    if (impl_->openUnlessOnItsWay()) Mix_HaltMusic();
}

void Audio::pauseBackgroundMusic() {
    if (impl_->openUnlessOnItsWay()) Mix_PauseMusic();
}

void Audio::resumeBackgroundMusic() {
    if (impl_->openUnlessOnItsWay()) Mix_ResumeMusic();
}

bool Audio::isBackgroundMusicPlaying() const {
    return impl_->open() && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void Audio::setBackgroundMusicVolume(float volume) {
    impl_->musicVolume = std::clamp(volume, 0.0f, 1.0f);
    if (impl_->openUnlessOnItsWay()) Mix_VolumeMusic(toMixerVolume(impl_->musicVolume));
}

float Audio::getBackgroundMusicVolume() const { return impl_->musicVolume; }

} // namespace engine
