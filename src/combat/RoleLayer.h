// The role field (`RoleLayer`): the layer holding the figures of every combatant of both
// sides. It places both line-ups on the battlefield of the battle model it owns, drives
// that model's 0.1-second tick and its clock by frame time, plays what the model reports
// (misses, showers, summons, swaps, danger marks), and lets the player swap own
// combatants by tap, drag or swipe. The end of a battle goes through `combatFinish`,
// which rates and reports it and puts up its panel; the time-out is raised by the battle
// menu's own timer. It works on its context: the battle settings it plays and the model
// runs on, the mirror and tables its line-ups come from, the bus it raises its events on,
// the link its result goes out on, the router that opens the failure panel and the guide
// that holds a guided battle.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "battle/Battlefield.h"
#include "combat/CombatTypes.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "manager/ScreenContext.h"

struct CombatData;

class RoleSprite;

class RoleLayer : public engine::Layer, private battle::BattleView {
    // Before the model, which is made over its battle settings.
    ScreenContext context_;
    // First of the other members: the public queue below refers into it.
    battle::Battlefield model_;

public:
    static constexpr float kTick = battle::Battlefield::kTick;
    static constexpr int kStartTime = battle::Battlefield::kStartTime;
    static constexpr int kStartSwaps = battle::Battlefield::kStartSwaps;
    static constexpr int kSwapBlockTicks = 3;
    static constexpr int kSelectionTicks = 30;
    static constexpr float kTapDistance = 10;

    static std::shared_ptr<RoleLayer> create(const ScreenContext& context = ScreenContext::game());
    explicit RoleLayer(const ScreenContext& context = ScreenContext::game());
    ~RoleLayer() override;
    const char* kindName() const override { return "RoleLayer"; }

    void init();
    void initHeroAndEnemy();
    // Places a line-up on its grid (what the build does with the builders' line-ups).
    void LoadHero(const Lineup& lineup);
    void LoadEnemy(const Lineup& lineup);
    void startCombat();
    // One battle tick.
    using engine::Node::update;
    void update();
    void swopHero(int first, int second);
    // The column and row of a GridSlot 1 to 9.
    static std::pair<int, int> getCpIndex(int slot);
    // The living combatant on a cell; none for an empty cell or a fallen one still fading.
    std::shared_ptr<RoleSprite> getRole(const CellRef& cell) const;
    // Whatever combatant stands under the tag, fallen or not.
    std::shared_ptr<RoleSprite> getRoleNode(int tag) const;
    // The cell's point on its grid.
    engine::Vec2 getCp(const CellRef& cell) const;
    // The battle model this field draws.
    battle::Battlefield& battlefield() { return model_; }
    const battle::Battlefield& battlefield() const { return model_; }
    // Rates the ended battle, reports it with its type's result message and puts up the
    // failure panel at once or the result panel when the server confirms the win.
    void combatFinish();
    // The stars of the last `combatFinish` (0 lost), -1 before it.
    int last_stars = -1;

    void onEnter() override;
    void onExit() override;

    // Touch handling of the own grid (public for the harness-free tests).
    void onTouchBegan(engine::Vec2 point);
    void onTouchMoved(engine::Vec2 point);
    void onTouchEnded(engine::Vec2 point);

    // The swaps waiting for the token (the model's queue).
    std::vector<std::pair<int, int>>& swop_train;
    int swop_time = 0;
    int click_hero = 0;
    int click_valid_time = 0;
    int move_hero = 0;
    bool bClick = true;
    engine::Vec2 click_cp;

private:
    // What the model reports of the battle as a whole.
    void battleEnded() override;
    void missAt(const CellRef& cell) override;
    void screenFlash(double seconds) override;
    void warnCells(bool ownSideShown, bool on, const std::vector<CellRef>& cells) override;
    void fell(Combatant& unit) override;
    void leaderFell() override;
    void processEffect(const Combatant& caster, const SkillCast& cast,
                       const std::vector<engine::Vec2>& shower) override;
    void summoned(Combatant& unit, const SkillInfoRow& row) override;
    void left(Combatant& unit) override;
    void queuedSwapsApply() override;
    void swapped(int first, int second) override;

    void place(const std::shared_ptr<RoleSprite>& role, int slot, bool benemy);
    void markCells(const std::vector<std::pair<int, int>>& cells);
    void showOwnCells(engine::Color3B color, const std::vector<std::pair<int, int>>& cells);
    bool livingOwn(int tag) const;
    void swipe(int fromTag, engine::Vec2 to);
    CombatData& settings() const { return *context_.battle; }

    engine::TouchListenerPtr listener_;
};
