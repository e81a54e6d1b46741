// The battlefield of the battle model: the two grids of cells with the combatants on
// them (a fallen one keeps its cell while it fades), the battle's state (turn token,
// countdown, swaps left, the sides' counts), the queue of swaps that wait for the token,
// the battle tick, and the rules that act on all of it: targeting, attack resolution,
// buffs and talents. Besides the 0.1-second tick it keeps the few timed moments of the
// battle (a dash out and back, a fall's fade) on its own clock, which `advance` moves on
// by frame time with the engine's action timing, so a headless fight replays what the
// scene plays. The scene's role field listens as the `BattleView`; nothing here is a node.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleState.h"
#include "battle/Combatant.h"
#include "engine/Geometry.h"

struct BuffInfoRow;
struct EffectInfoRow;

namespace battle {

// What the scene plays of the battle as a whole; a headless battle has none.
class BattleView {
public:
    virtual ~BattleView() = default;
    // The battle ended on a tick (a side has no one left) or by time-out.
    virtual void battleEnded() {}
    virtual void missAt(const CellRef& /*cell*/) {}
    virtual void screenFlash(double /*seconds*/) {}
    // A cast's danger marks on the cells go up or come down.
    virtual void warnCells(bool /*ownSideShown*/, bool /*on*/, const std::vector<CellRef>& /*cells*/) {}
    // A unit falls (before its side's count drops).
    virtual void fell(Combatant& /*unit*/) {}
    virtual void leaderFell() {}
    // The second effect moment of a cast; `shower` holds the points drawn for the kinds
    // that shower their effect over a disc.
    virtual void processEffect(const Combatant& /*caster*/, const SkillCast& /*cast*/,
                               const std::vector<engine::Vec2>& /*shower*/) {}
    virtual void summoned(Combatant& /*unit*/, const SkillInfoRow& /*row*/) {}
    // A fallen unit's fade is over: it leaves its cell.
    virtual void left(Combatant& /*unit*/) {}
    // The queued swaps are about to apply.
    virtual void queuedSwapsApply() {}
    virtual void swapped(int /*first*/, int /*second*/) {}
};

class Battlefield {
public:
    static constexpr float kTick = 0.1f;
    static constexpr int kStartTime = 1800;
    static constexpr int kStartSwaps = 5;
    static constexpr float kDashSeconds = 0.15f;
    static constexpr float kFadeSeconds = 2.0f;

    // Builds a combatant for a summon; the scene builds its figures, a headless battle
    // plain combatants. Null when the hero cannot fight.
    using Spawn = std::function<std::shared_ptr<Combatant>(int64_t heroId, const BuildAttri&, bool benemy)>;

    explicit Battlefield(BattleState& state);
    ~Battlefield();
    Battlefield(const Battlefield&) = delete;
    Battlefield& operator=(const Battlefield&) = delete;

    BattleState& state() { return state_; }
    const BattleState& state() const { return state_; }
    void setView(BattleView* view) { view_ = view; }
    BattleView* view() const { return view_; }
    void setSpawn(Spawn spawn) { spawn_ = std::move(spawn); }

    // --- cells --------------------------------------------------------------------------
    // Puts a combatant on GridSlot 1 to 9 of a side with that cell's scale.
    void place(const std::shared_ptr<Combatant>& unit, int slot, bool benemy);
    // Takes every combatant off a side.
    void clearSide(bool benemy);
    // Whatever combatant holds the tag's cell, fallen or not.
    const std::shared_ptr<Combatant>& occupant(int tag) const;
    // The living combatant on a cell; none for an empty cell or a fallen one still fading.
    Combatant* living(const CellRef& cell) const;
    // Takes a combatant off its cell and drops its timed moments (its figure left).
    void leave(Combatant& unit);
    // The cell's point on its grid.
    static engine::Vec2 pointOf(const CellRef& cell);

    // --- the loop -----------------------------------------------------------------------
    void start();
    // One battle tick; false once the battle is over.
    bool tick();
    // Ends the battle when its countdown has run out; true when it did.
    bool timeOut();
    // Moves the battle's own clock on by one frame's time.
    void advance(float dt);
    // Fights on frame by frame, `dt` seconds each, until the battle is over or `maxFrames`
    // have passed, ticking and timing out every `kTick` as the scene's timers do and then
    // moving the clock on; the frames run.
    int fightFrames(float dt, int maxFrames);
    // The tag that holds the turn token: the held one, else the first ready combatant in
    // the order own 1, enemy 101, own 2, enemy 102, ...; 0 when none is ready.
    int nextToken() const;

