/*
 * Puts a dark shade and a touch listener on one layer, and ties the listener to the layer's time
 * on the scene. Entering registers it with the dispatcher and leaving removes it, so a guard that
 * was created but not yet added blocks nothing. The registering helper is static and takes the
 * owner node, so another layer can use it, but that layer must keep the returned handle and remove
 * it itself.
 */
#include "dialog/KillMessageDialog.h"

#include "Global.h"
#include "commonData/AppData.h"
#include "dialog/DialogClass.h"
#include "engine/Director.h"

std::shared_ptr<KillMessageDialog> KillMessageDialog::create(uint8_t alpha) {
    auto layer = std::make_shared<KillMessageDialog>();
    layer->init(alpha);
    return layer;
}

bool KillMessageDialog::init(uint8_t alpha) {
    setContentSize(engine::Size(float(APP_DATA.APP_WIDTH), float(APP_DATA.APP_HEIGHT)));
    auto shade = engine::LayerColor::create(engine::Color4B(1, 1, 1, alpha), float(APP_DATA.APP_WIDTH),
                                            float(APP_DATA.APP_HEIGHT));
    addChild(shade, 0, kShadeTag);
    return true;
}

engine::TouchListenerPtr KillMessageDialog::swallowAllTouches(engine::Node* owner) {
    auto listener = std::make_shared<engine::TouchListener>();
    listener->onBegan = [](engine::Touch&) { return engine::TouchBegan::claimAndSwallow(); };
    listener->onMoved = [](engine::Touch&) { return false; };
    listener->onEnded = [](engine::Touch&) { return false; };
    return engine::Director::instance().getTouchDispatcher().addListener(listener, owner);
}

void KillMessageDialog::onEnter() {
    engine::Layer::onEnter();
    // A listener still held is not registered twice; onExit clears the handle, so a layer put back
    // on the scene registers afresh.
    if (!listener_) listener_ = swallowAllTouches(this);
}

void KillMessageDialog::onExit() {
    if (listener_) {
        engine::Director::instance().getTouchDispatcher().removeListener(listener_);
        listener_.reset();
    }
    engine::Layer::onExit();
}

void registerKillMessageDialog() {
    registerModule<DialogClass<KillMessageDialog>>("src.dialog.KillMessageDialog");
}
