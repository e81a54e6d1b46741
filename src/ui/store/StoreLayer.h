// The shop hub: the full screen behind the bottom menu's shop tab. It shows the player's
// level, gold, diamonds and VIP level as they were when it was built, and leads to the
// gold, diamond and discount shops, each loaded from the server and opened as a popup over
// the emptied hub. The black-market button counts down to the merchant's departure from
// the player record's appearance time; when the count runs out the hub rebuilds itself on
// the next frame, never from inside its own build. Buy gold and recharge only click.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

class StoreLayer : public engine::Layer {
public:
    static constexpr int kMenuTab = 6;

    static std::shared_ptr<StoreLayer> create(const ScreenContext& context = ScreenContext::game());
    // Removes every widget, then builds the hub again.
    bool init();

    // The seconds left to the black market from its appearance time, the device clock now.
    static int64_t remainingSeconds(const ScreenContext& context = ScreenContext::game());
    // "倒计时：" and the seconds as "%02d:%02d:%02d".
    static std::string countdownText(int64_t seconds);

    // For tests and the scripted runner: "gold", "diamond", "discount", "blackMarket",
    // "buyGold", "recharge", "countdown".
    engine::NodePtr control(const std::string& name) const;
    int64_t countdown() const { return countdown_; }
    int builds() const { return builds_; }

private:
    ScreenContext context_;
    void openShop(int64_t type, const char* key);
    void addBlackMarket(float x, float y);
    void countdownStep();

    engine::LabelPtr countdownLabel_;
    int64_t countdown_ = 0;
    int builds_ = 0;
};
