/*
 * Holds the one channel override shared by its setter and getter, and normalises endpoint texts.
 */
#include "commonData/channel/ChannelInfo.h"

namespace {
std::optional<ChannelInfo>& overrideSlot() {
    static std::optional<ChannelInfo> slot;
    return slot;
}
}  // namespace

void setChannelOverrideForTests(std::optional<ChannelInfo> channel) { overrideSlot() = std::move(channel); }

const std::optional<ChannelInfo>& channelOverrideForTests() { return overrideSlot(); }

std::string withClosingSlash(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address + "/";
}
