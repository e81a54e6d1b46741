/*
 * Same addresses as the outer-net channel, with "vyn" for both names; version fields keep the
 * defaults ChannelInfo gives them.
 */
#include "commonData/channel/CHANNEL_VYN_INFO.h"

#include "commonData/channel/PublicHosts.h"

ChannelInfo CHANNEL_VYN_INFO() {
    ChannelInfo channel;
    channel.PLATFORM_NAME = "vyn";
    channel.AUTH_NAME = "vyn";
    channel.ADDRESS = withClosingSlash(kPublicLoginHost);
    channel.REGISTER_ADDRESS = withClosingSlash(kPublicRegisterHost);
    channel.CONNECT_ADDRESS = kPublicGameHost;
    return channel;
}
