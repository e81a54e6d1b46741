#include "menu/ComMainScene.h"

#include "Global.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/ComTag.h"
#include "commonData/GameData.h"
#include "dialog/KillMessageDialog.h"
#include "engine/Log.h"
#include "guide/GuideManager.h"
#include "manager/CallManger.h"
#include "manager/MusicManager.h"
#include "manager/UIManager.h"
#include "ui/home/HomeLayer.h"

namespace {

const ScreenRegistrar registrar("src.menu.ComMainScene", createScreen<ComMainScene>);

}  // namespace

std::shared_ptr<ComMainScene> ComMainScene::create() {
    auto scene = std::make_shared<ComMainScene>();
    scene->init();
    return scene;
}

bool ComMainScene::init() {
    setName("ComMainScene");
    addChild(KillMessageDialog::create(), kGuardZ);
    addChild(HomeLayer::create(), 2, COM_TAG.UI_TAG);

    if (gameData.GUAJI_MSG) {
        PendingIdleResult pending = std::move(*gameData.GUAJI_MSG);
        gameData.GUAJI_MSG.reset();
        if (auto panel = UIManager::screenClass("src.combatFinish.OnHookFinishLayer")) {
            if (auto node = panel->create({pending.bMapId, pending.mapId, pending.msg})) addChild(node, kIdleResultZ);
        }
    }
    guide();
    return true;
}

void ComMainScene::guide() {
    // A zero-delay call on the scene itself runs on its first running frame.
    scheduleOnce([](float) { startGuide(); }, 0, "ComMainScene.guide");
}

void ComMainScene::startGuide() {
    GuideManager& guideManager = GuideManager::instance();
    std::vector<const char*> reopen = guideManager.initGuideManager();
    if (auto ui = Global::instance().UIManager)
        for (const char* key : reopen) ui->openui(key);
    int64_t level = gameData.USER_MSG ? gameData.USER_MSG->mLevel : 0;
    // The scripted first battle belongs to a new leader only; a higher leader with no
    // step stored on this device must not fight it again at every login.
    if (guideManager.guiPlan == 1 && level == 1) {
        guideManager.pause();
        COMBAT_DATA.combat_type = CombatType::GuideBattle;
        if (auto ui = Global::instance().UIManager) ui->openui("combat");
        return;
    }
    guideManager.guide();
}

void ComMainScene::onEnter() {
    engine::Scene::onEnter();
    if (auto music = Global::instance().MusicManager) music->playBackMusicByKey("home");
    gameData.BMAIN_SCENE = true;
    // A screen left to open after a lost battle is followed only by a chapter panel that
    // lives under the battle; with none, it is dropped here so that a chapter panel
    // opened much later does not jump away.
    if (COMBAT_DATA.next_ui != 0) {
        auto calls = Global::instance().CallManger;
        if (!calls || !calls->isRegister("small_map_updata")) COMBAT_DATA.next_ui = 0;
    }
}

void ComMainScene::onExit() {
    gameData.BMAIN_SCENE = false;
    engine::Scene::onExit();
    // Queued while not running, so it waits for the scene to run again (after a pushed
    // battle is popped); a replaced scene is cleaned up with the call still waiting.
    scheduleOnce([](float) { GuideManager::instance().resume(); }, 0, "ComMainScene.resume");
}
