// A channel configuration: which servers a build talks to, under which platform and
// channel name it signs in, and its version texts. Each channel is a module of its own
// under src.commonData.channel; the build picks one by name and start-up hands its
// addresses to the native network module. Tests that run the local server on free ports
// replace the record through the override below, which nothing else may call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct ChannelInfo {
    std::string PLATFORM_NAME;
    std::string AUTH_NAME;
    // Login endpoint: scheme, host and a closing slash.
    std::string ADDRESS;
    // Registration endpoint, of the same form.
    std::string REGISTER_ADDRESS;
    // The game server: host and port joined by a colon.
    std::string CONNECT_ADDRESS;
    std::string INIT_VERSION = "1";
    std::string SHOW_VERSION = "1.0.0";
    int64_t CLIENT_ID = 1;
    bool IS_SHOW_ERROR = false;

    bool operator==(const ChannelInfo&) const = default;
};

// For tests only: while set, start-up loads this record instead of the build's channel.
void setChannelOverrideForTests(std::optional<ChannelInfo> channel);
const std::optional<ChannelInfo>& channelOverrideForTests();

// An endpoint text with exactly one closing slash, as the channel records keep them.
std::string withClosingSlash(std::string address);
