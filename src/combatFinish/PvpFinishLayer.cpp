/*
 * Puts the three award amounts of an arena win in one row on the shared finish frame, then adds
 * the button. The registered factory takes the award from the first screen argument and goes
 * through create, which runs init once the layer is held by a shared pointer.
 */
#include "combatFinish/PvpFinishLayer.h"

#include "Global.h"
#include "combatFinish/FinishFrame.h"
#include "commonData/ArenaRecords.h"
#include "manager/ScreenClass.h"

std::shared_ptr<PvpFinishLayer> PvpFinishLayer::create(const engine::Value& award) {
    auto layer = std::make_shared<PvpFinishLayer>();
    layer->init(award);
    return layer;
}

void PvpFinishLayer::init(const engine::Value& award) {
    finishframe::build(*this, true, 3);
    // The member pointer picks the wire key, so the lookup follows the field list of WinAward.
    auto amount = [&](arena::WinAward::Amount a) { return finishframe::amountOf(award, records::name(a)); };
    finishframe::addAmount(*this, "res/image/conmmon_weiwangicon.png", 1, amount(arena::WinAward::kSw), 244, 670);
    finishframe::addAmount(*this, "res/image/conmmon_zuanshiicon.png", 1, amount(arena::WinAward::kZs), 384, 670);
    finishframe::addAmount(*this, "res/image/conmmon_jinbiicon.png", 1, amount(arena::WinAward::kJb), 524, 670);
    finishframe::addOkButton(*this, 290);
}

void PvpFinishLayer::onEnter() {
    engine::Layer::onEnter();
    engine::log("PvpFinishLayer: enter");
}

void PvpFinishLayer::onExit() {
    engine::log("PvpFinishLayer: exit");
    engine::Layer::onExit();
}

void registerPvpFinishLayer() {
    registerScreenClass("src.combatFinish.PvpFinishLayer", [](const ScreenArgs& args) -> engine::NodePtr {
        // With no argument the panel is built from an empty Value.
        return PvpFinishLayer::create(argValue(args, 0).value_or(engine::Value()));
    });
}
