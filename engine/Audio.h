// Background music and sound effects for the game's music settings to sit on. In a
// window it plays through SDL2_mixer; headless (tests, the scripted runner) it keeps
// the same state but makes no sound, and a window whose sound device will not open
// carries on silent with one log line. A sound file that is missing or unreadable is
// skipped silently and logged once per name; names resolve through Resources like
// every other file ("res/sound/UI_click.mp3"). Music built without its package is no
// missing file: the art step lists it, and the game plays on without music, saying so
// once. Whether music or effects are switched on is the caller's business, not this
// one's.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace engine {

class AudioDevice;

class Audio {
public:
    static Audio& instance();
    // The art step's list of sounds it left out because their package (the music's)
    // was not installed: such a sound is logged once as "music not installed", never as
    // a missing file.
    static constexpr const char* kNotInstalledList = "res/not_installed.txt";
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Chooses the backend once at start-up: the sound device when `real`, else silence.
    // True when sound will really play. Calling it again closes what was open first.
    bool init(bool real);
    // Stops everything and closes the device (before SDL itself is shut down).
    void shutdown();
    bool isReal() const { return device_ != nullptr; }

    // --- background music: one track at a time --------------------------------------------
    // Plays `file` in place of whatever played, looped or once.
    void playMusic(const std::string& file, bool loop = true);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    // The file last asked to play (even when it could not be found); empty after a stop.
    const std::string& currentMusic() const { return current_; }
    // Sounding now: asked to play, found, not paused, not stopped (and, in a window,
    // not yet at the end of a track played once).
    bool isMusicPlaying() const;
    bool isMusicPaused() const { return playing_ && paused_; }
    // 0..1 (clamped).
    void setMusicVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }

    // --- effects: any number at once, each played through once --------------------------------
    // False when it did not sound (missing or unreadable file, no free channel, headless).
    bool playEffect(const std::string& file);
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

private:
    Audio();
    // The file behind a resource name, or nothing (and one log line).
    std::string locate(const std::string& file);
    // The package a sound was left out with when the art was made, or null: read from
    // kNotInstalledList under the current resource root.
    const std::string* notInstalled(const std::string& file);

    std::optional<std::unordered_map<std::string, std::string>> notInstalled_;
    std::string notInstalledRoot_;

    std::unique_ptr<AudioDevice> device_;
    std::string current_;
    bool playing_ = false;
    bool paused_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace engine
