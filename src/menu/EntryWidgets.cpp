/*
 * Fetches texts through Global and reports a desktop channel only once channel info is loaded.
 */
#include "menu/EntryWidgets.h"

#include "Global.h"
#include "commonData/AppData.h"
#include "commonData/Strings.h"

namespace entry {

std::string text(std::string_view key) { return Global::instance().getStr(key).text(); }

bool isDesktopChannel() { return APP_DATA.CHANNEL_INFO && APP_DATA.CHANNEL_INFO->PLATFORM_NAME == "win32"; }

}  // namespace entry
