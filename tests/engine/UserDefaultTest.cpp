/*
 * Runs the settings store against real files in a temporary directory, including files that are
 * damaged or left half written. The store is one shared instance, so each test points it at its
 * own file with setFile, which also reads what lies there; a second setFile on the same path
 * therefore serves as a restart. Tests of damaged files capture the log around that call, because
 * the report is part of what they check. Afterwards the store is cut loose from the file before
 * the directory goes.
 */
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using engine::UserDefault;

namespace {
class SettingsStore : public ::testing::Test {
protected:
    // Only the path is set here. The file does not exist until a test or the store writes it.
    void SetUp() override {
        dir = herogrid::test::freshTempDir("settings");
        file = dir / "UserDefault.json";
    }
    void TearDown() override {
        // The instance outlives the test, so it must let go of the file before the directory is
        // removed.
        UserDefault::instance().useMemoryOnly();
        fs::remove_all(dir);
    }
    fs::path dir, file;
};
}  // namespace

TEST_F(SettingsStore, ValuesSurviveAReload) {
    auto& s = UserDefault::instance();
    s.setFile(file);
    EXPECT_TRUE(s.setStringForKey("user_name", "玩家一"));
    EXPECT_TRUE(s.setBoolForKey("b_sound_music", false));
    EXPECT_TRUE(s.setIntegerForKey("select_type", 3));
    s.setFile(file);  // reads it back from disk
    EXPECT_EQ(s.getStringForKey("user_name"), "玩家一");
    // The fallback is the opposite of the stored value, so a lost entry would show.
    EXPECT_FALSE(s.getBoolForKey("b_sound_music", true));
    EXPECT_EQ(s.getIntegerForKey("select_type"), 3);
    // Wrong type or absent: the fallback.
    EXPECT_EQ(s.getIntegerForKey("user_name", -1), -1);
    EXPECT_TRUE(s.getBoolForKey("missing", true));
}

TEST_F(SettingsStore, AWriteInterruptedBeforeRenameLosesNothing) {
    auto& s = UserDefault::instance();
    s.setFile(file);
    s.setStringForKey("user_name", "kept");
    // A crash between writing the temporary and renaming it leaves this behind.
    std::ofstream(dir / "UserDefault.json.tmp") << "{\"user_name\": \"half";
    s.setFile(file);
    EXPECT_EQ(s.getStringForKey("user_name"), "kept");
    // The next write goes by the stale temporary.
    EXPECT_TRUE(s.setStringForKey("user_name", "next"));
    s.setFile(file);
    EXPECT_EQ(s.getStringForKey("user_name"), "next");
}

// What lies at the temporary's old fixed name from another run or another user never
// decides the written file's mode nor receives the bytes.
TEST_F(SettingsStore, AnAtomicWriteIgnoresWhatLiesAtTheTemporarysName) {
    struct Case {
        const char* what;
        bool link;
    };
    for (const Case& c : {Case{"a stale temporary open to everyone", false}, Case{"a planted symbolic link", true}}) {
        SCOPED_TRACE(c.what);
        const fs::path target = dir / "secret.key", tmp = dir / "secret.key.tmp", victim = dir / "victim";
        // Both rounds share one directory. Removing a link takes away the link itself and leaves
        // the victim in place.
        fs::remove(target);
        fs::remove(tmp);
        std::ofstream(victim) << "untouched";
        if (c.link) fs::create_symlink(victim, tmp);
        else std::ofstream(tmp) << "stale";
        // Gives the leftover read access for group and others. If the write reused that file, the
        // mode would carry over to the target and the check below would see it.
        fs::permissions(c.link ? victim : tmp, fs::perms(0644));
        ASSERT_TRUE(UserDefault::writeFileAtomically(target, "sealed bytes", /*ownerOnly*/ true));
        std::ifstream in(target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "sealed bytes");
        EXPECT_EQ(fs::status(target).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
        std::ifstream v(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(v), {}), "untouched");
        // Had the link itself been renamed to the target, the target would lead to the victim.
        // equivalent follows links and would show that.
        EXPECT_FALSE(fs::is_regular_file(target) && fs::equivalent(target, victim));
    }
}

TEST_F(SettingsStore, ACorruptStoreIsSetAsideAndReported) {
    std::ofstream(file) << "this is not json";
    std::vector<std::string> lines;
    auto& s = UserDefault::instance();
    {
        herogrid::test::LogCapture log;
        s.setFile(file);
        // The lines are copied out while the capture still exists.
        lines = log.lines();
    }
    // The store starts empty after the damage. The last check shows that it can still be written.
    EXPECT_FALSE(s.hasKey("anything"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("kept aside"), std::string::npos);
    int asideCount = 0;
    // The damaged file must still be there under a new name, and just once.
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++asideCount;
    EXPECT_EQ(asideCount, 1);
    EXPECT_TRUE(s.setStringForKey("user_name", "fresh"));
}

// The store may hold a secret: a damaged one is reported by where it breaks, and no byte
// of it reaches the log.
TEST_F(SettingsStore, ADamagedStoreIsReportedByPlaceNeverByContent) {
    struct Case {
        const char* what;
        const char* content;
        const char* place;
    };
    const Case cases[] = {
        {"cut off inside a text", "{\"user_pwd\": \"hunter2-secret", "line 1, column 29"},
        {"a bare word", "{\"user_pwd\":\n hunter2secret}", "line 2, column 2"},
        {"trailing bytes", "{\"a\": 1} hunter2secret", "line 1, column 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::trunc) << c.content;
        std::vector<std::string> lines;
        {
            herogrid::test::LogCapture log;
            UserDefault::instance().setFile(file);
            lines = log.lines();
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.place), std::string::npos) << lines[0];
        // Neither the value nor the name of its key may show up in the message.
        EXPECT_EQ(lines[0].find("hunter2"), std::string::npos) << lines[0];
        EXPECT_EQ(lines[0].find("user_pwd"), std::string::npos) << lines[0];
    }
}
