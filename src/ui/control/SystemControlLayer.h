// The settings popup: the music and sound-effect switches and the account switch. A
// switch acts on the sound manager at once, which stores it in the local settings, so
// the choice survives a restart; a switch that is off keeps its pressed look. Switching
// account leaves the main scene for the splash scene in login mode and, on the phone
// channels, asks the host activity to switch the channel account.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

class SystemControlLayer : public engine::Layer {
public:
    static std::shared_ptr<SystemControlLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    void onEnter() override;
    void onExit() override;

    const engine::ButtonPtr& musicSwitch() const { return music_; }
    const engine::ButtonPtr& soundSwitch() const { return sound_; }
    const engine::ButtonPtr& switchAccountButton() const { return switchAccount_; }
    const engine::ButtonPtr& closeButton() const { return close_; }

private:
    ScreenContext context_;
    void toggleMusic();
    void toggleSound();
    void switchAccount();

    engine::ButtonPtr music_;
    engine::ButtonPtr sound_;
    engine::ButtonPtr switchAccount_;
    engine::ButtonPtr close_;
};
