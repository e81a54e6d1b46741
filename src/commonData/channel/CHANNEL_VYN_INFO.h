// The app-store channel, the configuration of the shipped phone build: platform and
// channel "vyn", so the channel's own account service signs the player in. The public
// hosts are build settings and are https.
#pragma once

#include "commonData/channel/ChannelInfo.h"

ChannelInfo CHANNEL_VYN_INFO();
