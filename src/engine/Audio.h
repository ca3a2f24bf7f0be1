#pragma once
// Sound effects and background music through SDL2_mixer. Effects are decoded
// once per file and cached; every play answers an id. Without an audio device
// (a server, a CI machine) every call does nothing and one log line says so.
#include <string>

#include "engine/Singlton.h"

namespace engine {

class Audio : public Singlton<Audio> {
public:
    // The engine's name for shared(), as a pointer. destroyInstance() closes
    // the device and frees every sound (at exit, and in tests).
    static Audio* getInstance() { return &shared(); }

    bool isAvailable() const;
    // Starts asking the system for the device on a thread of its own, so its
    // wait (a sound server answering or timing out) overlaps the window's
    // creation. The first call that needs the device waits for it; volumes,
    // stops and pauses before then are kept or have nothing to do.
    void openInBackground();

    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    // An id for this play, or -1 when the file cannot be played.
    int playEffect(const std::string& file, bool loop = false, float volume = 1.0f);
    // Sounding now: false once it ended or was stopped, and while it is paused.
    bool isEffectPlaying(int id) const;
    bool isEffectPaused(int id) const;
    void pauseEffect(int id);
    void resumeEffect(int id);
    void stopEffect(int id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);  // 0..1
    float getEffectsVolume() const;

    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);  // 0..1
    float getBackgroundMusicVolume() const;

private:
    friend class Singlton<Audio>;
    Audio();
    ~Audio();
    struct Impl;
    Impl* impl_;
};

} // namespace engine
