/*
 * Builds a row of image buttons from one table, whose order fixes both the tab numbers, counted
 * from 1, and the places on screen. The context must be stored before init runs, because init
 * reads the red-dot flags from it and hands each button a copy. A press first removes the owner,
 * if one is set and still alive, and then opens the tab's key.
 */
#include "menu/ComMenuLayer.h"

#include "commonData/GameData.h"
#include "engine/Log.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"

namespace {

struct Tab {
    const char* image;
    const char* key;
    int redDot;  // RedDotSlot, 0 for none
};

constexpr Tab kTabTable[ComMenuLayer::kTabs] = {
    {"res/image/conmmon_zhuyeanniu.png", "home", 0},
    {"res/image/conmmon_zhandouanniu.png", "map_big", 0},
    {"res/image/conmmon_zhenronganniu.png", "combatArray", 1},
    {"res/image/conmmon_beibaoanniu.png", "pack", 4},
    {"res/image/conmmon_jinenganniu.png", "skill", 5},
    {"res/image/conmmon_shangchenganniu.png", "store", 6},
};

}  // namespace

std::shared_ptr<ComMenuLayer> ComMenuLayer::create(std::optional<int> tab, const ScreenContext& context) {
    auto layer = std::make_shared<ComMenuLayer>();
    layer->context_ = context;
    layer->init(tab);
    return layer;
}

bool ComMenuLayer::init(std::optional<int> tab) {
    setName("ComMenuLayer");
    // A number outside 1 to 6 counts as no tab, so the lookup of the current button below stays
    // within buttons_.
    if (tab && (*tab < 1 || *tab > kTabs)) tab.reset();
    tab_ = tab;

    auto strip = UITool::create9Sprite("res/image/conmmon_tonglandiban.png", 768, 90);
    strip->setPosition(kit::fitBottom(384, 45));
    addChild(strip);

    for (int i = 1; i <= kTabs; ++i) {
        const Tab& t = kTabTable[i - 1];
        // The menu owns its buttons, so a strong capture here would keep menu and button alive
        // through each other.
        auto weak = weakSelf<ComMenuLayer>();
        // The context is captured by value because removing the owner may destroy this menu before
        // openTab runs.
        auto button = kit::imageButton(t.image, t.key, [weak, i, context = context_] {
            if (auto menu = weak.lock())
                if (auto owner = menu->owner_.lock()) owner->removeFromParent();
            openTab(context, i);
        });
        // Tab 1 lands at x = 384 - 5 * 53 = 119, tab 6 at 649.
        button->setPosition(kit::fitBottom(tabX(i), kTabY));
        addChild(button);
        if (t.redDot != 0) UITool::AddredPoint(button, context_.data->NEW_HONGDIAN.get(t.redDot));
        buttons_[size_t(i - 1)] = button;
    }

    if (tab_) {
        const engine::ButtonPtr& current = buttons_[size_t(*tab_ - 1)];
        current->setHighlighted(true);
        current->setTouchEnabled(false);
    }
    return true;
}

std::optional<int> ComMenuLayer::tabOfKey(std::string_view key) {
    for (int i = 1; i <= kTabs; ++i)
        if (key == kTabTable[i - 1].key) return i;
    return std::nullopt;
}

engine::ButtonPtr ComMenuLayer::tabButton(int tab) const {
    if (tab < 1 || tab > kTabs) return nullptr;
    return buttons_[size_t(tab - 1)];
}

void ComMenuLayer::openTab(const ScreenContext& context, int tab) {
    // The table is read unchecked, so tab must be 1 to 6; the buttons pass their own loop index.
    const Tab& t = kTabTable[tab - 1];
    kit::open(context, t.key);
    // Cleared only after the key has built the next screen, whose menu still shows the
    // dot on its own (pressed) tab; the menu after that shows none.
    if (t.redDot != 0) context.data->NEW_HONGDIAN.set(t.redDot, 0);
}

void ComMenuLayer::onEnter() {
    engine::Layer::onEnter();
    engine::log("ComMenuLayer enter");
}

void ComMenuLayer::onExit() {
    engine::log("ComMenuLayer exit");
    engine::Layer::onExit();
}

void registerComMenuLayer() {
    registerScreenClass("src.menu.ComMenuLayer", [](const ScreenContext& context,
                                                     const ScreenArgs& args) -> engine::NodePtr {
        std::optional<int> tab;
        // Without a usable first argument the menu is built with no tab pressed.
        if (auto n = argInt(args, 0)) tab = int(*n);
        return ComMenuLayer::create(tab, context);
    });
}
