/*
 * Runs a unit's share of a battle tick and applies HP and MP changes to it. updata does nothing
 * while another unit holds the turn token; otherwise buffs act first, then a running attack
 * advances, or the cooldowns count down and may lead to a new attack. fire takes the token once
 * the field accepts the attack. It is given back when the timeline ends, a dash back arrives, the
 * next attack can't start, or the unit dies. Lethal damage goes from deductHP to die, which also
 * adjusts the field's unit counts.
 */
#include "battle/Combatant.h"

#include <algorithm>
#include <cmath>

#include "battle/Battlefield.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"

namespace {
constexpr double kMinCooldownFactor = 0.1;
}  // namespace

Combatant::Combatant() = default;

Combatant::~Combatant() {
    if (field_) field_->leave(*this);
}

bool Combatant::setUp(int64_t roleId, const BuildAttri& build, bool enemy, const HeroInfoRow* row) {
    if (!row) {
        engine::logOnce("role-no-hero-" + std::to_string(roleId),
                        "battle: hero " + std::to_string(roleId) + " has no design row; no combatant");
        return false;
    }
    // Both rows are looked up before the first member is written, so a failed call leaves the unit
    // as it was.
    const SkillInfoRow* atk = COMBAT_INFO.SkillInfo.find(row->COM_ATK);
    if (!atk) {
        engine::logOnce("role-no-attack-" + std::to_string(roleId),
                        "battle: hero " + std::to_string(roleId) + " has no basic attack row; no combatant");
        return false;
    }
    role_id = roleId;
    attri = build;
    benemy = enemy;
    role_info = row;
    atk_id = row->COM_ATK;
    atk_info = atk;
    atk_cd = atk->PUBLIC_CD;
    // Enemies, and units built without a skill list, fight with their hero's own skill.
    std::string key = (enemy || !build.skills) ? row->SKILL_ATK
                                               : (build.skills->empty() ? std::string() : build.skills->front());
    // A key without a row falls back to the basic attack, so skill_info is never null after a
    // successful call.
    if (const SkillInfoRow* skill = COMBAT_INFO.SkillInfo.find(key)) {
        skill_id = key;
        skill_info = skill;
    } else {
        skill_id = atk_id;
        skill_info = atk;
    }
    skill_cd = skill_info->PUBLIC_CD;
    bDie = false;
    lv = build.lv;
    s_cd = 0;
    return true;
}

// With CD 20, an s_cd of -0.3 gives 14, while -0.95 is held at the factor 0.1 and gives 2.
double Combatant::cooldownOf(int cd) const { return double(cd) * std::max(kMinCooldownFactor, 1.0 + s_cd); }

bool Combatant::isUpdata() const {
    if (!field_) return true;
    int token = field_->state().atk_tag;
    return token == 0 || token == cellTag();
}

void Combatant::updata() {
    // A fallen unit is never updated again, whoever calls.
    if (bDie) return;
    if (!isUpdata()) return;
    updataBuff();
    if (bDie) return;
    if (updataAllSkill()) return;
    shownAtRest();
    // Reached only when no attack was in skills, so cooldowns stand still while one runs. They go
    // on counting under control, and the unit can attack on the first tick it is free.
    atk_cd -= 1;
    skill_cd -= 1;
    if (atk_cd > 0) return;
    if (control) return;
    // An attack whose dash is still out or on its way back is not over.
    if (bDash) return;
    // Charged before fire, so an attack that finds no target still costs a full cooldown.
    atk_cd = cooldownOf(atk_info->CD);
    if (silence) {
        fire(false);
        return;
    }
    // The roll comes last and is drawn only when cooldown and MP allow the skill, so reordering
    // these tests would change the battle's draws. MP must exceed the cost: 50 MP doesn't pay for
    // a cost of 50.
    if (skill_cd <= 0 && mMp > skill_info->MP && battle::draw(1, 100) < role_info->SKILL_ODDS) {
        skill_cd = cooldownOf(skill_info->CD);
        deductMP(skill_info->MP);
        fire(true);
        return;
    }
    fire(false);
}

void Combatant::fire(bool bSkill) {
    if (!field_) return;
    // A nonzero buff value replaces the row that is fired, while updata has already charged
    // cooldown and MP from the usual row.
    std::string key = bSkill ? (buff_skill_atk != 0 ? rowKey(buff_skill_atk) : skill_id)
                             : (buff_com_atk != 0 ? rowKey(buff_com_atk) : atk_id);
    int& token = field_->state().atk_tag;
    if (field_->startAttack(*this, key)) {
        token = cellTag();
        bFireSkill = bSkill;
        return;
    }
    // An interrupted unit still holds the token; if its next attack can't start, the token is
    // freed here so that others can act.
    if (token == cellTag()) token = 0;
}

