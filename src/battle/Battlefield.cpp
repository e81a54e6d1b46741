#include "battle/Battlefield.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"

namespace battle {

namespace {

const std::shared_ptr<Combatant> kNobody;
const std::vector<std::string> kNoTalents;

// Frame times add up in a double; this much short of a duration counts as arrived, as
// the engine's actions count it, so a timed moment lands on the frame its motion ends.
double arrivalSlack(double duration) { return 1e-6 * std::max(1.0, duration); }

int sideIndex(bool benemy) { return benemy ? 1 : 0; }

}  // namespace

const EffectInfoRow* effectRow(const std::string& key) {
    if (key.empty() || key == NO_ROW || key == "0") return nullptr;
    return COMBAT_INFO.EffectInfo.find(key);
}

Battlefield::Battlefield(BattleState& state) : state_(state) {}

Battlefield::~Battlefield() {
    for (auto& side : cells_)
        for (auto& unit : side)
            if (unit) unit->field_ = nullptr;
}

// --- cells ----------------------------------------------------------------------------------

void Battlefield::place(const std::shared_ptr<Combatant>& unit, int slot, bool benemy) {
    if (!unit || slot < 1 || slot > 9) return;
    int row = gridRow(slot), column = gridColumn(slot);
    unit->x = column;
    unit->y = row;
    unit->benemy = benemy;
    unit->_scale = benemy ? COMBAT_INFO.enemy_scale[row][column] : COMBAT_INFO.our_scale[row][column];
    std::shared_ptr<Combatant>& cell = cells_[sideIndex(benemy)][slot];
    if (cell && cell != unit) leave(*cell);
    if (unit->field_ && unit->field_ != this) unit->field_->leave(*unit);
    unit->field_ = this;
    cells_[sideIndex(benemy)][slot] = unit;
}

void Battlefield::clearSide(bool benemy) {
    for (int slot = 1; slot <= 9; ++slot)
        if (auto unit = cells_[sideIndex(benemy)][slot]) leave(*unit);
}

const std::shared_ptr<Combatant>& Battlefield::occupant(int tag) const {
    bool benemy = tag > 100;
    int slot = benemy ? tag - 100 : tag;
    if (slot < 1 || slot > 9) return kNobody;
    return cells_[sideIndex(benemy)][slot];
}

Combatant* Battlefield::living(const CellRef& cell) const {
    if (cell.x < 1 || cell.x > 3 || cell.y < 1 || cell.y > 3) return nullptr;
    Combatant* unit = cells_[sideIndex(cell.benemy)][cell.slot()].get();
    return unit && !unit->bDie ? unit : nullptr;
}

void Battlefield::leave(Combatant& unit) {
    for (auto& side : cells_)
        for (auto& held : side)
            if (held.get() == &unit) held.reset();
    std::erase_if(timers_, [&](const Timer& t) {
        auto u = t.unit.lock();
        return !u || u.get() == &unit;
    });
    unit.field_ = nullptr;
}

engine::Vec2 Battlefield::pointOf(const CellRef& cell) {
    int x = std::clamp(cell.x, 1, 3), y = std::clamp(cell.y, 1, 3);
    return cell.benemy ? COMBAT_INFO.enemy_cps[y][x] : COMBAT_INFO.our_cps[y][x];
}

// --- the loop -------------------------------------------------------------------------------

void Battlefield::start() {
    swop_train.clear();
    state_.atk_tag = 0;
    state_.remain_time = kStartTime;
    state_.swop_times = kStartSwaps;
    state_.b_combating = true;
}

bool Battlefield::tick() {
    if (!state_.b_combating) return false;
    --state_.remain_time;
    if (state_.hero_sum <= 0 || state_.enemy_sum <= 0) {
        // The own side is tested first: a battle where both sides fall together is lost.
        state_.b_combating = false;
        if (view_) view_->battleEnded();
        return false;
    }
    if (state_.atk_tag == 0 && !swop_train.empty()) {
        auto queued = std::move(swop_train);
        swop_train.clear();
        if (view_) view_->queuedSwapsApply();
        for (auto [first, second] : queued) swap(first, second);
    }
    state_.atk_tag = nextToken();
    updateTalents();
    for (int side = 0; side < 2; ++side) {
        for (int slot = 1; slot <= 9; ++slot) {
            std::shared_ptr<Combatant> unit = cells_[side][slot];
            if (unit && !unit->bDie) unit->updata();
        }
    }
    return true;
}

bool Battlefield::timeOut() {
    if (state_.remain_time > 0 || !state_.b_combating) return false;
    state_.b_combating = false;
    if (view_) view_->battleEnded();
    return true;
}

int Battlefield::fightFrames(float dt, int maxFrames) {
    int frames = 0;
    while (state_.b_combating && frames < maxFrames) {
        ++frames;
        // The same float sums as the engine's interval timers, so the ticks fall on the
        // same frames as on screen.
        tickElapsed_ += dt;
        while (tickElapsed_ >= kTick) {
            tickElapsed_ -= kTick;
            tick();
            timeOut();
        }
        advance(dt);
    }
    return frames;
}

int Battlefield::nextToken() const {
    if (state_.atk_tag != 0) return state_.atk_tag;
    for (int slot = 1; slot <= 9; ++slot) {
        for (int side = 0; side < 2; ++side) {
            const Combatant* unit = cells_[side][slot].get();
            if (unit && !unit->bDie && unit->atk_cd <= 1 && !unit->control) return slot + 100 * side;
        }
    }
    return 0;
}

Battlefield::Swap Battlefield::swap(int first, int second) {
    if (first == second) return Swap::Nothing;
    if (first < 1 || first > 9 || second < 1 || second > 9) return Swap::Nothing;
    std::shared_ptr<Combatant> a = cells_[0][first], b = cells_[0][second];
    if (!a && !b) return Swap::Nothing;
    if (state_.atk_tag != 0) {
        swop_train.push_back({first, second});
        return Swap::Queued;
    }
    // Swaps are counted when they apply; one queued beyond the swaps left is dropped, so
    // the count never goes below 0.
    if (state_.swop_times <= 0) {
        engine::log("battle: swap of ", first, " and ", second, " dropped: no swaps left");
        return Swap::Dropped;
    }
    --state_.swop_times;
    auto moveTo = [](Combatant& unit, int slot) {
        int row = gridRow(slot), column = gridColumn(slot);
        unit.x = column;
        unit.y = row;
        unit._scale = COMBAT_INFO.our_scale[row][column];
    };
    if (a) moveTo(*a, second);
    if (b) moveTo(*b, first);
    std::swap(cells_[0][first], cells_[0][second]);
    if (view_) view_->swapped(first, second);
    return Swap::Applied;
}

// --- the battle's own clock -----------------------------------------------------------------

void Battlefield::addTimer(Combatant& c, Timer::Kind kind, double duration, std::string key, SkillCast cast) {
    // Only a combatant on this field has timed moments; its cell holds it alive.
    std::shared_ptr<Combatant> held;
    for (auto& side : cells_)
        for (auto& unit : side)
            if (unit.get() == &c) held = unit;
    if (!held) return;
    timers_.push_back(Timer{kind, held, duration, 0, true, std::move(key), std::move(cast)});
}

void Battlefield::startDashBack(Combatant& c) {
    c.shownDashBack();
    addTimer(c, Timer::DashBack, kDashSeconds);
}

void Battlefield::startFade(Combatant& c) { addTimer(c, Timer::Fade, kFadeSeconds); }

void Battlefield::advance(float dt) {
    if (timers_.empty()) return;
    // Moments that come due fire in the order they were started; one started by a firing
    // moment waits for the next frame, as a motion started inside a frame does.
    std::vector<Timer> due;
    for (Timer& t : timers_) {
        if (t.fresh) {
            t.fresh = false;
            t.elapsed = 0;
        } else {
            t.elapsed += std::max(0.0f, dt);
        }
    }
    auto isDue = [](const Timer& t) { return !t.fresh && t.elapsed + arrivalSlack(t.duration) >= t.duration; };
    for (Timer& t : timers_)
        if (isDue(t)) due.push_back(t);
    std::erase_if(timers_, isDue);
    for (const Timer& t : due) fire(t);
}

void Battlefield::fire(const Timer& timer) {
    std::shared_ptr<Combatant> unit = timer.unit.lock();
    if (!unit || unit->field_ != this) return;
    switch (timer.kind) {
    case Timer::DashOut:
        // A unit that fell on the way keeps nothing of this attack.
        if (unit->bDie) return;
        unit->shownAvatar(timer.cast.skill_info->ATK_AV_ID);
        unit->skills[timer.key] = timer.cast;
        unit->shownDashArrived();
        return;
    case Timer::DashBack: unit->onDashBack(); return;
    case Timer::Fade:
        leave(*unit);
        if (view_) view_->left(*unit);
        return;
    }
}

}  // namespace battle
