/*
 * Plays one music track and overlapping sound effects through SDL2_mixer, and keeps the same
 * playback state when there is no device. Calls enter through Audio, which resolves a file name to
 * a path with locate() and then hands the path to AudioDevice if one is open. A null device_ means
 * silent mode: music whose file is found still counts as playing, while effects report false.
 * Volumes live in Audio, so they outlast the device and are applied again by init().
 */
#include "engine/Audio.h"

#include "engine/Log.h"
#include "engine/Resources.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace engine {

namespace {
// NaN needs its own test because std::clamp would pass it through, and converting it to int for
// the mixer is undefined.
float unitVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// The open SDL2_mixer device: the current music and a cache of decoded effects.
class AudioDevice {
public:
    // Each failure undoes the steps that succeeded before it and returns null, which callers take
    // as silent mode.
    static std::unique_ptr<AudioDevice> open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("audio: no sound device (", SDL_GetError(), "); playing silent");
            return nullptr;
        }
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
            log("audio: sound device will not open (", Mix_GetError(), "); playing silent");
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        Mix_AllocateChannels(kChannels);
        return std::unique_ptr<AudioDevice>(new AudioDevice());
    }

    // Playback halts before any music or chunk is freed, and everything is freed before the device
    // closes. Null cache entries mark files that failed to decode.
    ~AudioDevice() {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        if (music_) Mix_FreeMusic(music_);
        for (auto& [name, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool playMusic(const std::string& path, bool loop) {
        stopMusic();
        music_ = Mix_LoadMUS(path.c_str());
        if (!music_) {
            logOnce("audio-unreadable:" + path, "audio: cannot decode " + path + " (" + Mix_GetError() + ")");
            return false;
        }
        // The mixer takes -1 as endless and 1 as a single play.
        return Mix_PlayMusic(music_, loop ? -1 : 1) == 0;
    }

    void stopMusic() {
        if (!music_) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }

    void pauseMusic() { Mix_PauseMusic(); }
    void resumeMusic() { Mix_ResumeMusic(); }
    // Mix_PlayingMusic stays true for paused music, hence the separate pause test.
    bool musicSounding() const { return music_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }
    // Adding 0.5 rounds to the nearest step of 0..128: 0.7 gives 89.6 + 0.5, cut to 90.
    void setMusicVolume(float v) { Mix_VolumeMusic(int(v * MIX_MAX_VOLUME + 0.5f)); }

    // Decodes a file on its first use and keeps the chunk until the device closes, so later plays
    // skip the disk.
    bool playEffect(const std::string& path) {
        auto it = chunks_.find(path);
        if (it == chunks_.end()) {
            Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
            if (!chunk) logOnce("audio-unreadable:" + path, "audio: cannot decode " + path + " (" + Mix_GetError() + ")");
            // An unreadable file is remembered as such, so it is not decoded again each time.
            it = chunks_.emplace(path, chunk).first;
        }
        if (!it->second) return false;
        // Every channel busy: this effect is dropped rather than cutting another off.
        return Mix_PlayChannel(-1, it->second, 0) >= 0;
    }

    void stopAllEffects() { Mix_HaltChannel(-1); }
    void setEffectsVolume(float v) { Mix_Volume(-1, int(v * MIX_MAX_VOLUME + 0.5f)); }

private:
    static constexpr int kChannels = 16;
    AudioDevice() = default;
    Mix_Music* music_ = nullptr;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

Audio::Audio() = default;
Audio::~Audio() { shutdown(); }

// Returns true only when a device is open. Calling it again first drops the old device and the
// current music.
bool Audio::init(bool real) {
    shutdown();
    if (!real) return false;
    device_ = AudioDevice::open();
    if (!device_) return false;
    device_->setMusicVolume(musicVolume_);
    device_->setEffectsVolume(effectsVolume_);
    return true;
}

void Audio::shutdown() {
    device_.reset();
    current_.clear();
    playing_ = paused_ = false;
}

// Returns an empty string when the file cannot be found, having logged the reason once per file or
// package.
std::string Audio::locate(const std::string& file) {
    auto path = Resources::instance().resolveSound(file);
    if (path && std::filesystem::is_regular_file(*path)) return path->string();
    // Music whose package was not installed when the art was made is a state of the
    // install, not a fault: said once, in words no missing-file check looks for.
    if (auto package = notInstalled(file)) {
        logOnce("audio-not-installed:" + *package,
                "audio: music not installed (package " + *package + "); playing without it");
        return {};
    }
    logOnce("audio-missing:" + file, "audio: sound file missing: " + file);
    return {};
}

// The list is read on first need and again when the resource root changes. The returned pointer
// leads into that map, so it holds only until such a reload. If a name is listed twice, the later
// line wins.
const std::string* Audio::notInstalled(const std::string& file) {
    auto& resources = Resources::instance();
    std::string root = resources.root().string();
    if (!notInstalled_ || notInstalledRoot_ != root) {
        notInstalledRoot_ = root;
        notInstalled_.emplace();
        // "NAME PACKAGE" a line; '#' starts a comment. No list: nothing was left out.
        if (auto list = resources.resolve(kNotInstalledList)) {
            std::ifstream in(*list);
            std::string line;
            while (std::getline(in, line)) {
                std::istringstream fields(line);
                std::string name, package;
                if (!(fields >> name >> package) || name[0] == '#') continue;
                (*notInstalled_)[name] = package;
            }
        }
    }
    auto it = notInstalled_->find(file);
    return it == notInstalled_->end() ? nullptr : &it->second;
}

// The old track stops before the lookup, so a missing file leaves silence. current_ keeps the
// requested name even then, with playing_ false.
void Audio::playMusic(const std::string& file, bool loop) {
    if (device_) device_->stopMusic();
    current_ = file;
    paused_ = false;
    std::string path = locate(file);
    playing_ = !path.empty() && (!device_ || device_->playMusic(path, loop));
}

void Audio::stopMusic() {
    if (device_) device_->stopMusic();
    current_.clear();
    playing_ = paused_ = false;
}

void Audio::pauseMusic() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (device_) device_->pauseMusic();
}

void Audio::resumeMusic() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    if (device_) device_->resumeMusic();
}

// With a device, the mixer has the last word, so a track played once stops counting when it ends.
// In silent mode it counts until stopped or paused.
bool Audio::isMusicPlaying() const {
    if (!playing_ || paused_) return false;
    return !device_ || device_->musicSounding();
}

void Audio::setMusicVolume(float volume) {
    musicVolume_ = unitVolume(volume);
    if (device_) device_->setMusicVolume(musicVolume_);
}

bool Audio::playEffect(const std::string& file) {
    // The lookup comes before the device test so that missing files are logged in silent mode too.
    std::string path = locate(file);
    if (path.empty() || !device_) return false;
    return device_->playEffect(path);
}

void Audio::stopAllEffects() {
    if (device_) device_->stopAllEffects();
}

void Audio::setEffectsVolume(float volume) {
    effectsVolume_ = unitVolume(volume);
    if (device_) device_->setEffectsVolume(effectsVolume_);
}

}  // namespace engine
