/*
 * Builds a simple titled panel for a route and registers the factory that makes it.
 * registerIfAbsent turns the route's attach mode into a kind, and the factory passes that kind
 * through create to init. There the kind alone decides whether the panel gets an opaque backdrop,
 * what its close action does and whether it carries the bottom menu.
 */
#include "ui/StandInLayer.h"

#include "Global.h"
#include "commonData/AppData.h"
#include "engine/Director.h"
#include "menu/ComMenuLayer.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"

std::shared_ptr<StandInLayer> StandInLayer::create(const std::string& screenName, Kind kind, const ScreenArgs& args,
                                                   std::optional<int> menuTab) {
    // The layer must already be owned by a shared pointer when init runs, because init uses
    // shared_from_this and weakSelf.
    auto layer = std::make_shared<StandInLayer>();
    layer->init(screenName, kind, args, menuTab);
    return layer;
}

bool StandInLayer::init(const std::string& screenName, Kind kind, const ScreenArgs& args, std::optional<int> menuTab) {
    screenName_ = screenName;
    args_ = args;
    setName(screenName);
    float width = float(APP_DATA.APP_WIDTH), height = float(APP_DATA.APP_HEIGHT);
    setContentSize(engine::Size(width, height));
    // A stand-in in the main slot or a scene of its own covers what is behind it wholly.
    if (kind != Kind::Closable) addChild(engine::LayerColor::create(engine::Color4B(24, 28, 40, 255), width, height));
    std::function<void()> close;
    if (kind == Kind::Scene) close = [] { engine::Director::instance().popScene(); };
    else if (kind == Kind::Closable) close = kit::removeWhenAlive(weakSelf<StandInLayer>());
    kit::addWindow(shared_from_this(), {.width = 402, .height = 226, .guard = kind == Kind::Closable,
                                        .onClose = close, .closeInset = {15, 11}, .closeZ = 0});
    auto title = UITool::createLabel(screenName, 28);
    title->setTextColor(engine::Color4B(255, 255, 255, 255));
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    title->setPosition(384, 568);
    addChild(title);

    if (kind == Kind::MainSlot) UITool::addComMenu(shared_from_this(), menuTab);
    return true;
}

void StandInLayer::registerIfAbsent(const UIManager::Route& route) {
    if (LuaManager::hasModule(route.modulePath)) return;
    Kind kind = route.attach == UIManager::Attach::MainSlot      ? Kind::MainSlot
                : route.attach == UIManager::Attach::PushedScene ? Kind::Scene
                                                                 : Kind::Closable;
    std::optional<int> tab = kind == Kind::MainSlot ? ComMenuLayer::tabOfKey(route.key) : std::nullopt;
    std::string screenName = route.screen;
    // The lambda captures copies of the name, kind and tab, not the route reference, because it
    // runs after this call has returned.
    registerScreenClass(route.modulePath, [screenName, kind, tab](const ScreenArgs& args) -> engine::NodePtr {
        auto layer = create(screenName, kind, args, tab);
        if (kind != Kind::Scene) return layer;
        auto scene = engine::Scene::create();
        scene->setName(screenName);
        scene->addChild(layer);
        return scene;
    });
}
