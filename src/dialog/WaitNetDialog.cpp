/*
 * Prepares a hidden cover with its label and two one-shot timers, one to reveal it and one to
 * abandon the wait. Blocking touches does not depend on being visible: the listener comes with
 * onEnter and goes with onExit. Removing the cover from outside and giving up therefore release
 * touches by the same path.
 */
#include "dialog/WaitNetDialog.h"

#include "Global.h"
#include "commonData/AppData.h"
#include "dialog/DialogClass.h"
#include "dialog/KillMessageDialog.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "tools/Texts.h"
#include "tools/UITool.h"

std::shared_ptr<WaitNetDialog> WaitNetDialog::create() {
    auto cover = std::make_shared<WaitNetDialog>();
    cover->init();
    return cover;
}

bool WaitNetDialog::init() {
    float width = float(APP_DATA.APP_WIDTH), height = float(APP_DATA.APP_HEIGHT);
    setContentSize(engine::Size(width, height));
    addChild(engine::LayerColor::create(engine::Color4B(1, 1, 1, 0x88), width, height));
    auto text = UITool::createLabel(texts::get("wait_cover_text"), 20);
    text->setTextColor(engine::Color4B(255, 0, 0, 255));
    text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    text->setPosition(384, 568);
    addChild(text);

    setVisible(false);
    scheduleOnce([this](float) { setVisible(true); }, kShowAfter, "wait.show");
    // Both delays count from init, not from each other, so a cover left alone is visible for 10 -
    // 0.5 = 9.5 seconds.
    scheduleOnce([this](float) { giveUp(); }, kGiveUpAfter, "wait.giveUp");
    return true;
}

void WaitNetDialog::giveUp() {
    // The timer keeps this node alive while it runs, so removing it first is safe.
    removeFromParent();
    // Comes after the removal, so onExit has already dropped the listener when the event runs.
    Global::instance().applyEvent("OnDisconnect");
}

void WaitNetDialog::onEnter() {
    engine::Layer::onEnter();
    if (!listener_) listener_ = KillMessageDialog::swallowAllTouches(this);
}

void WaitNetDialog::onExit() {
    if (listener_) {
        engine::Director::instance().getTouchDispatcher().removeListener(listener_);
        listener_.reset();
    }
    engine::Layer::onExit();
}

void registerWaitNetDialog() {
    registerModule<DialogClass<WaitNetDialog>>("src.dialog.WaitNetDialog");
}
