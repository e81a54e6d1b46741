/*
 * Draws the defeat panel and wires its four buttons, which all end in
 * finishframe::popBattleScene(). create() stores the context before it calls init(), because
 * init() hands that context to the shortcuts and reads the finished battle from it. A shortcut
 * also leaves a screen number in the shared battle data and raises an event before the pop, while
 * OK only pops. After the buttons are in place, init() reports a lost Pve stage to the Java side.
 */
#include "combatFinish/FailedLayer.h"

#include "combatFinish/FinishFrame.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/GameData.h"
#include "manager/ScreenClass.h"
#include "native/kz.h"
#include "tools/ScreenKit.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

namespace {
// A shortcut: remember the screen to open, let the chapter panel hear it, leave the battle.
std::function<void()> shortcut(const ScreenContext& context, int returnScreen) {
    // Both values are captured by copy, since the click comes after shortcut() has returned and
    // its reference parameter may be gone.
    return [context, returnScreen] {
        // next_ui is written before the event goes out, so a listener that reads it while handling
        // the event finds the new screen.
        context.battle->next_ui = returnScreen;
        context.applyEvent("small_map_updata", {});
        finishframe::popBattleScene();
    };
}
}  // namespace

std::shared_ptr<FailedLayer> FailedLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<FailedLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

void FailedLayer::init() {
    using namespace engine;
    // With 0 full stars the test i < fullStars fails for each slot, so the three stars are all
    // drawn empty.
    finishframe::build(*this, false, 0);
    auto band = UITool::create9Sprite("res/image/conmmon_dian9bantoudiban.png", 540, 106);
    band->setAnchorPoint(Vec2(0.5f, 0.5f));
    band->setPosition(384, 570);
    addChild(band);
    auto advice = UITool::createLabel(texts::get("finish_failed_advice"), 30);
    advice->setAnchorPoint(Vec2(0.5f, 0.5f));
    advice->setPosition(384, 570);
    addChild(advice);
    struct Shortcut {
        const char* image;
        float x;
        int screen;
        const char* name;
    };
    const Shortcut shortcuts[] = {
        {"res/image/conmmon_zhenronganniu.png", 214, ReturnScreen::LineUp, "lineup"},
        {"res/image/conmmon_jinenganniu.png", 384, ReturnScreen::Skills, "skills"},
        {"res/image/conmmon_shangchenganniu.png", 554, ReturnScreen::Store, "store"},
    };
    // The buttons stand 170 apart around the middle at 384. Each closure copies its screen number,
    // so nothing points into this local table once init() returns.
    for (const Shortcut& s : shortcuts) {
        auto button = kit::imageButton(s.image, s.name, shortcut(context_, s.screen));
        button->setPosition(s.x, 430);
        addChild(button, finishframe::kButtonZ);
    }
    finishframe::addOkButton(*this, 310);
    const CombatData& battle = *context_.battle;
    // Other kinds of battle report nothing. The ids are joined by an underscore: bMap_id 3 and
    // map_id 7 give "3_7". The call sits in init(), so it goes out once for each panel built, not
    // each time one is entered.
    if (battle.combat_type == CombatType::Pve)
        kz::ExTool::getInstance()->callJava(context_.data->AUTH_CLASS_PATH, "bFailLevel",
                                            std::to_string(battle.bMap_id) + "_" + std::to_string(battle.map_id));
}

void FailedLayer::onEnter() {
    engine::Layer::onEnter();
    engine::log("FailedLayer: enter");
}

void FailedLayer::onExit() {
    engine::log("FailedLayer: exit");
    engine::Layer::onExit();
}

void registerFailedLayer() {
    registerScreenClass("src.combatFinish.FailedLayer", createScreen<FailedLayer>);
}
