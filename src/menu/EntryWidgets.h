// What the entry-flow and main-scene screens share beyond the screen kit
// (tools/ScreenKit.h): the text-table lookups the forms use and the channel test.
#pragma once

#include <string>
#include <string_view>

#include "tools/ScreenKit.h"

namespace entry {

// The text of a text-table key.
std::string text(std::string_view key);

// Whether the loaded channel is a desktop one (platform name "win32").
bool isDesktopChannel();

}  // namespace entry
