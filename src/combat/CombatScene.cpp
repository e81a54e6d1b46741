#include "combat/CombatScene.h"

#include "combat/CombatLayer.h"
#include "guide/GuideInfo.h"
#include "guide/GuideManager.h"
#include "manager/ScreenClass.h"

std::shared_ptr<CombatScene> CombatScene::create(const ScreenContext& context) {
    auto scene = std::make_shared<CombatScene>();
    scene->context_ = context;
    scene->init();
    return scene;
}

void CombatScene::init() {
    layer_ = CombatLayer::create(context_);
    addChild(layer_, 1, CombatLayer::kTag);
}

void CombatScene::onEnter() {
    engine::Scene::onEnter();
    if (context_.guide) context_.guide->pushWin(WinID::COMBAT);
}

void CombatScene::onExit() {
    engine::Scene::onExit();
    if (context_.guide) {
        context_.guide->popWin(WinID::COMBAT);
        context_.guide->pause();
    }
}

void registerCombatScene() {
    // Registered straight with the module cache (the router finds screen classes there), so
    // the battle scene answers to its path however the router itself is linked.
    registerScreenClass("src.combat.CombatScene", createScreen<CombatScene>);
}
