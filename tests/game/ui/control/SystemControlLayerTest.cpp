// The settings popup: the switches' looks from the sound manager, what a tap stores, the
// switches surviving a restart through the settings file, and the account switch with
// its host call on the phone channels only.
#include <filesystem>

#include "game/menu/EntryFixture.h"
#include "commonData/channel/CHANNEL_WIN32_INFO.h"
#include "engine/UserDefault.h"
#include "manager/LocalDataManager.h"
#include "manager/MusicManager.h"
#include "support/TempDir.h"
#include "splash/SplashScene.h"
#include "ui/control/SystemControlLayer.h"

namespace entrytest {
namespace {

// Records the host calls the client makes.
class RecordingExTool : public kz::ExTool {
public:
    // One host call, its three strings in the order callJava receives them.
    struct Call {
        std::string classPath, method, text;
    };
    // The recorder is handed over to ExTool, so it writes into a list the fixture owns and does
    // not free it. That list must outlive the recorder.
    explicit RecordingExTool(std::vector<Call>* calls) : calls_(calls) {}
    void callJava(const std::string& classPath, const std::string& method, const std::string& text) override {
        calls_->push_back({classPath, method, text});
    }

private:
    std::vector<Call>* calls_;
};

// Shared helpers for the desktop tests: open() brings up the popup, music() gives the live
// switches and stored() what was saved. Comparing the last two tells a switch that merely changed
// from one that was also kept.
class SystemControlLayerTest : public EntryTest {
protected:
    void SetUp() override { kz::ExTool::setInstance(std::make_unique<RecordingExTool>(&hostCalls)); }
    void TearDown() override {
        // The recorder goes first, while the list it points to still exists. The settings then
        // leave their file before its directory is deleted, so that no later write aims at a
        // removed path.
        kz::ExTool::setInstance(nullptr);
        engine::UserDefault::instance().useMemoryOnly();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::shared_ptr<SystemControlLayer> open() {
        // Enters the main scene only when it is not the current one, so a test can open the popup
        // a second time without entering the game again.
        if (!dynamic_cast<ComMainScene*>(scene())) enterMainScene();
        Global::instance().UIManager->openui("control");
        boot.step();
        return std::dynamic_pointer_cast<SystemControlLayer>(sceneChild("SystemControlLayer"));
    }
    MusicManager& music() { return *Global::instance().MusicManager; }
    // A key that was never stored reads as true, so a false result proves that the tap's value
    // reached the store.
    bool stored(const char* key) { return engine::UserDefault::instance().getBoolForKey(key, true); }
    // Points the settings at a file of this test, as start-up finds them.
    void useSettingsFile() {
        // A fresh directory keeps settings of an earlier run from deciding the switches.
        dir = herogrid::test::freshTempDir("settings");
        engine::UserDefault::instance().setFile(dir / "UserDefault.json");
    }

    std::vector<RecordingExTool::Call> hostCalls;
    // Stays empty unless useSettingsFile is called, and TearDown deletes a directory only when
    // this is set.
    std::filesystem::path dir;
};

TEST_F(SystemControlLayerTest, SwitchesShowTheSoundManagersStateWhenBuilt) {
    enterMainScene();
    const std::pair<bool, bool> states[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    // A highlighted switch means off. The popup is built anew for each pair because its look is
    // taken from the manager at creation; for music off and sound on, only the music switch is
    // highlighted.
    for (auto [musicOn, soundOn] : states) {
        music().bBackGroundMusic = musicOn;
        music().bSound = soundOn;
        auto popup = SystemControlLayer::create();
        EXPECT_EQ(popup->musicSwitch()->isHighlighted(), !musicOn);
        EXPECT_EQ(popup->soundSwitch()->isHighlighted(), !soundOn);
    }
    // The last pair leaves both off in the shared manager, so they are turned on again.
    music().bBackGroundMusic = music().bSound = true;
}

TEST_F(SystemControlLayerTest, EachTapFlipsTheSwitchAndStoresIt) {
    auto popup = open();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(tap(popup->musicSwitch()));
    EXPECT_FALSE(music().bBackGroundMusic);
    EXPECT_TRUE(popup->musicSwitch()->isHighlighted());
    EXPECT_FALSE(stored(LocalDataManager::kBackgroundMusic));
    ASSERT_TRUE(tap(popup->musicSwitch()));
    EXPECT_TRUE(music().bBackGroundMusic);
    EXPECT_FALSE(popup->musicSwitch()->isHighlighted());
    EXPECT_TRUE(stored(LocalDataManager::kBackgroundMusic));

    ASSERT_TRUE(tap(popup->soundSwitch()));
    EXPECT_FALSE(music().bSound);
    EXPECT_TRUE(popup->soundSwitch()->isHighlighted());
    EXPECT_FALSE(stored(LocalDataManager::kSoundMusic));
    // The switch still answers with effects off.
    ASSERT_TRUE(tap(popup->soundSwitch()));
    EXPECT_TRUE(music().bSound);
    EXPECT_TRUE(stored(LocalDataManager::kSoundMusic));
}

TEST_F(SystemControlLayerTest, SwitchesSurviveARestart) {
    useSettingsFile();
    // Runs after the settings point at the new file, so the manager starts from that file's
    // defaults.
    music().initMusicManager();
    auto popup = open();
    ASSERT_TRUE(tap(popup->musicSwitch()));
    ASSERT_TRUE(tap(popup->soundSwitch()));
    // Removed so that the later open() finds the newly built popup by name and not this one.
    popup->removeFromParent();

    // A restart: the store is read back from its file and the sound manager sets up again.
    music().bBackGroundMusic = music().bSound = true;
    // Both flags were just set to true by hand, so the false values expected after the set-up can
    // only come from the file.
    engine::UserDefault::instance().setFile(dir / "UserDefault.json");
    music().initMusicManager();
    EXPECT_FALSE(music().bBackGroundMusic);
    EXPECT_FALSE(music().bSound);
    auto again = open();
    EXPECT_TRUE(again->musicSwitch()->isHighlighted());
    EXPECT_TRUE(again->soundSwitch()->isHighlighted());
    // One tap turns music on again, stored as true.
    ASSERT_TRUE(tap(again->musicSwitch()));
    // Reads the file once more, so the checks see what was written to it and not values held in
    // memory. Music was tapped back on while sound was left off.
    engine::UserDefault::instance().setFile(dir / "UserDefault.json");
    EXPECT_TRUE(stored(LocalDataManager::kBackgroundMusic));
    EXPECT_FALSE(stored(LocalDataManager::kSoundMusic));
    music().bBackGroundMusic = music().bSound = true;
}

TEST_F(SystemControlLayerTest, TheCloseButtonRemovesThePopup) {
    auto popup = open();
    ASSERT_TRUE(tap(popup->closeButton()));
    EXPECT_EQ(sceneChild("SystemControlLayer"), nullptr);
    EXPECT_NE(home(), nullptr);
}

TEST_F(SystemControlLayerTest, SwitchingAccountOnTheDesktopReturnsToTheLoginWithoutAHostCall) {
    auto popup = open();
    ASSERT_TRUE(tap(popup->switchAccountButton()));
    // The popup is gone as soon as the tap is handled, one frame before the scene itself is
    // replaced.
    EXPECT_EQ(sceneChild("SystemControlLayer"), nullptr);
    boot.step();  // the replacement takes effect at the start of the next frame
    EXPECT_FALSE(gameData.BMAIN_SCENE);
    auto splash = dynamic_cast<SplashScene*>(scene());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->mode(), SplashScene::kLoginMode);
    EXPECT_TRUE(boot.harness().findText("登录").has_value());
    // The recorder was in place throughout, so an empty list shows that the desktop channel asked
    // nothing of the host.
    EXPECT_TRUE(hostCalls.empty());
}

// Has its own fixture because the channel is fixed when GameBoot is constructed, before a test
// body could change it.
class PhoneSwitchAccountTest : public testing::Test {
protected:
    static ChannelInfo phoneChannel() {
        // Starts from the desktop channel and changes the platform name alone, so the different
        // behaviour comes from that name.
        ChannelInfo c = CHANNEL_WIN32_INFO();
        c.PLATFORM_NAME = "android";
        return c;
    }
    void SetUp() override { kz::ExTool::setInstance(std::make_unique<RecordingExTool>(&hostCalls)); }
    void TearDown() override { kz::ExTool::setInstance(nullptr); }
    std::vector<RecordingExTool::Call> hostCalls;
    // Declared after hostCalls and so destroyed before it.
    GameBoot boot{GameBoot::Options{nullptr, phoneChannel()}};
};

TEST_F(PhoneSwitchAccountTest, AsksTheHostOnceAfterTheSceneChangeIsAsked) {
    // Logs in by hand, since this fixture lacks the EntryTest helpers: the player's record arrives
    // first, then the completed entry, and two frames let the main scene come up.
    boot.scripted()->fireMessage(MSG_ID::protoLoginProData, {7001, playerRecord()});
    boot.scripted()->fire("OnEnterComplete", {1, 7001, 1, "勇者", 1, 1, 1, 0, 0});
    boot.step(2);
    Global::instance().UIManager->openui("control");
    boot.step();
    auto popup = std::dynamic_pointer_cast<SystemControlLayer>(boot.scene()->getChildByName("SystemControlLayer"));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(boot.harness().tap(*popup->switchAccountButton()));
    // Checked before the next step: the host has been asked during the tap, while the splash scene
    // appears only in the following frame.
    ASSERT_EQ(hostCalls.size(), 1u);
    EXPECT_EQ(hostCalls[0].classPath, gameData.AUTH_CLASS_PATH);
    EXPECT_EQ(hostCalls[0].method, "doSdkSwitchAccount");
    EXPECT_EQ(hostCalls[0].text, "flase");
    boot.step();
    EXPECT_NE(dynamic_cast<SplashScene*>(boot.scene()), nullptr);
}

}  // namespace
}  // namespace entrytest
