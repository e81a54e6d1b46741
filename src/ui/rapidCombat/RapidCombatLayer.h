// The sweep dialog: the diamond price of one sweep of a won stage and the sweeps made
// today out of the daily limit; OK sends the sweep when the player can pay and has
// sweeps left, and otherwise says which of the two is missing. The server fights and pays; its result arrives as a push that opens the
// idle result panel.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"
#include "rules/Campaign.h"

class RapidCombatLayer : public engine::Layer {
public:
    static constexpr int64_t kBasePrice = campaign::kSweepBasePrice;
    // The refusals OK shows: too few diamonds (tested first), no sweeps left today.
    static constexpr int kNoDiamondsHint = 150;
    static constexpr int kNoSweepsHint = 151;

    static std::shared_ptr<RapidCombatLayer> create(int64_t chapter, int64_t stage,
                                                    const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "RapidCombatLayer"; }

    // The price of the next sweep after `sweepsToday` sweeps.
    static int64_t price(int64_t sweepsToday);
    // The confirmation with the price computed when the dialog was built.
    void saodang(int64_t cost);

    // For tests and the scripted runner.
    int64_t chapter() const { return chapter_; }
    int64_t stage() const { return stage_; }
    int64_t builtPrice() const { return price_; }
    engine::ButtonPtr okButton() const;

private:
    void build();

    ScreenContext context_;
    int64_t chapter_ = 1;
    int64_t stage_ = 1;
    int64_t price_ = kBasePrice;
};
