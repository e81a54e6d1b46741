// The sound switches over a silent audio device: the stored defaults, a track requested
// while music is off remembered and started when music comes back on, pausing and
// resuming one track, and the switches written to the settings at once.
#include <gtest/gtest.h>

#include "game/AppTestSupport.h"
#include "engine/Audio.h"
#include "engine/UserDefault.h"
#include "manager/LocalDataManager.h"
#include "manager/MusicManager.h"

namespace {

// The audio device and the store outlive a test while each test builds its own MusicManager, so
// SetUp must undo what an earlier test left in both.
class Music : public ::testing::Test {
protected:
    void SetUp() override {
        apptest::bootRegistry();
        auto& store = engine::UserDefault::instance();
        // Deleting the entries, instead of writing true, makes the managers read their own
        // defaults.
        store.deleteValueForKey("b_background_music");
        store.deleteValueForKey("b_sound_music");
        engine::Audio::instance().init(false);
        engine::Audio::instance().stopMusic();
    }
    engine::Audio& audio() { return engine::Audio::instance(); }
};

TEST_F(Music, AFreshInstallHasBothSwitchesOnAndPlaysTheHomeTrackOnce) {
    MusicManager music;
    music.initMusicManager();
    EXPECT_TRUE(music.bBackGroundMusic);
    EXPECT_TRUE(music.bSound);
    music.playBackMusicByKey("home");
    EXPECT_EQ(audio().currentMusic(), "res/sound/bgm_home.mp3");
    EXPECT_EQ(music.backGroundMusicName, "res/sound/bgm_home.mp3");
    // A key without a track leaves the current one playing; it does not stop the music.
    music.playBackMusicByKey("nothing");
    EXPECT_EQ(audio().currentMusic(), "res/sound/bgm_home.mp3");
}

TEST_F(Music, ATrackAskedForWhileMusicIsOffStartsWhenItComesBackOn) {
    {
        // This manager is gone at the end of the block, so the switch can reach the second one
        // only through the stored setting, as it would after a restart.
        MusicManager music;
        music.initMusicManager();
        music.pauseBackgroundMusic();
    }
    // The default is the opposite of the expected value, so a missing entry would fail here.
    EXPECT_FALSE(engine::UserDefault::instance().getBoolForKey("b_background_music", true));
    MusicManager music;
    music.initMusicManager();
    ASSERT_FALSE(music.bBackGroundMusic);
    music.playBackMusicByKey("home");
    EXPECT_EQ(audio().currentMusic(), "");
    // One call turns the switch on, stores it and starts the track that was asked for while music
    // was off.
    music.resumeBackgroundMusic();
    EXPECT_EQ(audio().currentMusic(), "res/sound/bgm_home.mp3");
    EXPECT_TRUE(engine::UserDefault::instance().getBoolForKey("b_background_music", false));
}

TEST_F(Music, EffectsSwitchIsStoredAndIndependentOfMusic) {
    MusicManager music;
    music.initMusicManager();
    music.playBackMusicByKey("home");
    music.stopAllEffects();
    EXPECT_FALSE(music.bSound);
    EXPECT_TRUE(music.bBackGroundMusic);
    EXPECT_FALSE(engine::UserDefault::instance().getBoolForKey("b_sound_music", true));
    // Stopping the effects must leave the track running as well as the music switch on.
    EXPECT_EQ(audio().currentMusic(), "res/sound/bgm_home.mp3");
    music.openAllEffects();
    EXPECT_TRUE(music.bSound);
    EXPECT_TRUE(engine::UserDefault::instance().getBoolForKey("b_sound_music", false));
}

}  // namespace
