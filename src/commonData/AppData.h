// `APP_DATA`: which channel this build is for, the channel configuration loaded for it
// at start-up, and the size of the design canvas. The channel name is a build setting;
// desktop builds default to the local test channel. Everything here is fixed once
// start-up has loaded the channel.
#pragma once

#include <optional>
#include <string>

#include "commonData/channel/ChannelInfo.h"

#ifndef HEROGRID_PACKAGE_CHANNEL_NAME
#define HEROGRID_PACKAGE_CHANNEL_NAME "CHANNEL_WIN32_INFO"
#endif

struct AppData {
    std::string PACKAGE_CHANNEL_NAME = HEROGRID_PACKAGE_CHANNEL_NAME;
    // None until start-up has loaded the channel.
    std::optional<ChannelInfo> CHANNEL_INFO;
    int APP_WIDTH = 768;
    int APP_HEIGHT = 1136;
};

extern AppData APP_DATA;
