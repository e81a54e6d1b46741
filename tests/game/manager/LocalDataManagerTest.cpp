// Local settings over a real store file in a temporary folder: defaults, absent writes,
// the sealed password (round trip, never in the file in clear, wrong or missing key,
// damaged values, the key file's mode) and table literal settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sodium.h>
#include <sstream>
#include <sys/stat.h>

#include "support/LogCapture.h"
#include "engine/UserDefault.h"
#include "manager/LocalDataManager.h"
#include "support/TempDir.h"

using herogrid::test::LogCapture;

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A file that can't be opened gives an empty string, not an
// error, so a check that some text is absent proves nothing unless another check shows the file
// had content.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The mask drops the file-type bits, so a regular file whose st_mode is 0100600 compares as plain
// 0600.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

// The settings write through a process-wide store, so each test points that store at a folder of
// its own and lets go of it afterwards. Tests can then assume that nothing has been saved yet.
class LocalSettings : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = herogrid::test::freshTempDir("settings");
        store_ = folder_ / "UserDefault.json";
        engine::UserDefault::instance().setFile(store_);
    }
    void TearDown() override {
        // Detach the store before its folder goes, or a later write through the singleton would
        // aim at a path that no longer exists.
        engine::UserDefault::instance().useMemoryOnly();
        std::error_code ec;
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        fs::remove_all(folder_, ec);
    }

    fs::path folder_;
    fs::path store_;
    LocalDataManager settings_;
    // Mixes a plain ASCII start with a non-ASCII letter. The full text checks that the bytes
    // survive the round trip, and the start can be searched for alone.
    const std::string password_ = "hunter2-Pässwort";
};

TEST_F(LocalSettings, DefaultsOnAFreshInstallAndAbsentWritesStoreNothing) {
    EXPECT_TRUE(settings_.getBoolForKey(LocalDataManager::kSoundMusic, true));
    EXPECT_EQ(settings_.getStringForKey(LocalDataManager::kUserName), "");
    EXPECT_EQ(settings_.getStringForKey(LocalDataManager::kUserPassword), "");
    EXPECT_EQ(settings_.getIntegerForKey(LocalDataManager::guideProgressKey("hero"), 1), 1);

    EXPECT_EQ(settings_.setStringForKey(LocalDataManager::kUserName, std::string("alice")), "alice");
    // An absent write hands back nullopt and leaves the earlier value alone: it neither clears
    // "alice" nor stores an empty name.
    EXPECT_EQ(settings_.setStringForKey(LocalDataManager::kUserName, std::nullopt), std::nullopt);
    EXPECT_EQ(settings_.getStringForKey(LocalDataManager::kUserName), "alice");
    EXPECT_EQ(settings_.setBoolForKey(LocalDataManager::kBackgroundMusic, std::nullopt), std::nullopt);
    EXPECT_TRUE(settings_.getBoolForKey(LocalDataManager::kBackgroundMusic, true));
    EXPECT_EQ(settings_.setBoolForKey(LocalDataManager::kBackgroundMusic, false), false);
    // Read with the opposite default, so false can come only from the stored value. The same read
    // two lines up gave true because the absent write had stored nothing.
    EXPECT_FALSE(settings_.getBoolForKey(LocalDataManager::kBackgroundMusic, true));

    // Every write is on disk when it returns.
    EXPECT_NE(readFile(store_).find("alice"), std::string::npos);
}

