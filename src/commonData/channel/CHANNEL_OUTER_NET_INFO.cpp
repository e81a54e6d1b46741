/*
 * Builds a new record per call; both web hosts get exactly one closing slash, while the game
 * address stays as configured.
 */
#include "commonData/channel/CHANNEL_OUTER_NET_INFO.h"

#include "commonData/channel/PublicHosts.h"

ChannelInfo CHANNEL_OUTER_NET_INFO() {
    ChannelInfo channel;
    channel.PLATFORM_NAME = "win32";
    channel.AUTH_NAME = "win32";
    channel.ADDRESS = withClosingSlash(kPublicLoginHost);
    channel.REGISTER_ADDRESS = withClosingSlash(kPublicRegisterHost);
    channel.CONNECT_ADDRESS = kPublicGameHost;
    return channel;
}
