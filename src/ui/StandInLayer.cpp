#include "ui/StandInLayer.h"

#include "Global.h"
#include "commonData/AppData.h"
#include "dialog/KillMessageDialog.h"
#include "engine/Director.h"
#include "tools/UITool.h"

std::shared_ptr<StandInLayer> StandInLayer::create(const std::string& screenName, Kind kind, const ScreenArgs& args) {
    auto layer = std::make_shared<StandInLayer>();
    layer->init(screenName, kind, args);
    return layer;
}

bool StandInLayer::init(const std::string& screenName, Kind kind, const ScreenArgs& args) {
    screenName_ = screenName;
    args_ = args;
    setName(screenName);
    float width = float(APP_DATA.APP_WIDTH), height = float(APP_DATA.APP_HEIGHT);
    setContentSize(engine::Size(width, height));
    if (kind == Kind::Closable) addChild(KillMessageDialog::create(0x88));
    else addChild(engine::LayerColor::create(engine::Color4B(24, 28, 40, 255), width, height));

    auto panel = UITool::create9Sprite("res/image/conmmon_dian9tanchukuang.png", 402, 226);
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setPosition(384, 568);
    addChild(panel);
    auto title = UITool::createLabel(screenName, 28);
    title->setTextColor(engine::Color4B(255, 255, 255, 255));
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    title->setPosition(384, 568);
    addChild(title);

    if (kind == Kind::MainSlot) return true;
    std::weak_ptr<StandInLayer> weak = std::static_pointer_cast<StandInLayer>(shared_from_this());
    auto close = UITool::createBut("res/image/conmmon_guanbianniu.png", "res/image/conmmon_guanbianniu.png", 0,
                                   [weak, kind](engine::Button&, engine::TouchPhase phase) {
                                       if (phase != engine::TouchPhase::Ended) return;
                                       if (kind == Kind::Scene) engine::Director::instance().popScene();
                                       else if (auto self = weak.lock()) self->removeFromParent();
                                   });
    close->setPosition(570, 670);
    addChild(close);
    return true;
}

void StandInLayer::registerIfAbsent(const std::string& modulePath, const std::string& screenName, Kind kind) {
    if (LuaManager::hasModule(modulePath)) return;
    registerScreenClass(modulePath, [screenName, kind](const ScreenArgs& args) -> engine::NodePtr {
        auto layer = create(screenName, kind, args);
        if (kind != Kind::Scene) return layer;
        auto scene = engine::Scene::create();
        scene->setName(screenName);
        scene->addChild(layer);
        return scene;
    });
}
