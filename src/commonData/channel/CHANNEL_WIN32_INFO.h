// The desktop build against the local stand-in server: platform "win32", so the login
// layer shows the account form. Every endpoint is on loopback with an unprivileged port,
// plain http, since the password never leaves the machine; the stand-in server listens
// on the same ports by default.
#pragma once

#include "commonData/channel/ChannelInfo.h"

ChannelInfo CHANNEL_WIN32_INFO();
