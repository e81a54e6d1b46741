// Channel configurations: the build's choice, the three records, a name that names no
// configuration, and the override the server tests use.
#include <gtest/gtest.h>

#include "Global.h"
#include "support/LogCapture.h"
#include "commonData/AppData.h"
#include "commonData/channel/ChannelInfo.h"

using herogrid::test::LogCapture;

namespace {

// Comparing from position 0 over at most prefix.size() characters means a string shorter than the
// prefix compares unequal and gives false, without a length check of its own.
bool startsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Restores the shared channel state whatever a test did to it.
class Channels : public ::testing::Test {
protected:
    // Runs after each test of the fixture, also when an ASSERT_ leaves the body early. The state
    // lives in process-wide objects, so anything left behind would reach the next test.
    void TearDown() override {
        APP_DATA.PACKAGE_CHANNEL_NAME = HEROGRID_PACKAGE_CHANNEL_NAME;
        // With the record emptied, a test that finds CHANNEL_INFO set knows its own loadChannel
        // call filled it.
        APP_DATA.CHANNEL_INFO.reset();
        setChannelOverrideForTests(std::nullopt);
    }
};

TEST_F(Channels, TheBuildNamesTheChannelAndStartUpLoadsIt) {
    EXPECT_EQ(APP_DATA.PACKAGE_CHANNEL_NAME, HEROGRID_PACKAGE_CHANNEL_NAME);
    ASSERT_TRUE(Global::instance().loadChannel());
    ASSERT_TRUE(APP_DATA.CHANNEL_INFO);
    // The record is loaded a second time by its module name and compared by value, which shows
    // that loadChannel took the configuration the build names and not merely some configuration.
    auto module = Global::instance().LoadLua<ChannelInfo>("src.commonData.channel." + APP_DATA.PACKAGE_CHANNEL_NAME);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(*APP_DATA.CHANNEL_INFO, *module);
    EXPECT_EQ(APP_DATA.APP_WIDTH, 768);
    EXPECT_EQ(APP_DATA.APP_HEIGHT, 1136);
}

TEST_F(Channels, EveryConfigurationAndItsEndpoints) {
    struct Case {
        const char* module;
        const char* platform;
        bool local;
    };
    // AUTH_NAME must equal PLATFORM_NAME in all three records, so one column serves both checks.
    // The local flag picks between the fixed loopback addresses and the hosts given by the build.
    const Case cases[] = {
        {"CHANNEL_WIN32_INFO", "win32", true},
        {"CHANNEL_OUTER_NET_INFO", "win32", false},
        {"CHANNEL_VYN_INFO", "vyn", false},
    };
    for (const Case& c : cases) {
        auto channel = Global::instance().LoadLua<ChannelInfo>(std::string("src.commonData.channel.") + c.module);
        ASSERT_NE(channel, nullptr) << c.module;
        EXPECT_EQ(channel->PLATFORM_NAME, c.platform) << c.module;
        EXPECT_EQ(channel->AUTH_NAME, c.platform) << c.module;
        EXPECT_EQ(channel->INIT_VERSION, "1");
        EXPECT_EQ(channel->SHOW_VERSION, "1.0.0");
        EXPECT_EQ(channel->CLIENT_ID, 1);
        EXPECT_FALSE(channel->IS_SHOW_ERROR);
        EXPECT_EQ(channel->ADDRESS.back(), '/') << c.module;
        EXPECT_EQ(channel->REGISTER_ADDRESS.back(), '/') << c.module;
        if (c.local) {
            EXPECT_EQ(channel->ADDRESS, "http://127.0.0.1:18080/");
            EXPECT_EQ(channel->REGISTER_ADDRESS, "http://127.0.0.1:12000/");
            EXPECT_EQ(channel->CONNECT_ADDRESS, "127.0.0.1:10010");
        } else {
            // The password goes to these; the public channels never use plain http.
            EXPECT_TRUE(startsWith(channel->ADDRESS, "https://")) << c.module;
            EXPECT_TRUE(startsWith(channel->REGISTER_ADDRESS, "https://")) << c.module;
            // The build may state its hosts with or without a closing slash; passing them through
            // withClosingSlash gives the same expected text for both. The game host below is
            // compared exactly as given.
            EXPECT_EQ(channel->ADDRESS, withClosingSlash(HEROGRID_PUBLIC_LOGIN_HOST));
            EXPECT_EQ(channel->REGISTER_ADDRESS, withClosingSlash(HEROGRID_PUBLIC_REGISTER_HOST));
            EXPECT_EQ(channel->CONNECT_ADDRESS, HEROGRID_PUBLIC_GAME_HOST);
        }
    }
}

TEST_F(Channels, ANameThatNamesNoConfigurationStopsStartUp) {
    // The capture has to exist before loadChannel runs, or the message naming the unknown channel
    // would be missed.
    LogCapture log;
    APP_DATA.PACKAGE_CHANNEL_NAME = "CHANNEL_NOWHERE_INFO";
    EXPECT_FALSE(Global::instance().loadChannel());
    // A failed load must leave no record behind, so a later reader cannot mistake an earlier
    // channel for the current one.
    EXPECT_FALSE(APP_DATA.CHANNEL_INFO);
    EXPECT_TRUE(log.contains("CHANNEL_NOWHERE_INFO"));
}

TEST_F(Channels, TestsMayPointTheClientAtTheirOwnServer) {
    ChannelInfo local;
    local.PLATFORM_NAME = local.AUTH_NAME = "win32";
    local.ADDRESS = "http://127.0.0.1:40001/";
    local.REGISTER_ADDRESS = "http://127.0.0.1:40002/";
    local.CONNECT_ADDRESS = "127.0.0.1:40003";
    setChannelOverrideForTests(local);
    APP_DATA.PACKAGE_CHANNEL_NAME = "CHANNEL_NOWHERE_INFO";  // the override wins over the name
    // This name makes loadChannel fail in the test above, so success here can come only from the
    // override.
    ASSERT_TRUE(Global::instance().loadChannel());
    EXPECT_EQ(*APP_DATA.CHANNEL_INFO, local);
}

TEST(ChannelAddress, ExactlyOneClosingSlash) {
    EXPECT_EQ(withClosingSlash("https://a.example"), "https://a.example/");
    EXPECT_EQ(withClosingSlash("https://a.example/"), "https://a.example/");
    // Surplus slashes at the end shrink to one, while the double slash after the scheme stays.
    EXPECT_EQ(withClosingSlash("https://a.example//"), "https://a.example/");
}

}  // namespace
