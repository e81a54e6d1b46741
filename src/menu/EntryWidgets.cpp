#include "menu/EntryWidgets.h"

#include "Global.h"
#include "commonData/AppData.h"
#include "commonData/Strings.h"
#include "manager/ScreenAdapterManager.h"

namespace entry {

engine::Vec2 fitBottom(float x, float y) {
    auto adcp = Global::instance().ADcp;
    return adcp ? adcp->fitPointY(x, y, engine::Vec2(0, 1)) : engine::Vec2(x, y);
}

engine::Vec2 fitTop(float x, float y) {
    auto adcp = Global::instance().ADcp;
    return adcp ? adcp->fitPointY(x, y, engine::Vec2(0, -1)) : engine::Vec2(x, y);
}

std::string pressedImage(const std::string& normal) {
    constexpr std::string_view kExtension = ".png";
    if (normal.size() < kExtension.size() || normal.compare(normal.size() - kExtension.size(), kExtension.size(),
                                                            kExtension) != 0)
        return normal;
    return normal.substr(0, normal.size() - kExtension.size()) + "_2" + std::string(kExtension);
}

engine::Button::Callback onTap(std::function<void()> action) {
    return [action = std::move(action)](engine::Button&, engine::TouchPhase phase) {
        if (phase == engine::TouchPhase::Ended && action) action();
    };
}

std::function<void()> removeWhenAlive(std::weak_ptr<engine::Node> node) {
    return [node = std::move(node)] {
        if (auto alive = node.lock()) alive->removeFromParent();
    };
}

std::string text(std::string_view key) { return Global::instance().getStr(key).text(); }

bool isDesktopChannel() { return APP_DATA.CHANNEL_INFO && APP_DATA.CHANNEL_INFO->PLATFORM_NAME == "win32"; }

}  // namespace entry
