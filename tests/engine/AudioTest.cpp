// Music and effects: the state a silent (headless) run keeps, missing and unreadable
// files, and the real mixer on SDL's dummy sound driver.
#include "engine/Audio.h"
#include "engine/Log.h"
#include "support/RenderHelpers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

using engine::Audio;
using testsupport::LogCapture;
using testsupport::TempResourceRoot;

namespace {

// A short mono 16-bit PCM WAV tone.
void writeWav(const std::filesystem::path& file, float seconds) {
    const uint32_t rate = 22050, samples = uint32_t(rate * seconds), bytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t(3000 * std::sin(i * 0.05))));
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.writeText("res/sound/bgm_home.mp3", "not decoded headless");
        root.writeText("res/sound/UI_click.mp3", "not decoded headless");
        Audio::instance().init(false);
    }
    void TearDown() override {
        Audio::instance().shutdown();
        Audio::instance().setMusicVolume(1);
        Audio::instance().setEffectsVolume(1);
    }
    TempResourceRoot root;
    LogCapture log;
};

}  // namespace

TEST_F(AudioTest, SilentRunKeepsTheMusicStateOfAWindowedOne) {
    auto& a = Audio::instance();
    EXPECT_FALSE(a.isReal());
    EXPECT_EQ(a.currentMusic(), "");
    EXPECT_FALSE(a.isMusicPlaying());

    a.playMusic("res/sound/bgm_home.mp3");
    EXPECT_EQ(a.currentMusic(), "res/sound/bgm_home.mp3");
    EXPECT_TRUE(a.isMusicPlaying());
    a.pauseMusic();
    EXPECT_FALSE(a.isMusicPlaying());
    EXPECT_TRUE(a.isMusicPaused());
    EXPECT_EQ(a.currentMusic(), "res/sound/bgm_home.mp3");
    a.resumeMusic();
    EXPECT_TRUE(a.isMusicPlaying());
    EXPECT_FALSE(a.isMusicPaused());
    a.stopMusic();
    EXPECT_EQ(a.currentMusic(), "");
    EXPECT_FALSE(a.isMusicPlaying());
    // Pausing or resuming nothing changes nothing.
    a.resumeMusic();
    a.pauseMusic();
    EXPECT_FALSE(a.isMusicPlaying());
    EXPECT_FALSE(a.isMusicPaused());
    // Found, but a silent run plays no effect.
    EXPECT_FALSE(a.playEffect("res/sound/UI_click.mp3"));
    a.stopAllEffects();
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AudioTest, MissingFilesAreSilentAndLoggedOncePerName) {
    auto& a = Audio::instance();
    a.playMusic("res/sound/bgm_home.mp3");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(a.playEffect("res/sound/b9.wav"));
    a.playMusic("res/sound/b9.wav");
    // A missing track stops the one before it and does not count as playing.
    EXPECT_EQ(a.currentMusic(), "res/sound/b9.wav");
    EXPECT_FALSE(a.isMusicPlaying());
    a.playMusic("res/sound/pvp.mp3", false);
    EXPECT_EQ(log.count("res/sound/b9.wav"), 1u);
    EXPECT_EQ(log.count("res/sound/pvp.mp3"), 1u);
    EXPECT_EQ(log.lines().size(), 2u);
}

// Built without the music package, the art step lists the tracks it left out. Playing
// them says so once, in words the scripted runs' missing-file check does not count; a
// sound the list does not name is still a missing file, and a listed one that is there
// (the package arrived since) just plays.
TEST_F(AudioTest, MusicLeftOutWithItsPackageIsSaidOnceAndIsNoMissingFile) {
    root.writeText(Audio::kNotInstalledList,
                   "# left out\n"
                   "res/sound/bgm_boss.mp3 wesnoth-1.16-music\n"
                   "res/sound/pvp.mp3 wesnoth-1.16-music\n"
                   "res/sound/bgm_home.mp3 wesnoth-1.16-music\n");
    auto& a = Audio::instance();
    a.playMusic("res/sound/bgm_boss.mp3");
    EXPECT_EQ(a.currentMusic(), "res/sound/bgm_boss.mp3");
    EXPECT_FALSE(a.isMusicPlaying());
    a.playMusic("res/sound/pvp.mp3", false);
    a.playMusic("res/sound/bgm_boss.mp3");
    EXPECT_FALSE(a.isMusicPlaying());
    EXPECT_EQ(log.count("audio: music not installed (package wesnoth-1.16-music)"), 1u) << log.all();
    EXPECT_EQ(log.count("sound file missing"), 0u) << log.all();

    a.playMusic("res/sound/bgm_home.mp3");
    EXPECT_TRUE(a.isMusicPlaying());

    EXPECT_FALSE(a.playEffect("res/sound/b9.wav"));
    EXPECT_EQ(log.count("audio: sound file missing: res/sound/b9.wav"), 1u) << log.all();
    EXPECT_EQ(log.lines().size(), 2u) << log.all();
}

TEST_F(AudioTest, VolumesStayBetweenZeroAndOne) {
    auto& a = Audio::instance();
    struct Case {
        float set, want;
    };
    for (Case c : {Case{0.4f, 0.4f}, Case{1.5f, 1}, Case{-2, 0}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        a.setMusicVolume(c.set);
        a.setEffectsVolume(c.set);
        EXPECT_EQ(a.getMusicVolume(), c.want);
        EXPECT_EQ(a.getEffectsVolume(), c.want);
    }
}

TEST_F(AudioTest, RealMixerPlaysDecodableFilesAndSkipsOthers) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto& a = Audio::instance();
    if (!a.init(true)) GTEST_SKIP() << "no dummy sound driver in this SDL build";
    EXPECT_TRUE(a.isReal());
    writeWav(root.path("res/sound/loop.wav"), 0.5f);
    writeWav(root.path("res/sound/b1.wav"), 0.1f);
    a.setMusicVolume(0.5f);

    a.playMusic("res/sound/loop.wav");
    EXPECT_TRUE(a.isMusicPlaying());
    a.pauseMusic();
    EXPECT_FALSE(a.isMusicPlaying());
    a.resumeMusic();
    EXPECT_TRUE(a.isMusicPlaying());
    EXPECT_TRUE(a.playEffect("res/sound/b1.wav"));
    EXPECT_TRUE(a.playEffect("res/sound/b1.wav"));
    a.stopAllEffects();

    // Present but not sound at all: skipped, logged once, the game goes on.
    EXPECT_FALSE(a.playEffect("res/sound/UI_click.mp3"));
    EXPECT_FALSE(a.playEffect("res/sound/UI_click.mp3"));
    a.playMusic("res/sound/bgm_home.mp3");
    EXPECT_FALSE(a.isMusicPlaying());
    EXPECT_EQ(a.currentMusic(), "res/sound/bgm_home.mp3");
    EXPECT_EQ(log.count("UI_click.mp3"), 1u);
    EXPECT_EQ(log.count("bgm_home.mp3"), 1u);

    a.shutdown();
    EXPECT_FALSE(a.isReal());
    EXPECT_EQ(a.currentMusic(), "");
}