TEST_F(LocalSettings, PasswordRoundTripsAndNeverLiesInTheStoreInClear) {
    LogCapture log;
    settings_.setStringForKey(LocalDataManager::kUserPassword, password_);
    EXPECT_EQ(settings_.getStringForKey(LocalDataManager::kUserPassword), password_);

    std::string stored = readFile(store_);
    // Shows that the file was really read and holds an entry for the password. Without this, the
    // two absence checks below would also pass on an empty string.
    EXPECT_NE(stored.find(LocalDataManager::kUserPassword), std::string::npos);
    EXPECT_EQ(stored.find(password_), std::string::npos);
    // Searched for separately because a store that escaped the "ä" would hide the full password
    // from the check above while still showing this part in clear.
    EXPECT_EQ(stored.find("hunter2"), std::string::npos);

    // A second install of the same password seals it differently (a fresh nonce).
    std::string first = engine::UserDefault::instance().getStringForKey(LocalDataManager::kUserPassword);
    // Both sealed texts are read straight from UserDefault, since reading through settings_ would
    // open them and give the same password twice.
    settings_.setStringForKey(LocalDataManager::kUserPassword, password_);
    EXPECT_NE(engine::UserDefault::instance().getStringForKey(LocalDataManager::kUserPassword), first);

    for (const auto& line : log.lines()) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

TEST_F(LocalSettings, KeyFileLivesBesideTheStoreReadableByItsOwnerOnly) {
    // Storing a password is what creates the key file; the fresh folder starts without one.
    settings_.setStringForKey(LocalDataManager::kUserPassword, password_);
    fs::path key = LocalDataManager::keyFile();
    EXPECT_EQ(key.parent_path(), store_.parent_path());
    ASSERT_TRUE(fs::exists(key));
    EXPECT_EQ(modeOf(key), mode_t(0600));
    // The file is exactly as long as one secretbox key, which leaves no room for a header or a
    // text encoding.
    EXPECT_EQ(fs::file_size(key), size_t(crypto_secretbox_KEYBYTES));

    // A key file someone widened is taken back to its owner and still opens the password.
    ::chmod(key.c_str(), 0644);
    LogCapture log;
    // The read itself narrows the mode, so the mode check has to come after it.
    EXPECT_EQ(settings_.getStringForKey(LocalDataManager::kUserPassword), password_);
    EXPECT_EQ(modeOf(key), mode_t(0600));
}

TEST_F(LocalSettings, PasswordThatDoesNotOpenReadsAsEmpty) {
    settings_.setStringForKey(LocalDataManager::kUserPassword, password_);
    const std::string sealed = engine::UserDefault::instance().getStringForKey(LocalDataManager::kUserPassword);
    fs::path key = LocalDataManager::keyFile();

    // A case breaks either the key file or the stored text. It runs after a good password has been
    // sealed, so spoil has something valid to damage.
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    // The cases fail at different depths. "s1:AAAA" decodes to 3 bytes, too few for a 24-byte
    // nonce, while "s1:!!!*" does not decode at all. A bare "hunter2" has no "s1:" mark and must
    // read as empty too, not be handed back as it stands.
    const Case cases[] = {
        {"another install's key",
         [&] {
             // Random bytes of the correct length, so the file passes for a key by its size and is
             // wrong only in content.
             std::string other(crypto_secretbox_KEYBYTES, '\0');
             randombytes_buf(other.data(), other.size());
             engine::UserDefault::writeFileAtomically(key, other, true);
         }},
        {"no key file", [&] { fs::remove(key); }},
        {"a damaged key file", [&] { engine::UserDefault::writeFileAtomically(key, "short", true); }},
        {"a flipped byte",
         [&] {
             std::string spoiled = sealed;
             // Picking between 'A' and 'B' guarantees a change whatever the random nonce put
             // there, and both are base64 letters, so the text still decodes. With the three
             // characters of "s1:" in front, index 10 is the eighth base64 character.
             spoiled[10] = spoiled[10] == 'A' ? 'B' : 'A';  // inside the nonce
             engine::UserDefault::instance().setStringForKey(LocalDataManager::kUserPassword, spoiled);
         }},
        {"a cut-off value",
         [&] { engine::UserDefault::instance().setStringForKey(LocalDataManager::kUserPassword, "s1:AAAA"); }},
        {"not base64",
         [&] { engine::UserDefault::instance().setStringForKey(LocalDataManager::kUserPassword, "s1:!!!*"); }},
        {"a password stored in clear",
         [&] { engine::UserDefault::instance().setStringForKey(LocalDataManager::kUserPassword, "hunter2"); }},
    };
    LogCapture log;
    for (const Case& c : cases) {
        // Seal again and read back before every case, so that an empty result comes from this
        // case's damage and not from the one before. The write also has to recover from a missing
        // or too short key file left by an earlier case.
        settings_.setStringForKey(LocalDataManager::kUserPassword, password_);
        ASSERT_EQ(settings_.getStringForKey(LocalDataManager::kUserPassword), password_) << c.what;
        c.spoil();
        EXPECT_EQ(settings_.getStringForKey(LocalDataManager::kUserPassword), "") << c.what;
        for (const auto& line : log.lines()) EXPECT_EQ(line.find("hunter2"), std::string::npos) << c.what;
    }
    // A new password after a lost key starts a new key and works again.
    settings_.setStringForKey(LocalDataManager::kUserPassword, "fresh");
    EXPECT_EQ(settings_.getStringForKey(LocalDataManager::kUserPassword), "fresh");
}

TEST_F(LocalSettings, MemoryOnlyStoreKeepsThePasswordForTheProcess) {
    engine::UserDefault::instance().useMemoryOnly();
    // The key file's place follows from the store file's, so without a store file there is no path
    // for it.
    EXPECT_TRUE(LocalDataManager::keyFile().empty());
    settings_.setStringForKey(LocalDataManager::kUserPassword, password_);
    EXPECT_EQ(settings_.getStringForKey(LocalDataManager::kUserPassword), password_);
    // The value is sealed in memory as well: the raw entry differs from the password although the
    // read above opened it without a key file.
    EXPECT_NE(engine::UserDefault::instance().getStringForKey(LocalDataManager::kUserPassword), password_);
}

TEST_F(LocalSettings, TableSettingsFallBackToTheirDefaultText) {
    using engine::Value;
    Value defaults = settings_.getTableForKey(LocalDataManager::kShenqingType, LocalDataManager::kShenqingTypeDefault);
    // The default is itself table text and goes through the parser, so this also checks that the
    // built-in literal is well formed.
    EXPECT_EQ(defaults["shenqing_t"], Value(Value::List{false, true}));

    Value bagDefaults = settings_.getTableForKey(LocalDataManager::kSelectType, LocalDataManager::kSelectTypeDefault);
    EXPECT_EQ(bagDefaults["equip_t"].size(), 6u);
    EXPECT_EQ(bagDefaults["equip_s"].size(), 5u);

    LogCapture log;
    // Two braces open and one closes, so the text does not parse. Its list is the reverse of the
    // default's, which would expose a result taken from the half-read text.
    settings_.setStringForKey(LocalDataManager::kShenqingType, std::string("{ shenqing_t = { true, false }"));
    EXPECT_EQ(settings_.getTableForKey(LocalDataManager::kShenqingType, LocalDataManager::kShenqingTypeDefault),
              defaults);
    EXPECT_FALSE(log.lines().empty());

    // Bracketed keys, explicit positions and trailing commas must all parse, with [1] and [2]
    // becoming the first and second list entries. The reversed values again rule out the fallback.
    settings_.setStringForKey(LocalDataManager::kShenqingType, std::string("{[\"shenqing_t\"] = {[1] =  true,[2] =  false,},}"));
    EXPECT_EQ(settings_.getTableForKey(LocalDataManager::kShenqingType, LocalDataManager::kShenqingTypeDefault)["shenqing_t"],
              Value(Value::List{true, false}));
}

}  // namespace
