#include "guide/GuideManager.h"

#include "Global.h"
#include "commonData/GameData.h"

#include <algorithm>

#include "engine/Node.h"

namespace {
// The guide is one object for the whole process; the registry hands it out without
// owning it.
const ModuleRegistrar<GuideManager> registrar("src.guide.GuideManager", [] {
    return std::shared_ptr<GuideManager>(std::shared_ptr<GuideManager>(), &GuideManager::instance());
});
}  // namespace

GuideManager& GuideManager::instance() {
    static GuideManager& manager = [] () -> GuideManager& {
        static GuideManager m;
        // Every login starts the guide's own state afresh; the window stack follows the
        // screens on show and stays as it is.
        setPerAccountResetHook("guide", [] {
            GuideManager& g = instance();
            g.guiPlan = 0;
            g.IS_OPEN = false;
            g.bGuide = false;
            g.bPause = 0;
            g.GUIDE_LAYER.reset();
        });
        return m;
    }();
    return manager;
}

void GuideManager::pushWin(int winId) {
    WinINN.push_back(winId);
    winNumber = int(WinINN.size());
    guide();
}

void GuideManager::popWin(int winId) {
    auto it = std::find(WinINN.begin(), WinINN.end(), winId);
    if (it != WinINN.end()) {
        WinINN.erase(it);
        winNumber = int(WinINN.size());
    }
    guide();
}

void GuideManager::pause() { ++bPause; }

void GuideManager::resume() {
    bPause = 0;
    guide();
}

void GuideManager::guide() {
    if (!bGuide || !IS_OPEN || bPause > 0) return;
    // The guide never opens before its steps exist, so there is nothing to show yet.
}

bool GuideManager::isNoviceGuide() const {
    auto overlay = GUIDE_LAYER.lock();
    return IS_OPEN && bGuide && overlay && overlay->isRunning();
}