void Combatant::updataBuff() {
    if (!field_ || buffs.empty()) return;
    // The keys are copied so that an update may change the map during the loop. A buff gone by its
    // turn is skipped, and one added meanwhile waits for the next call.
    std::vector<std::string> keys;
    keys.reserve(buffs.size());
    for (const auto& [key, state] : buffs) keys.push_back(key);
    for (const std::string& key : keys) {
        if (!buffs.count(key) || !COMBAT_INFO.BuffInfo.find(key)) continue;
        field_->updateBuff(*this, key);
    }
}

bool Combatant::updataAllSkill() {
    if (skills.empty()) return false;
    std::vector<std::string> keys;
    keys.reserve(skills.size());
    for (const auto& [key, cast] : skills) keys.push_back(key);
    for (const std::string& key : keys) {
        if (bDie) break;
        updataSkill(key);
    }
    return true;
}

void Combatant::updataSkill(const std::string& key) {
    auto it = skills.find(key);
    if (it == skills.end() || !it->second.skill_info) return;
    SkillCast& running = it->second;
    running.t += 1;
    // The resolution may interrupt this very cast (a unit striking its own cell), so the
    // rest of the timeline works on a copy.
    const SkillCast cast = running;
    const SkillInfoRow& row = *cast.skill_info;
    battle::BattleView* view = field_ ? field_->view() : nullptr;
    if (cast.t == row.D_EFF1) {
        shownEffect(row.EFF1);
        if (row.WARN == 1 && view) view->warnCells(!benemy, true, cast.roles);
    }
    if (cast.t == row.D_EFF2 && field_) field_->processEffect(*this, cast);
    if (cast.t == row.D_ATK) {
        if (row.WARN == 1 && view) view->warnCells(!benemy, false, cast.roles);
        if (field_) field_->resolve(*this, cast);
        // A unit that fell to its own attack's reflection keeps its cast and does no more.
        if (bDie) return;
    }
    if (cast.t < row.D_OVER) return;
    // Erased by key, because resolve may already have removed the entry and left the iterator
    // invalid.
    skills.erase(key);
    if (row.B_MOVE != 0) {
        if (field_) field_->startDashBack(*this);
        return;
    }
    if (field_ && field_->state().atk_tag == cellTag()) field_->state().atk_tag = 0;
    shownCastEnd();
}

void Combatant::onDashBack() {
    // Nothing of the attack is left to end for a unit that fell or left the field: its
    // death already freed the token, and it must not free one another unit holds now.
    if (bDie || !field_) return;
    bDash = false;
    if (field_->state().atk_tag == cellTag()) field_->state().atk_tag = 0;
    shownDashBackArrived();
}

void Combatant::deductHP(double amount, int crit) {
    // A unit dies once: after its fall it takes no more damage and counts no more.
    if (bDie) return;
    amount = std::floor(amount);
    if (!(amount > 0)) return;
    if (bati) return;
    // Capped because converting a double beyond the int64_t range is undefined; HP still loses the
    // full amount.
    int64_t shown = amount > 1e15 ? int64_t(1e15) : int64_t(amount);
    shownHpLost(shown, crit == 1);
    mHp -= amount;
    if (mHp > 0) {
        shownHpBar();
        return;
    }
    die();
}

void Combatant::die() {
    if (field_ && field_->view()) field_->view()->fell(*this);
    bDie = true;
    if (!field_) {
        shownFall();
        return;
    }
    battle::BattleState& state = field_->state();
    if (benemy) --state.enemy_sum;
    else --state.hero_sum;
    battle::BattleView* view = field_->view();
    // The casts stay in skills, but a fallen unit no longer advances them, so warning cells they
    // may have lit are put out here.
    for (const auto& [key, cast] : skills)
        if (cast.skill_info && cast.skill_info->WARN == 1 && view) view->warnCells(!benemy, false, cast.roles);
    if (state.atk_tag == cellTag()) state.atk_tag = 0;
    if (attri.leader.value_or(false) && view) view->leaderFell();
    shownFall();
    field_->startFade(*this);
}

void Combatant::addHP(double amount) {
    amount = std::floor(amount);
    if (!(amount > 0)) return;
    int64_t shown = amount > 1e15 ? int64_t(1e15) : int64_t(amount);
    shownHpGained(shown);
    // The gain shown can exceed the gain kept: 100 of 120 HP plus 50 shows 50 and ends at 120.
    mHp = std::min(mAllHp, mHp + amount);
    shownHpBar();
}

void Combatant::deductMP(double amount) {
    amount = std::floor(amount);
    if (!std::isfinite(amount)) return;
    mMp = std::max(0.0, mMp - amount);
    shownMp(std::nullopt);
}

void Combatant::addMP(double amount) {
    amount = std::floor(amount);
    if (!std::isfinite(amount)) return;
    int64_t shown = int64_t(std::clamp(amount, -1e15, 1e15));
    mMp = std::max(0.0, std::min(mAllMp, mMp + amount));
    shownMp(shown);
}
