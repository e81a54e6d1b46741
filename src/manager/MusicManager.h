// Music and sound effects (`MusicManager` of the registry): the looping background track
// and one-shot effects over the engine's audio, and the player's two switches, music and
// effects, kept in the local settings so that they survive a restart. The switches are
// independent. While music is off a requested track is remembered and starts when music
// is switched on; while effects are off clicks and battle sounds are dropped. Every
// engine button plays the click sound when a touch begins on it, through this object.
#pragma once

#include <memory>
#include <string>

class LocalDataManager;

class MusicManager {
public:
    static constexpr const char* kClickSound = "res/sound/UI_click.mp3";

    // The file of a music key ("home", "boss", "pvp"); empty for any other key.
    static std::string musicFile(const std::string& key);

    // Reads the two switches (true when never stored) and hooks the click sound to every
    // button's touch-began.
    void initMusicManager();

    void playBackMusicByKey(const std::string& key);
    // Nothing when the file is the remembered one; otherwise remembers it and, with music
    // on, plays it looped in place of whatever played.
    void playBackMusicByName(const std::string& file);
    void pauseBackgroundMusic();
    // Resumes the paused track, or starts the remembered one from its beginning when it
    // was requested while music was off.
    void resumeBackgroundMusic();
    void clickButton();
    void playCombatEffects(const std::string& file);
    void playEffects(const std::string& file);
    void stopAllEffects();
    void openAllEffects();
    void stopAllMusic();
    void setBackgroundMusicVolume(float volume);
    void setEffectsVolume(float volume);

    bool bBackGroundMusic = true;
    bool bSound = true;
    std::string backGroundMusicName;
    float backgroundMusicVolume = 1;
    float effectsVolume = 1;

private:
    void store(const char* key, bool on);
    std::shared_ptr<LocalDataManager> settings_;
};
