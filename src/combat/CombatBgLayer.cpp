/*
 * Draws the battle's background picture once when the layer is made and again on each
 * "updataCombatBackGround" event. `onEnter` and `onExit` register and drop that event's handler,
 * so it is answered only in between.
 */
#include "combat/CombatBgLayer.h"

#include "Global.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "tools/GameTool.h"

std::shared_ptr<CombatBgLayer> CombatBgLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<CombatBgLayer>();
    // Set before `init`, which already looks up the map record through the context.
    layer->context_ = context;
    layer->init();
    return layer;
}

void CombatBgLayer::init() { drawBackground(); }

void CombatBgLayer::drawBackground() {
    removeAllChildren();
    GameTool::CombatMapInfo map = GameTool::shared().getCombatMapInfo(GameTool::sourcesOf(context_));
    auto backdrop = engine::Sprite::create("res/image/map/" + Global::instance().getImg(map.MAP_ID));
    backdrop->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    backdrop->setPosition(384, 568);
    addChild(backdrop, 0, 0);
}

void CombatBgLayer::eff(double) {}

void CombatBgLayer::onEnter() {
    engine::Layer::onEnter();
    if (auto calls = context_.events.lock()) {
        // The handler holds the layer weakly, so a registration doesn't keep it alive.
        auto weak = weakSelf<CombatBgLayer>();
        calls->registerFn("updataCombatBackGround", std::weak_ptr<void>(weak), [weak](const CallManger::Args&) {
            if (auto self = weak.lock()) self->drawBackground();
        });
    }
}

void CombatBgLayer::onExit() {
    if (auto calls = context_.events.lock()) calls->unRegisterFn("updataCombatBackGround");
    engine::Layer::onExit();
}
