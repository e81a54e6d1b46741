/*
 * Builds the shared reward top from the reply, then a row of dropped props under a heading, and
 * the button last. The reply gives only prop ids and counts; the design table supplies each
 * colour. init needs the layer already owned by a shared pointer, because it calls
 * shared_from_this.
 */
#include "combatFinish/SpPveFinishLayer.h"

#include "combatFinish/FinishFrame.h"
#include "commonData/Records.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

std::shared_ptr<SpPveFinishLayer> SpPveFinishLayer::create(const engine::Value& reward, const ScreenContext& context) {
    auto layer = std::make_shared<SpPveFinishLayer>();
    // init reads the tables through context_, so it is stored first.
    layer->context_ = context;
    layer->init(reward);
    return layer;
}

void SpPveFinishLayer::init(const engine::Value& reward) {
    finishframe::buildRewardTop(*this, context_, reward);
    kit::addLabel(shared_from_this(), texts::get("finish_item_drops"), finishframe::kHeading, finishframe::kHeadingX,
                  470);
    const engine::Value::List& drops = reward["equip"].asList();
    // At most five drops are shown: with seven entries, positions for five are asked for and the
    // last two are left out.
    std::vector<float> xs = finishframe::rowPositions(std::min<size_t>(drops.size(), 5));
    for (size_t i = 0; i < xs.size(); ++i) {
        // An id that does not read as a number is treated like a missing row and ends the loop
        // too.
        auto propId = drops[i][2].toInt();
        const PropInfoRow* row = propId ? context_.tables->PropInfo.find(*propId) : nullptr;
        // The row of drops ends at the first prop the table lacks.
        if (!row) break;
        ItemRecord item;
        item.mType = 2;
        item.mItemID = row->ID;
        item.mColor = row->COLOR;
        item.mItemNum = drops[i][3].toInt().value_or(0);
        // A null node leaves a gap at this position and the loop goes on.
        if (engine::NodePtr goods = UITool::createGoods(*context_.tables, item)) {
            goods->setPosition(xs[i], 400);
            goods->setName("drop");
            addChild(goods);
        }
    }
    finishframe::addOkButton(*this, 290);
}

void SpPveFinishLayer::onEnter() {
    engine::Layer::onEnter();
    engine::log("SpPveFinishLayer: enter");
}

void SpPveFinishLayer::onExit() {
    engine::log("SpPveFinishLayer: exit");
    engine::Layer::onExit();
}

void registerSpPveFinishLayer() {
    registerScreenClass("src.combatFinish.SpPveFinishLayer", [](const ScreenContext& context,
                                                                const ScreenArgs& args) -> engine::NodePtr {
        return SpPveFinishLayer::create(argValue(args, 0).value_or(engine::Value()), context);
    });
}
