// The desktop build against the public server. It signs in as "win32" with the account
// form, and talks to the same public https hosts as the phone channel.
#pragma once

#include "commonData/channel/ChannelInfo.h"

ChannelInfo CHANNEL_OUTER_NET_INFO();
