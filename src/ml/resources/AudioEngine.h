#pragma once
// Sound effects and music by name (names go through the macro table first),
// with the player's sound and music switches. A sound starts at most once per
// frame, however many callers ask for it; callers of one looped sound share
// one playing instance, which stops when the last of them stops it.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/Singlton.h"
#include "ml/resources/ListenerList.h"

// destroyInstance() stops everything it started.
class AudioEngine : public engine::Singlton<AudioEngine> {
public:

    // Where the initial switches come from; asked when the instance is created (on when not set).
    using FlagReader = std::function<bool()>;
    static void setSoundFlagReader(FlagReader reader);
    static void setMusicFlagReader(FlagReader reader);

    // The play id, or -1 when nothing was started.
    int playEffect(const std::string& name, bool looped = false);
    void stopEffect(int id);
    void playMusic(const std::string& name);

    void setSoundEnabled(bool on);
    void setMusicEnabled(bool on);
    bool isSoundEnabled() const { return soundEnabled_; }
    bool isMusicEnabled() const { return musicEnabled_; }

    // Called with the new switch after every change.
    void addSoundListener(int id, std::function<void(bool)> listener) { soundListeners_.add(id, std::move(listener)); }
    void removeSoundListener(int id) { soundListeners_.remove(id); }
    void addMusicListener(int id, std::function<void(bool)> listener) { musicListeners_.add(id, std::move(listener)); }
    void removeMusicListener(int id) { musicListeners_.remove(id); }

private:
    struct LoopedEffect {
        int id = -1;
        int users = 0;
    };

    friend class engine::Singlton<AudioEngine>;
    AudioEngine();
    ~AudioEngine();

    std::string currentMusic_;
    std::set<std::string> startedThisFrame_;
    uint64_t frameOfStarted_ = 0;  // the director's update count they belong to
    std::map<std::string, LoopedEffect> looped_;
    bool soundEnabled_ = true;
    bool musicEnabled_ = true;
    ListenerList<bool> soundListeners_;
    ListenerList<bool> musicListeners_;
};
