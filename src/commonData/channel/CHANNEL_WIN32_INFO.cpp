/*
 * Builds the record from fixed loopback addresses; both http ones already carry their closing
 * slash, so nothing is normalised.
 */
#include "commonData/channel/CHANNEL_WIN32_INFO.h"

ChannelInfo CHANNEL_WIN32_INFO() {
    ChannelInfo channel;
    channel.PLATFORM_NAME = "win32";
    channel.AUTH_NAME = "win32";
    channel.ADDRESS = "http://127.0.0.1:18080/";
    channel.REGISTER_ADDRESS = "http://127.0.0.1:12000/";
    channel.CONNECT_ADDRESS = "127.0.0.1:10010";
    return channel;
}
