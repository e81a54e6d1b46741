// What the rules tests share: the shipped design tables loaded once, a scripted draw
// source that records what was asked, a combatant that writes down what a figure would
// show of it, a view that writes down what the scene would play of the battle, and a
// battlefield of such combatants placed as a line-up places them. The combatants are
// plain: their attributes are not derived but set to one fixed record, and a test sets
// whatever figure it reads.
#pragma once

#include <cmath>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "battle/Battlefield.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"

namespace rulestest {

inline bool loadTables() {
    static const bool loaded = [] {
        std::string error;
        bool ok = COMBAT_INFO.load(std::filesystem::path(HEROGRID_SOURCE_DIR) / "res" / "data", &error);
        if (!ok) ADD_FAILURE() << error;
        return ok;
    }();
    return loaded;
}

// Draws in the order they are asked for; once the script runs out, the lowest value.
class ScriptedDraws {
public:
    explicit ScriptedDraws(std::vector<int64_t> values = {}) : values_(values.begin(), values.end()) {
        battle::setDrawSource([this](int64_t lo, int64_t hi) {
            asked.push_back({lo, hi});
            if (values_.empty()) return lo;
            int64_t v = values_.front();
            values_.pop_front();
            return v;
        });
    }
    ~ScriptedDraws() { battle::setDrawSource({}); }
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;
    void push(int64_t v) { values_.push_back(v); }
    std::vector<std::pair<int64_t, int64_t>> asked;

private:
    std::deque<int64_t> values_;
};

// A combatant that notes what its figure would show, one short line each.
class Fighter : public Combatant {
public:
    std::vector<std::string> shown;
    // The dodge pulse's calls as (on, opaque).
    std::vector<std::pair<bool, bool>> pulses;
    // The aura of the latest tick ("" for none), and how often it was told.
    std::string aura;
    int auraCalls = 0;

    int count(const std::string& line) const {
        int n = 0;
        for (const std::string& s : shown) n += s == line;
        return n;
    }
    int countPrefix(const std::string& prefix) const {
        int n = 0;
        for (const std::string& s : shown) n += s.rfind(prefix, 0) == 0;
        return n;
    }

