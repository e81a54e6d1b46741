/*
 * Fills the victory panel from design data alone: the dungeon id comes from the context's battle
 * settings, and its row gives the amounts and the goods. No reward is passed in, so union_map_id
 * must still name the dungeon just fought when init runs.
 */
#include "combatFinish/UnionPveFinishLayer.h"

#include "combatFinish/FinishFrame.h"
#include "commonData/CombatData.h"
#include "commonData/Records.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

std::shared_ptr<UnionPveFinishLayer> UnionPveFinishLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<UnionPveFinishLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

void UnionPveFinishLayer::init() {
    finishframe::build(*this, true, 3);
    const int64_t dungeon = context_.battle->union_map_id;
    const UnionPveInfoRow* row = context_.tables->UnionPveInfo.find(dungeon);
    // Without a row the frame still gets its OK button before the early return, so the panel can
    // be closed. The log key holds the dungeon id, which keeps one dungeon's message from
    // silencing another's.
    if (!row) {
        engine::logOnce("finish-no-dungeon-" + std::to_string(dungeon),
                        "result panel: the guild dungeon has no design row");
        finishframe::addOkButton(*this, 290);
        return;
    }
    finishframe::addAmount(*this, "res/image/conmmon_jinbiicon.png", 1, row->GLOD, 300, 670);
    finishframe::addAmount(*this, "res/image/conmmon_weiwangicon.png", 1.5f, row->C_VALUE, 500, 670);
    kit::addLabel(shared_from_this(), texts::get("finish_item_drops"), finishframe::kHeading, finishframe::kHeadingX,
                  470);
    std::vector<float> xs = finishframe::rowPositions(std::min<size_t>(row->GOODS_ID.size(), 5));
    for (size_t i = 0; i < xs.size(); ++i) {
        const PropInfoRow* prop = context_.tables->PropInfo.find(row->GOODS_ID[i]);
        // The first goods id without a prop row ends the row of goods.
        if (!prop) break;
        ItemRecord item;
        item.mType = 2;
        item.mItemID = prop->ID;
        item.mColor = prop->COLOR;
        // GOODS_ID and GOODS_SUM are matched by index. With three ids and two counts, the third
        // prop (i = 2) gets the number 0.
        item.mItemNum = i < row->GOODS_SUM.size() ? row->GOODS_SUM[i] : 0;
        if (engine::NodePtr goods = UITool::createGoods(*context_.tables, item)) {
            goods->setPosition(xs[i], 400);
            goods->setName("drop");
            addChild(goods);
        }
    }
    finishframe::addOkButton(*this, 290);
}

void UnionPveFinishLayer::onEnter() {
    engine::Layer::onEnter();
    engine::log("UnionPveFinishLayer: enter");
}

void UnionPveFinishLayer::onExit() {
    engine::log("UnionPveFinishLayer: exit");
    engine::Layer::onExit();
}

void registerUnionPveFinishLayer() {
    registerScreenClass("src.combatFinish.UnionPveFinishLayer", createScreen<UnionPveFinishLayer>);
}
