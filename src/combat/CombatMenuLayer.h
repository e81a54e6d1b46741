// The battle menu (`CombatMenuLayer`), the top layer of the battle: the countdown, the
// swaps left as tokens, the gold and chest counters, and the leave button of the special
// challenge (leaves at once) and of the arena (asks first). Its layout follows the combat
// type. Its own 0.1-second timer shows the countdown and ends a running battle once the
// countdown has run out; a battle left through the leave button reports nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

struct CombatData;

class CombatMenuLayer : public engine::Layer {
public:
    static constexpr float kTick = 0.1f;
    static constexpr int kLeaveConfirmTag = 579;
    static constexpr int kLeaveConfirmZ = 100;

    static std::shared_ptr<CombatMenuLayer> create(const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "CombatMenuLayer"; }

    void init();
    // Removes every child and builds the layout of the current combat type.
    void buildLayout();
    void updateSwopItem();
    // One step of the menu's timer.
    using engine::Node::update;
    void update();
    // Ends a running battle whose countdown is at 0 or below; true when it did.
    bool checkTimeOut();
    // The countdown text of a countdown in tenths of a second, never below "00:00".
    static std::string countdownText(int remainTime);
    // Coins flying from a point to the gold counter, each raising it by one on arrival.
    void addGold(engine::Vec2 from, int count);

    // The leave button's action: the challenge leaves at once, the arena asks first.
    void onLeave();

    const engine::LabelPtr& timeLabel() const { return timeLabel_; }
    const engine::LabelPtr& goldLabel() const { return goldLabel_; }
    const engine::LabelPtr& chestLabel() const { return chestLabel_; }
    const engine::ButtonPtr& leaveButton() const { return leave_; }
    size_t swapTokenCount() const { return swapTokens_.size(); }

    void onEnter() override;
    void onExit() override;

private:
    void buildPveLayout(float goldX, float timeX, bool withLeave);
    void buildPvpLayout();
    void addLeaveButton();
    engine::Vec2 fit(float x, float y, float dx, float dy) const;
    engine::Vec2 fitY(float x, float y, float dy) const;
    CombatData& battle() const { return *context_.battle; }

    ScreenContext context_;
    engine::LabelPtr timeLabel_;
    engine::LabelPtr goldLabel_;
    engine::LabelPtr chestLabel_;
    engine::ButtonPtr leave_;
    std::vector<engine::NodePtr> swapTokens_;
};