    void shownHpLost(int64_t amount, bool crit) override {
        shown.push_back("lost " + std::to_string(amount) + (crit ? " crit" : ""));
    }
    void shownHpGained(int64_t amount) override { shown.push_back("gained " + std::to_string(amount)); }
    void shownMp(std::optional<int64_t> gained) override {
        shown.push_back(gained ? "mp " + std::to_string(*gained) : "mp bar");
    }
    void shownHpBar() override { shown.push_back("hp bar"); }
    void shownFall() override { shown.push_back("fall"); }
    void shownDashOut(const CellRef& target) override { shown.push_back("dash out " + std::to_string(target.tag())); }
    void shownDashArrived() override { shown.push_back("dash arrived"); }
    void shownDashBack() override { shown.push_back("dash back"); }
    void shownDashBackArrived() override { shown.push_back("dash back arrived"); }
    void shownCastEnd() override { shown.push_back("cast end"); }
    void shownInterrupted() override { shown.push_back("interrupted"); }
    void shownReflected() override { shown.push_back("reflected"); }
    void shownBuff(const std::string& buffKey, const std::string&) override { shown.push_back("buff " + buffKey); }
    void hiddenBuff(const std::string& buffKey) override { shown.push_back("unbuff " + buffKey); }
    void shownDodgePulse(bool on, bool opaque) override { pulses.push_back({on, opaque}); }
    void shownAura(const std::string& effectKey) override {
        aura = effectKey;
        ++auraCalls;
    }
};

// The one record every plain combatant starts from.
inline void standardRecord(Combatant& c) {
    c.m_minHurt = c.m_maxHurt = 100;
    c.hit = c.dodge = c.cri = c.tenacity = 50;
    c.wlDef = c.fsDef = 0;
    c.mHp = c.mAllHp = 10000;
    c.mMp = c.mAllMp = 500;
}

// A fighter of a hero with its rows taken, the standard record and no field; null when
// the hero cannot fight.
inline std::shared_ptr<Fighter> fighter(int64_t heroId, const BuildAttri& build, bool benemy) {
    auto c = std::make_shared<Fighter>();
    if (!c->setUp(heroId, build, benemy, COMBAT_INFO.HeroInfo.find(heroId))) return nullptr;
    standardRecord(*c);
    return c;
}

inline BuildAttri level(int64_t lv) {
    BuildAttri b;
    b.lv = lv;
    return b;
}

// What the scene would play of the battle as a whole.
struct Journal : battle::BattleView {
    std::vector<std::string> lines;
    void battleEnded() override { lines.push_back("ended"); }
    void missAt(const CellRef& c) override { lines.push_back("miss " + std::to_string(c.tag())); }
    void warnCells(bool ownSideShown, bool on, const std::vector<CellRef>& cells) override {
        std::string line = std::string(on ? "warn up" : "warn down") + (ownSideShown ? " own" : " enemy");
        for (const CellRef& c : cells) line += " " + std::to_string(c.tag());
        lines.push_back(line);
    }
    void fell(Combatant& u) override { lines.push_back("fell " + std::to_string(u.cellTag())); }
    void leaderFell() override { lines.push_back("leader fell"); }
    void summoned(Combatant& u, const SkillInfoRow&) override { lines.push_back("summoned " + std::to_string(u.cellTag())); }
    void left(Combatant& u) override { lines.push_back("left " + std::to_string(u.cellTag())); }
    void queuedSwapsApply() override { lines.push_back("queued swaps"); }
    void swapped(int a, int b) override { lines.push_back("swapped " + std::to_string(a) + " " + std::to_string(b)); }
    int count(const std::string& line) const {
        int n = 0;
        for (const std::string& s : lines) n += s == line;
        return n;
    }
};

// One unit of a line-up: hero and level, and the rest of its build record.
struct Unit {
    int64_t heroId = 0;
    BuildAttri build;
    Unit(int64_t hero, int64_t lv = 5) : heroId(hero) { build.lv = lv; }
    Unit& talents(std::vector<std::string> keys) {
        build.talent = std::move(keys);
        return *this;
    }
    Unit& skills(std::optional<std::vector<std::string>> keys) {
        build.skills = std::move(keys);
        return *this;
    }
    Unit& leader() {
        build.leader = true;
        return *this;
    }
};

using Side = std::map<int, Unit>;

// Both line-ups on a started battlefield, counted as a line-up counts them, with the
// journal as its view and plain fighters for its summons. Quiet: no console log.
class Field {
public:
    Field(const Side& own, const Side& enemy) {
        engine::setConsoleLogging(false);
        loadTables();
        battle::setDrawSource({});
        field.setView(&journal);
        field.setSpawn([](int64_t heroId, const BuildAttri& attri, bool benemy) -> std::shared_ptr<Combatant> {
            return fighter(heroId, attri, benemy);
        });
        field.start();
        state.hero_sum = state.all_hero_sum = put(own, false);
        state.enemy_sum = put(enemy, true);
    }
    ~Field() {
        battle::setDrawSource({});
        engine::setConsoleLogging(true);
    }
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // Whatever fighter holds the tag's cell, fallen or not; null for an empty cell.
    std::shared_ptr<Fighter> at(int tag) const { return std::dynamic_pointer_cast<Fighter>(field.occupant(tag)); }
    // Hero id standing on an own slot, 0 for none.
    int64_t heroOn(int slot) const {
        auto c = at(slot);
        return c ? c->role_id : 0;
    }
    // Frames of `dt` on the battle's own clock, as the scene's frames move it.
    void advance(float seconds, float dt = 1.0f / 60.0f) {
        for (long frame = std::lround(seconds / dt); frame > 0; --frame) field.advance(dt);
    }

    battle::BattleState state;
    battle::Battlefield field{state};
    Journal journal;

private:
    int put(const Side& side, bool benemy) {
        int placed = 0;
        for (const auto& [slot, u] : side) {
            auto c = fighter(u.heroId, u.build, benemy);
            if (!c) continue;
            field.place(c, slot, benemy);
            if (!benemy && u.build.leader.value_or(false)) state.leader_tag = slot;
            ++placed;
        }
        return placed;
    }
};

// Own or enemy slots all holding one hero.
inline Side onSlots(std::initializer_list<int> slots, int64_t hero) {
    Side s;
    for (int slot : slots) s.emplace(slot, Unit(hero));
    return s;
}

}  // namespace rulestest
