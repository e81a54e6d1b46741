/*
 * Builds the home screen from one table of buttons, so a button's place, tap target, level gate
 * and red dot all come from its row. create() stores the context before calling init(), which
 * reads the player data through it. Entering the scene registers "updataHome", and raising that
 * event runs init() again on the same object: the widgets are replaced, while the guide window and
 * the registration stay until onExit() withdraws both.
 */
#include "ui/home/HomeLayer.h"

#include "commonData/GameData.h"
#include "engine/Log.h"
#include "guide/GuideInfo.h"
#include "guide/GuideManager.h"
#include "manager/CallManger.h"
#include "manager/UIManager.h"
#include "menu/ComBgLayer.h"
#include "menu/ComHeadMenuLayer.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "dialog/DialogTool.h"
#include "tools/Texts.h"

namespace {

struct HomeButton {
    const char* name;
    const char* image;
    engine::Vec2 (*place)(int index);
    int index;
    const char* key;     // the key opened, none for the buttons that only click
    const char* refusal; // the text key of the hint below the gate level, none for ungated
    int redDot;          // RedDotSlot, 0 for none
};

// The places are 100 apart: place 1 lands at x = 384 - 250 = 134 and place 6 at 384 + 250 = 634.
engine::Vec2 bottomRow(int place) { return kit::fitBottom(HomeLayer::bottomRowX(place), HomeLayer::kBottomRowY); }
// Places count downwards from 1: place 1 sits at y 900, place 3 at y 700.
engine::Vec2 leftColumn(int place) { return kit::fitTop(100, 1000.0f - 100.0f * float(place)); }
engine::Vec2 rightColumn(int place) { return kit::fitTop(668, 1000.0f - 100.0f * float(place)); }

const HomeButton kButtons[] = {
    {"activity", "res/image/home_huodonganniu.png", bottomRow, 1, nullptr, nullptr, 0},
    {"guild", "res/image/home_juntuananniu.png", bottomRow, 2, "juntuan", "home_guild_gate", 0},
    {"arena", "res/image/home_jingjichanganniu.png", bottomRow, 3, "pvp_ui", "home_arena_gate", 0},
    {"challenge", "res/image/home_tiaozhananniu.png", bottomRow, 4, "dekaron", nullptr, 0},
    {"smelt", "res/image/home_rongliananniu.png", bottomRow, 5, "smelt", nullptr, 0},
    {"rank", "res/image/home_paihangbanganniu.png", bottomRow, 6, "rank", nullptr, 0},
    {"task", "res/image/home_renwuanniu.png", leftColumn, 1, "task", nullptr, 7},
    {"signIn", "res/image/home_libaoanniu.png", leftColumn, 2, "signIn", nullptr, 10},
    {"mail", "res/image/home_youjiananniu.png", leftColumn, 3, "mail", nullptr, 11},
    {"topUp", "res/image/home_chongzhianniu.png", rightColumn, 1, nullptr, nullptr, 0},
    {"control", "res/image/home_xitonganniu.png", rightColumn, 2, "control", nullptr, 0},
};

}  // namespace

std::shared_ptr<HomeLayer> HomeLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<HomeLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

bool HomeLayer::init() {
    setName("HomeLayer");
    // A refresh starts from nothing: the old top bar leaves (and unregisters its events)
    // before the new one arrives and registers them again.
    removeAllChildren();
    addChild(ComBgLayer::create(context_));
    // shared_from_this() needs a shared owner, so init() can only run on a layer that create() has
    // already put in a shared_ptr.
    UITool::addComMenu(shared_from_this(), 1, &context_);
    addChild(ComHeadMenuLayer::create(context_));

    for (const HomeButton& b : kButtons) {
        const char* key = b.key;
        const char* refusal = b.refusal;
        // The handler copies the context and the two pointers, which point at string literals, so
        // it depends neither on the loop's `b` nor on this layer.
        auto button = kit::imageButton(b.image, b.name, [context = context_, key, refusal] {
            if (!key) return;
            if (refusal) openGated(context, key, refusal);
            else kit::open(context, key);
        });
        button->setPosition(b.place(b.index));
        addChild(button);
        // The flag is read once, here. A later change to it shows only when "updataHome" builds
        // the screen again.
        if (b.redDot != 0) UITool::AddredPoint(button, context_.data->NEW_HONGDIAN.get(b.redDot));
    }
    return true;
}

engine::ButtonPtr HomeLayer::button(const std::string& name) const {
    for (const auto& child : getChildren()) {
        if (child->getName() == name) return std::dynamic_pointer_cast<engine::Button>(child);
    }
    return nullptr;
}

void HomeLayer::openGated(const ScreenContext& context, const char* key, const char* refusal) {
    // Without a player record the level counts as 1, so the gate stays shut. Level 19 gets the
    // hint, level 20 opens the screen.
    int64_t level = context.data->USER_MSG ? context.data->USER_MSG->mLevel : 1;
    if (level < kGateLevel) {
        DialogTool::hintByStr(texts::get(refusal));
        return;
    }
    kit::open(context, key);
}

void HomeLayer::onEnter() {
    engine::Layer::onEnter();
    if (context_.guide) context_.guide->pushWin(WinID::MainCity);
    if (auto calls = context_.events.lock()) {
        // The handler holds the layer weakly, so the registration does not keep a removed screen
        // alive, and a call after its end does nothing.
        auto weak = weakSelf<HomeLayer>();
        calls->registerFn("updataHome", std::weak_ptr<void>(weak.lock()), [weak](const CallManger::Args&) {
            if (auto self = weak.lock()) self->init();
        });
    }
}

void HomeLayer::onExit() {
    if (context_.guide) context_.guide->popWin(WinID::MainCity);
    if (auto calls = context_.events.lock()) calls->unRegisterFn("updataHome");
    engine::Layer::onExit();
}

void registerHomeLayer() {
    registerScreenClass("src.ui.home.HomeLayer", createScreen<HomeLayer>);
}
