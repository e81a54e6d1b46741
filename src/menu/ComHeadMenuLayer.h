// The top bar of the home screen: the leader's name, level and VIP level, diamonds and
// gold, the experience bar, the line-up's combat power and a battle button. While it is
// on screen it answers the money, experience, level and VIP events that the server
// link's pushes raise, redrawing only the figure concerned; the combat power is worked
// out once, when the bar is built. The battle button replays the last kind of battle,
// with the same checks the screen that first started it makes.
#pragma once

#include <memory>

#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

struct PlayerRecord;

class ComHeadMenuLayer : public engine::Layer {
public:
    using Args = engine::Value::List;

    // The events the bar answers while it is shown.
    static constexpr const char* kEvents[] = {"updataGold", "updataDiamond", "updataEXP", "updataLv", "updataVIP"};
    // Where the experience fill starts: 306 points left of the trough's centre.
    static constexpr float kFillFromCentre = 306;

    static std::shared_ptr<ComHeadMenuLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    void onEnter() override;
    void onExit() override;

    // The event handlers: each redraws its figure from the player record.
    void updataGold(const Args& args);
    void updataDiamond(const Args& args);
    void updataEXP(const Args& args);
    void updataLv(const Args& args);
    void updataVIP(const Args& args);

    // The widgets the events refresh, for tests.
    const engine::LabelPtr& goldLabel() const { return gold_; }
    const engine::LabelPtr& diamondLabel() const { return diamond_; }
    const engine::LabelPtr& expLabel() const { return expText_; }
    const engine::SpritePtr& expFill() const { return expFill_; }
    const engine::LabelPtr& levelDigits() const { return level_; }
    const engine::LabelAtlasPtr& vipDigits() const { return vip_; }
    const engine::LabelPtr& powerLabel() const { return power_; }
    const engine::ButtonPtr& battleButton() const { return battle_; }

private:
    // The battle button: replays the battle last set up, through its starting checks.
    static void replayBattle(const ScreenContext& context);
    static void replayStage(const ScreenContext& context, int64_t chapter, int64_t stage);
    static void replayArena(const ScreenContext& context);
    const PlayerRecord* player() const;

    ScreenContext context_;
    engine::SpritePtr expFill_;
    engine::LabelPtr expText_;
    engine::LabelPtr diamond_;
    engine::LabelPtr gold_;
    engine::LabelPtr power_;
    engine::LabelPtr level_;
    engine::LabelAtlasPtr vip_;
    engine::ButtonPtr battle_;
};
