#include "guide/GuideManager.h"

#include <algorithm>

#include "Global.h"
#include "commonData/GameData.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "guide/GuideLayers.h"
#include "manager/LocalDataManager.h"
#include "commonData/ComTag.h"
#include "net/WaitDialog.h"

namespace {
// Over the screens, panels and popups; under the wait cover and the disconnect dialog.
constexpr int kOverlayZ = 100;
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
            g.GUIDE_INFO = nullptr;
            if (auto overlay = g.GUIDE_LAYER.lock()) overlay->removeFromParent();
            g.GUIDE_LAYER.reset();
        });
        return m;
    }();
    return manager;
}

std::string GuideManager::progressKey() {
    return LocalDataManager::guideProgressKey(gameData.USER_MSG ? gameData.USER_MSG->mRoleName : std::string());
}

std::vector<const char*> GuideManager::initGuideManager() {
    auto settings = Global::instance().LocalDataManager;
    guiPlan = settings ? settings->getIntegerForKey(progressKey(), 1) : 1;
    if (!gameData.USER_MSG || gameData.USER_MSG->mLevel > 1) return {};

    IS_OPEN = true;
    bGuide = true;
    GUIDE_INFO = &GuideInfo();
    if (guiPlan != 1 && guiPlan >= 1 && size_t(guiPlan) <= GUIDE_INFO->size()) return screensToReopen();
    return {};
}

std::vector<const char*> GuideManager::screensToReopen() {
    switch ((*GUIDE_INFO)[size_t(guiPlan - 1)].winId) {
    case WinID::ZHENRONG: return {"combatArray"};
    case WinID::BUZHEN: return {"combatArray", "buZhen"};
    case WinID::AFFIRM_BOX:
        // A confirm box cannot be reopened by itself: the step before it, on the formation
        // editor, opens it again. Not stored, so quitting here resumes here.
        --guiPlan;
        return {"combatArray", "buZhen"};
    default: return {};
    }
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

std::shared_ptr<engine::Node> GuideManager::shownLayer() const {
    auto overlay = GUIDE_LAYER.lock();
    // An overlay taken off its scene from outside (the scene replaced or cleaned up) is
    // no longer shown, whatever still holds it.
    return overlay && overlay->getParent() ? overlay : nullptr;
}

void GuideManager::guide() {
    if (!bGuide || !IS_OPEN || bPause > 0 || !GUIDE_INFO) return;
    if (guiPlan < 1 || size_t(guiPlan) > GUIDE_INFO->size()) {
        bGuide = false;
        GUIDE_INFO = nullptr;
        guiPlan = 1;
        return;
    }
    if (shownLayer()) return;
    const GuideStep& step = (*GUIDE_INFO)[size_t(guiPlan - 1)];
    if (WinINN.empty() || WinINN.back() != step.winId) return;
    // A scene on its way out (a battle popping its window as it leaves) carries nothing.
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (!scene || !scene->isRunning()) return;

    const int planned = guiPlan;
    engine::NodePtr overlay;
    if (step._type == GuideType::CLICK) overlay = ClickGuideLayer::create(step);
    else if (step._type == GuideType::DIALOGUE) overlay = HintGuideLayer::create(step);
    if (!overlay) return;
    // An overlay whose building finished its own step (a dialogue without lines) is not
    // shown; the guide has already gone on to the next step from inside that building.
    if (guiPlan != planned) return;
    GUIDE_LAYER = overlay;
    scene->addChild(overlay, kOverlayZ);
}

void GuideManager::guideFinish() {
    ++guiPlan;
    if (auto settings = Global::instance().LocalDataManager) settings->setIntegerForKey(progressKey(), guiPlan);
    if (auto overlay = GUIDE_LAYER.lock()) overlay->removeFromParent();
    GUIDE_LAYER.reset();
    guide();
}

bool GuideManager::isNoviceGuide() const {
    auto overlay = GUIDE_LAYER.lock();
    return IS_OPEN && bGuide && overlay && overlay->isRunning();
}

bool GuideManager::overlaysYield() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    return scene && scene->getChildByTag(COM_TAG.DISCONNECT_TAG);
}

bool GuideManager::touchesCovered() { return wait_dialog_shown(); }

void registerGuideManager() {
    // The guide is one object for the whole process; the registry hands it out without
    // owning it.
    registerModule<GuideManager>("src.guide.GuideManager", [] {
        return std::shared_ptr<GuideManager>(std::shared_ptr<GuideManager>(), &GuideManager::instance());
    });
}
