/*
 * Plays the looping track and the one-shot effects through the engine's audio, gated by two flags
 * that are mirrored into the settings object. `initMusicManager` has to run first: until then the
 * flags hold their defaults and a switch change is not stored. The wanted track's name is kept
 * even while music is off, and `resumeBackgroundMusic` later compares it with the track the engine
 * holds.
 */
#include "manager/MusicManager.h"

#include "Global.h"
#include "engine/Audio.h"
#include "engine/ui/Button.h"
#include "manager/LocalDataManager.h"

std::string MusicManager::musicFile(const std::string& key) {
    if (key == "home") return "res/sound/bgm_home.mp3";
    if (key == "boss") return "res/sound/bgm_boss.mp3";
    if (key == "pvp") return "res/sound/pvp.mp3";
    return {};
}

void MusicManager::initMusicManager() {
    // Requested under the same text start-up uses next, so both share one object.
    settings_ = Global::instance().LoadLua<LocalDataManager>("src.manager.LocalDataManager");
    if (settings_) {
        bBackGroundMusic = settings_->getBoolForKey(LocalDataManager::kBackgroundMusic, true);
        bSound = settings_->getBoolForKey(LocalDataManager::kSoundMusic, true);
    }
    // The hook looks the manager up in the registry at each touch instead of capturing `this`, so
    // it holds no pointer to this object and does nothing while the registry has none.
    engine::Button::setClickHook([](engine::Button&) {
        if (auto music = Global::instance().MusicManager) music->clickButton();
    });
}

void MusicManager::store(const char* key, bool on) {
    if (settings_) settings_->setBoolForKey(key, on);
}

void MusicManager::playBackMusicByKey(const std::string& key) {
    std::string file = musicFile(key);
    if (!file.empty()) playBackMusicByName(file);
}

void MusicManager::playBackMusicByName(const std::string& file) {
    // The remembered name decides, not what is audible: two screens that both ask for "home" let
    // the track run on instead of restarting it.
    if (file == backGroundMusicName) return;
    backGroundMusicName = file;
    if (bBackGroundMusic) engine::Audio::instance().playMusic(file, true);
}

void MusicManager::pauseBackgroundMusic() {
    bBackGroundMusic = false;
    store(LocalDataManager::kBackgroundMusic, false);
    engine::Audio::instance().pauseMusic();
}

void MusicManager::resumeBackgroundMusic() {
    bBackGroundMusic = true;
    store(LocalDataManager::kBackgroundMusic, true);
    auto& audio = engine::Audio::instance();
    if (backGroundMusicName.empty()) return;
    // If bgm_home.mp3 was paused and pvp.mp3 was requested while music was off, the names differ
    // and pvp.mp3 starts; with no new request they match and the paused track goes on.
    if (audio.currentMusic() != backGroundMusicName) audio.playMusic(backGroundMusicName, true);
    else audio.resumeMusic();
}

void MusicManager::clickButton() {
    if (bSound) engine::Audio::instance().playEffect(kClickSound);
}

void MusicManager::playCombatEffects(const std::string& file) {
    if (bSound) engine::Audio::instance().playEffect(file);
}

void MusicManager::playEffects(const std::string& file) { playCombatEffects(file); }

void MusicManager::stopAllEffects() {
    bSound = false;
    store(LocalDataManager::kSoundMusic, false);
    engine::Audio::instance().stopAllEffects();
}

void MusicManager::openAllEffects() {
    store(LocalDataManager::kSoundMusic, true);
    bSound = true;
}

void MusicManager::stopAllMusic() {
    pauseBackgroundMusic();
    stopAllEffects();
}

void MusicManager::setBackgroundMusicVolume(float volume) {
    backgroundMusicVolume = volume;
    engine::Audio::instance().setMusicVolume(volume);
}

void MusicManager::setEffectsVolume(float volume) {
    effectsVolume = volume;
    engine::Audio::instance().setEffectsVolume(volume);
}

void registerMusicManager() {
    registerModule<MusicManager>("src.manager.MusicManager");
}
