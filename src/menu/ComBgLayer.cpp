#include "menu/ComBgLayer.h"

#include "Global.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "manager/ScreenClass.h"
#include "tools/UITool.h"

namespace {
const ScreenRegistrar registrar("src.menu.ComBgLayer", createScreen<ComBgLayer>);
}  // namespace

std::shared_ptr<ComBgLayer> ComBgLayer::create() {
    auto layer = std::make_shared<ComBgLayer>();
    layer->init();
    return layer;
}

bool ComBgLayer::init() {
    setName("ComBgLayer");
    int64_t heroId = gameData.USER_MSG ? gameData.USER_MSG->heroid : 0;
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
