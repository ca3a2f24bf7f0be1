/*
 * Resolves sound names through the macro table, checks the resource path and the file, then starts
 * them on the engine's audio device. playEffect keeps a set of paths started in the current frame
 * and a map of looped paths with user counts; stopEffect lowers those counts and stops a shared
 * instance only at zero. Each switch sets the device volume, notifies its listeners and, when
 * turned off, stops playback; the last music name is remembered so that switching music back on
 * restarts it.
 */
#include "ml/resources/AudioEngine.h"

#include <utility>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "ml/xml/Macros.h"
#include "ml/xml/ResourcePath.h"

namespace {
// The volume given to effects or music while their switch is on; a switch that is off gives 0.0.
constexpr float kVolumeOn = 0.7f;

// Function-local statics, so a reader can be set before the first instance exists and stays set
// after destroyInstance(); an empty reader counts as on.
AudioEngine::FlagReader& soundFlagReader() {
    static AudioEngine::FlagReader reader;
    return reader;
}

AudioEngine::FlagReader& musicFlagReader() {
    static AudioEngine::FlagReader reader;
    return reader;
}
}

void AudioEngine::setSoundFlagReader(FlagReader reader) { soundFlagReader() = std::move(reader); }
void AudioEngine::setMusicFlagReader(FlagReader reader) { musicFlagReader() = std::move(reader); }

AudioEngine::AudioEngine() {
    // Goes through the setters rather than the fields, so the device volume matches the initial
    // switch from the start.
    setSoundEnabled(soundFlagReader() ? soundFlagReader()() : true);
    setMusicEnabled(musicFlagReader() ? musicFlagReader()() : true);
}

// At exit the device may already be closed: nothing is opened again to stop it.
AudioEngine::~AudioEngine() {
    if (auto* audio = engine::Audio::existing()) {
        audio->stopAllEffects();
        audio->stopBackgroundMusic();
    }
}

int AudioEngine::playEffect(const std::string& name, bool looped) {
    if (!soundEnabled_) return -1;
    std::string path = xmlLoader::macros::parse(name);
    // A frame runs from one scheduler step to the next, so input handlers,
    // updates and actions of one frame all count as that frame.
    const auto* director = engine::Director::existing();
    // Without a director every call counts as frame 0, so the started set is never cleared and
    // each path starts at most once until a director appears.
    uint64_t frame = director ? director->getUpdateCount() : 0;
    if (frame != frameOfStarted_) {
        startedThisFrame_.clear();
        frameOfStarted_ = frame;
    }
    // The duplicate check comes before the existence check, so a second request in one frame is
    // refused even for a missing file, and a looped request already made this frame gets -1
    // instead of a share of the instance.
    if (!startedThisFrame_.insert(path).second) return -1;
    if (!xmlLoader::allowResourcePath(path) || !engine::FileUtils::getInstance()->isFileExist(path)) return -1;

    auto* audio = engine::Audio::getInstance();
    if (!looped) return audio->playEffect(path, false, 1.0f);

    // Looped effects are shared by path: the first caller starts one, and callers in later frames
    // only raise users and get the same id; two callers give users 2, and the sound stops at the
    // second stopEffect.
    auto it = looped_.find(path);
    if (it == looped_.end()) {
        int id = audio->playEffect(path, true, 1.0f);
        // A failed start is not stored, so the next request tries again.
        if (id < 0) return -1;
        it = looped_.emplace(path, LoopedEffect{id, 0}).first;
    }
    ++it->second.users;
    return it->second.id;
}

void AudioEngine::stopEffect(int id) {
    if (id < 0) return;
    for (auto it = looped_.begin(); it != looped_.end(); ++it) {
        if (it->second.id != id) continue;
        // The entry is erased at zero, so a further stopEffect with that id no longer finds it and
        // goes straight to the device.
        if (--it->second.users <= 0) {
            engine::Audio::getInstance()->stopEffect(id);
            looped_.erase(it);
        }
        return;
    }
    // Ids that belong to no looped entry, such as one-shot effects, are passed directly to the
    // device.
    engine::Audio::getInstance()->stopEffect(id);
}

void AudioEngine::playMusic(const std::string& name) {
    // While music is off the name is not stored. The name is stored before the path check, so a
    // missing file still counts as current and asking for it again does nothing.
    if (!musicEnabled_ || name == currentMusic_) return;
    currentMusic_ = name;
    std::string path = xmlLoader::macros::parse(name);
    if (!xmlLoader::allowResourcePath(path) || !engine::FileUtils::getInstance()->isFileExist(path)) return;
    auto* audio = engine::Audio::getInstance();
    audio->stopBackgroundMusic();
    audio->playBackgroundMusic(path, true);
}

void AudioEngine::setSoundEnabled(bool on) {
    auto* audio = engine::Audio::getInstance();
    audio->setEffectsVolume(on ? kVolumeOn : 0.0f);
    soundEnabled_ = on;
    soundListeners_.fire(on);
    if (!on) {
        audio->stopAllEffects();
        // The looped table goes with the sounds, so ids that callers still hold are unknown
        // afterwards and stopEffect only forwards them to the device.
        looped_.clear();
    }
}

void AudioEngine::setMusicEnabled(bool on) {
    auto* audio = engine::Audio::getInstance();
    audio->setBackgroundMusicVolume(on ? kVolumeOn : 0.0f);
    musicEnabled_ = on;
    musicListeners_.fire(on);
    if (!on) {
        audio->stopBackgroundMusic();
    } else if (!currentMusic_.empty()) {
        // The remembered name is cleared first because playMusic ignores a name equal to the
        // current one.
        std::string music = std::exchange(currentMusic_, std::string());
        playMusic(music);
    }
}
