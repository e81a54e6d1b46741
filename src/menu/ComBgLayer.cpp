/*
 * Builds a layer holding one child, the leader's figure, and registers its factory under a module
 * path so the screen can be found by that path.
 */
#include "menu/ComBgLayer.h"

#include "commonData/GameData.h"
#include "engine/Log.h"
#include "manager/ScreenClass.h"
#include "tools/UITool.h"

std::shared_ptr<ComBgLayer> ComBgLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<ComBgLayer>();
    // Must precede init, which dereferences the context's data pointer.
    layer->context_ = context;
    layer->init();
    return layer;
}

bool ComBgLayer::init() {
    setName("ComBgLayer");
    const GameData& data = *context_.data;
    // Without a player record the figure is still requested, with hero id 0.
    int64_t heroId = data.USER_MSG ? data.USER_MSG->heroid : 0;
    auto figure = UITool::createRoleBackground(heroId);
    figure->setPosition(384, 568);
    addChild(figure);
    return true;
}

void ComBgLayer::onEnter() {
    engine::Layer::onEnter();
    engine::log("ComBgLayer enter");
}

void ComBgLayer::onExit() {
    engine::log("ComBgLayer exit");
    engine::Layer::onExit();
}

void registerComBgLayer() {
    // A lookup of this path finds the class only after this has run.
    registerScreenClass("src.menu.ComBgLayer", createScreen<ComBgLayer>);
}
