/*
 * Draws the panel for a won battle from one reward record. create() stores the context first,
 * since init() needs its tables for the level-ups and the drop. init() then works downward: the
 * shared reward top, at most one dropped item, the OK button, and last the report of a won Pve
 * stage to the Java side. The record is only read during init() and is not kept.
 */
#include "combatFinish/PveFinishLayer.h"

#include "combatFinish/FinishFrame.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/GameData.h"
#include "commonData/Records.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "manager/ScreenClass.h"
#include "native/kz.h"
#include "tools/ScreenKit.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

std::shared_ptr<PveFinishLayer> PveFinishLayer::create(const engine::Value& reward, const ScreenContext& context) {
    auto layer = std::make_shared<PveFinishLayer>();
    layer->context_ = context;
    layer->init(reward);
    return layer;
}

void PveFinishLayer::init(const engine::Value& reward) {
    finishframe::buildRewardTop(*this, context_, reward);
    // An id naming no equipment row (0 among them) means nothing dropped.
    auto equip = reward["equip"].toInt();
    // The id is looked up only if the field held a number, and heading and icon both depend on the
    // row, so a win without a drop shows neither.
    if (const EquipInfoRow* row = equip ? context_.tables->EquipInfo.find(*equip) : nullptr) {
        kit::addLabel(shared_from_this(), texts::get("finish_equip_drops"), finishframe::kHeading, finishframe::kHeadingX,
                      470);
        // A temporary record stands in for an owned item, carrying just the fields set here from
        // the equipment row.
        ItemRecord item;
        item.mType = 1;
        item.mItemID = row->ID;
        item.mColor = row->COLOR;
        // If no node comes back, the heading stays without an icon under it.
        if (engine::NodePtr goods = UITool::createGoods(*context_.tables, item)) {
            goods->setPosition(384, 400);
            goods->setName("drop");
            addChild(goods);
        }
    }
    finishframe::addOkButton(*this, 290);
    const CombatData& battle = *context_.battle;
    // A win with bMap_id 3 and map_id 7 sends "3_7"; other battle types send nothing.
    if (battle.combat_type == CombatType::Pve)
        kz::ExTool::getInstance()->callJava(context_.data->AUTH_CLASS_PATH, "bFinishLevel",
                                            std::to_string(battle.bMap_id) + "_" + std::to_string(battle.map_id));
}

void PveFinishLayer::onEnter() {
    engine::Layer::onEnter();
    engine::log("PveFinishLayer: enter");
}

void PveFinishLayer::onExit() {
    engine::log("PveFinishLayer: exit");
    engine::Layer::onExit();
}

void registerPveFinishLayer() {
    registerScreenClass("src.combatFinish.PveFinishLayer", [](const ScreenContext& context,
                                                              const ScreenArgs& args) -> engine::NodePtr {
        // An absent argument is replaced by a default Value, so the panel is created either way.
        return PveFinishLayer::create(argValue(args, 0).value_or(engine::Value()), context);
    });
}
