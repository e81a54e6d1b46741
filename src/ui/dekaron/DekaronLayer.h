// The special challenge: one page per level reached (passed, current with its challenge
// button, and the next one locked), paged by swipe or by the two arrows, the resets left
// today, and the reset and sweep that move the climb through the server. The screen holds
// nothing of its own: it is built from the player record and rebuilt whole on
// "DekaronLayer_updataUi", which it keeps across the battle's cover.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Scene.h"
#include "engine/Value.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "manager/ScreenContext.h"
#include "rules/Campaign.h"

class DekaronLayer : public engine::Layer {
public:
    static constexpr const char* kEvent = "DekaronLayer_updataUi";
    static constexpr int64_t kLastLevel = campaign::kChallengeLevels;
    // One past the last level: the climb is done.
    static constexpr int64_t kTopPosition = campaign::kTopClimbPosition;
    static constexpr int kResetHint = 473;
    static constexpr int kSweepHint = 474;

    enum class Mark { Passed, Challenge, Locked };

    static std::shared_ptr<DekaronLayer> create(const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "DekaronLayer"; }

    // Removes every child and builds the screen again from the player record.
    void updataUi(const engine::Value::List& args = {});
    void reset();
    void sweep();

    // The rules the screen draws by.
    // The levels that get a page: 1 up to current + 1 while the level has a row.
    static std::vector<int64_t> pageLevels(const CombatInfo& tables, int64_t current);
    static Mark markOf(int64_t level, int64_t current);
    static bool resetEnabled(int64_t current, int64_t resetsLeft);
    static bool sweepEnabled(int64_t current, int64_t highest);
    // The page index the view opens on: the current level's page, else the first.
    static size_t viewPage(const std::vector<int64_t>& levels, int64_t current);
    // A reset or sweep reply (highest, current, resets left) stored into the mirror's
    // climb; false (logged, nothing stored) unless all three are whole numbers in range.
    static bool storeClimb(GameData& data, const engine::Value::List& values);

    // For tests and the scripted runner.
    const engine::PageViewPtr& pages() const { return pages_; }
    engine::NodePtr resetNode() const { return reset_; }
    engine::NodePtr sweepNode() const { return sweep_; }
    engine::ButtonPtr nextArrow() const { return next_; }
    engine::ButtonPtr previousArrow() const { return previous_; }
    // The mark of the page of `level` (a button, a plain image or null).
    engine::NodePtr markNode(int64_t level) const;

    void onEnter() override;
    void cleanup() override;

private:
    void build();
    engine::NodePtr makePage(int64_t level, int64_t current);
    void askServer(int messageId, int hintCode);

    ScreenContext context_;
    engine::PageViewPtr pages_;
    engine::NodePtr reset_;
    engine::NodePtr sweep_;
    engine::ButtonPtr next_;
    engine::ButtonPtr previous_;
};