    // What a swap request did.
    enum class Swap { Nothing, Queued, Dropped, Applied };
    // Swaps two own cells now, or queues the swap while the token is held.
    Swap swap(int first, int second);
    std::vector<std::pair<int, int>> swop_train;

    // --- targeting ----------------------------------------------------------------------
    // The cells of a target kind 1 to 14 from A; empty for any other kind.
    std::vector<CellRef> targets(int kind, const Combatant& a) const;
    // The targets of an attack: empty once the opposing side has no one left, for a
    // fallen A, or for a row without a target kind.
    std::vector<CellRef> attackTargets(const Combatant& a, const SkillInfoRow* row) const;
    int livingCount(bool benemy) const { return benemy ? state_.enemy_sum : state_.hero_sum; }

    // --- resolution ---------------------------------------------------------------------
    bool startAttack(Combatant& c, const std::string& key);
    void resolve(Combatant& c, const SkillCast& cast);
    void resolveEffects(Combatant& c, const SkillCast& cast);
    void resolveDamage(Combatant& c, const SkillCast& cast);
    void resolveHealing(Combatant& c, const SkillCast& cast);
    void resolveSummons(Combatant& c, const SkillCast& cast);
    void resolveBuffs(Combatant& c, const SkillCast& cast);
    static int critRoll(const Combatant& attacker, const Combatant& target);
    static int hitRoll(const Combatant& attacker, const Combatant& target);
    static int64_t attackValue(const Combatant& c);
    static void interrupt(int strength, Combatant& t);
    void processEffect(Combatant& c, const SkillCast& cast);

    // --- buffs --------------------------------------------------------------------------
    void addBuff(Combatant& c, const std::string& key);
    void removeBuff(Combatant& c, const std::string& key);
    void updateBuff(Combatant& c, const std::string& key);
    static double* modifierField(Combatant& c, int kind);

    // --- talents ------------------------------------------------------------------------
    void updateTalents();
    bool loadTalent(Combatant& owner, const std::string& key);
    void reconcileTalents(Combatant& c);
    void addTalent(Combatant& c, const std::string& key);
    void removeTalent(Combatant& c, const std::string& key);
    const std::vector<std::string>& cellTalents(bool benemy, int slot) const;
    std::string auraOf(bool benemy, int slot) const;

    // The battle's one dash and fade timings, for the figures.
    void startDashBack(Combatant& c);
    void startFade(Combatant& c);

private:
    struct Timer {
        enum Kind { DashOut, DashBack, Fade } kind;
        std::weak_ptr<Combatant> unit;
        double duration = 0;
        double elapsed = 0;
        bool fresh = true;
        std::string key;
        SkillCast cast;
    };
    void addTimer(Combatant& c, Timer::Kind kind, double duration, std::string key = {}, SkillCast cast = {});
    void fire(const Timer& timer);

    void addModifier(Combatant& c, const std::string& key, const BuffInfoRow& row);
    void removeModifier(Combatant& c, const std::string& key, const BuffInfoRow& row);
    void dispel(Combatant& c, const BuffInfoRow& row);
    void removeByKind(Combatant& c, const std::string& key, const BuffInfoRow& row);
    void intervalEffect(Combatant& c, const BuffInfoRow& row);
    static void storeRecord(Combatant& c, const std::string& key, const BuffInfoRow& row);
    void clearTalentTables();

    BattleState& state_;
    BattleView* view_ = nullptr;
    Spawn spawn_;
    // [side][slot 1..9] -> occupant.
    std::shared_ptr<Combatant> cells_[2][10];
    std::vector<Timer> timers_;
    float tickElapsed_ = 0;
    // [side][cell 1..9] -> talent row keys reaching it this tick (a key may stand twice).
    std::vector<std::string> talentCells_[2][10];
    // [side][owner's cell] -> aura effect key.
    std::string auras_[2][10];
};

// `count` + 1 points within `radius` of `centre`, drawn now in the battle's order.
std::vector<engine::Vec2> showerPoints(engine::Vec2 centre, float radius, int count);

// The row of an effect key; null for "ID_0", "0" and keys without a row.
const EffectInfoRow* effectRow(const std::string& key);

}  // namespace battle
