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
#include "manager/ScreenClass.h"
#include "manager/UIManager.h"
#include "tools/ScreenKit.h"
#include "ui/home/HomeLayer.h"

std::shared_ptr<ComMainScene> ComMainScene::create(const ScreenContext& context) {
    auto scene = std::make_shared<ComMainScene>();
    scene->context_ = context;
    scene->init();
    return scene;
}

bool ComMainScene::init() {
    setName("ComMainScene");
    addChild(KillMessageDialog::create(), kGuardZ);
    addChild(HomeLayer::create(), 2, COM_TAG.UI_TAG);

    GameData& data = *context_.data;
    if (data.GUAJI_MSG) {
        PendingIdleResult pending = std::move(*data.GUAJI_MSG);
        data.GUAJI_MSG.reset();
        if (auto panel = findScreenClass("src.combatFinish.OnHookFinishLayer")) {
            if (auto node = panel->create(context_, {pending.bMapId, pending.mapId, pending.msg}))
                addChild(node, kIdleResultZ);
        }
    }
    guide();
    return true;
}

void ComMainScene::guide() {
    // A zero-delay call on the scene itself runs on its first running frame.
    scheduleOnce([context = context_](float) { startGuide(context); }, 0, "ComMainScene.guide");
}

void ComMainScene::startGuide(const ScreenContext& context) {
    if (!context.guide) return;
    GuideManager& guideManager = *context.guide;
    std::vector<const char*> reopen = guideManager.initGuideManager();
    if (auto ui = context.router.lock())
        for (const char* key : reopen) ui->openui(key);
    const GameData& data = *context.data;
    int64_t level = data.USER_MSG ? data.USER_MSG->mLevel : 0;
    // The scripted first battle belongs to a new leader only; a higher leader with no
    // step stored on this device must not fight it again at every login.
    if (guideManager.guiPlan == 1 && level == 1) {
        guideManager.pause();
        context.battle->combat_type = CombatType::GuideBattle;
        kit::open(context, "combat");
        return;
    }
    guideManager.guide();
}

void ComMainScene::onEnter() {
    engine::Scene::onEnter();
    if (auto music = Global::instance().MusicManager) music->playBackMusicByKey("home");
    context_.data->BMAIN_SCENE = true;
    // A screen left to open after a lost battle is followed only by a chapter panel that
    // lives under the battle; with none, it is dropped here so that a chapter panel
    // opened much later does not jump away.
    if (context_.battle->next_ui != 0) {
        auto calls = context_.events.lock();
        if (!calls || !calls->isRegister("small_map_updata")) context_.battle->next_ui = 0;
    }
}

void ComMainScene::onExit() {
    context_.data->BMAIN_SCENE = false;
    engine::Scene::onExit();
    // Queued while not running, so it waits for the scene to run again (after a pushed
    // battle is popped); a replaced scene is cleaned up with the call still waiting.
    scheduleOnce([guide = context_.guide](float) {
        if (guide) guide->resume();
    }, 0, "ComMainScene.resume");
}

void registerComMainScene() {
    registerScreenClass("src.menu.ComMainScene", createScreen<ComMainScene>);
}
