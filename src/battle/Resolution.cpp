/*
 * Turns an attack into its consequences. startAttack checks the unit, picks the targets once and
 * stores them in a SkillCast, which either joins the unit's skills at once or travels with a dash
 * timer. When the timeline reaches its damage step, resolve passes the cast to one handler chosen
 * by T_SKILL and then applies the buffs. Rolls are drawn along the way, so changing their order or
 * number changes the results that follow.
 */
#include <algorithm>
#include <cmath>

#include "battle/Battlefield.h"
#include "commonData/combatInfo/CombatInfo.h"

// Attack resolution: an attack from its start (with the dash to the first target) to its
// damage, healing, summons and buffs, with the critical and hit rolls drawn in their
// fixed order.
namespace battle {

namespace {

constexpr int kShowerTries = 1000;

double distance(engine::Vec2 a, engine::Vec2 b) {
    double dx = double(b.x) - double(a.x), dy = double(b.y) - double(a.y);
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// Picks points in a square around the centre and keeps the first one inside the circle, so each
// point takes a varying number of draws. The loop includes its upper bound: a count of 15 gives 16
// points, and zero or less gives one.
std::vector<engine::Vec2> showerPoints(engine::Vec2 centre, float radius, int count) {
    int64_t span = int64_t(std::floor(2 * double(radius)));
    std::vector<engine::Vec2> points;
    for (int i = 0; i <= std::max(0, count); ++i) {
        engine::Vec2 p = centre;
        for (int tries = 0; tries < kShowerTries; ++tries) {
            engine::Vec2 q(centre.x - radius + float(draw(1, span)), centre.y - radius + float(draw(1, span)));
            if (distance(q, centre) <= radius) {
                p = q;
                break;
            }
        }
        points.push_back(p);
    }
    return points;
}

bool Battlefield::startAttack(Combatant& c, const std::string& key) {
    if (c.skills.count(key) || c.bDash) return false;
    const SkillInfoRow* row = COMBAT_INFO.SkillInfo.find(key);
    if (!row) return false;
    std::vector<CellRef> picked = attackTargets(c, row);
    if (picked.empty()) return false;
    SkillCast cast{picked, row, -1};
    c.shownCastStart();
    if (row->B_MOVE != 0) {
        // While the dash is out the cast is not in skills, so updataAllSkill doesn't see it; bDash
        // is what keeps a second attack from starting.
        c.bDash = true;
        c.shownDashOut(picked.front());
        addTimer(c, Timer::DashOut, kDashSeconds, key, std::move(cast));
    } else {
        c.shownAvatar(row->ATK_AV_ID);
        c.skills[key] = std::move(cast);
    }
    return true;
}

void Battlefield::resolve(Combatant& c, const SkillCast& cast) {
    if (c.bDie || !cast.skill_info) return;
    const SkillInfoRow& row = *cast.skill_info;
    if (row.T_SKILL < 0 || row.T_SKILL > 3) return;
    if (view_ && row.SCREEN_EFF > 0) view_->screenFlash(row.SCREEN_EFF);
    switch (row.T_SKILL) {
    case 0: resolveEffects(c, cast); break;
    case 1: resolveDamage(c, cast); break;
    case 2: resolveHealing(c, cast); break;
    case 3: resolveSummons(c, cast); break;
    default: break;
    }
    // Buffs come last, so targets felled by the damage get none. A T_SKILL outside 0 to 3 has
    // already returned and gives no buffs either.
    resolveBuffs(c, cast);
}

int Battlefield::critRoll(const Combatant& attacker, const Combatant& target) {
    // Drawn before the tenacity test, so the number of draws doesn't depend on it. With CRI 200
    // and TENACITY 100, c is 0.2 and rolls below 20 are critical.
    int64_t roll = draw(1, 99);
    double tenacity = value(target, ATTRI_TYPE.TENACITY);
    // Without tenacity the ratio has no value: such a target takes no critical hits.
    if (!(tenacity > 0)) return 0;
    double c = 0.1 * value(attacker, ATTRI_TYPE.CRI) / tenacity;
    return double(roll) < 100 * c ? 1 : 0;
}

int Battlefield::hitRoll(const Combatant& attacker, const Combatant& target) {
    int64_t roll = draw(1, 99);
    double dodge = value(target, ATTRI_TYPE.DODGE);
    // Without dodge the ratio has no value: such a target is always hit.
    if (!(dodge > 0)) return 1;
    double hit = value(attacker, ATTRI_TYPE.HIT);
    // Equal hit and dodge give 0.5, and 150 against 100 gives 0.75. The clamp below leaves at
    // least 0.25, and at 1.0 no roll from 1 to 99 can miss.
    double m = 0.5 + 0.5 * (hit - dodge) / dodge;
    m = std::clamp(std::isfinite(m) ? m : 1.0, 0.25, 1.0);
    return double(roll) < 100 * m ? 1 : 0;
}

int64_t Battlefield::attackValue(const Combatant& c) {
    auto bound = [](double v) -> int64_t {
        if (!std::isfinite(v)) return 0;
        return int64_t(std::floor(std::clamp(v, -1e15, 1e15)));
    };
    int64_t lo = bound(value(c, ATTRI_TYPE.MIN_ATK));
    int64_t hi = bound(value(c, ATTRI_TYPE.MAX_ATK));
    if (lo > hi) std::swap(lo, hi);
    return draw(lo, hi);
}

void Battlefield::resolveDamage(Combatant& c, const SkillCast& cast) {
    const SkillInfoRow& row = *cast.skill_info;
    int casterClass = c.role_info ? c.role_info->OCCUPATION_TYPE : 0;
    for (const CellRef& cell : cast.roles) {
        Combatant* t = living(cell);
        if (!t) {
            if (view_) view_->missAt(cell);
            continue;
        }
        // The target stays alive through its own fall and the caster's reflection.
        std::shared_ptr<Combatant> guard = occupant(cell.tag());
        // Draws for a living target run in this order: critical, then hit for a basic attack only,
        // then attack value. A miss has therefore used a critical roll but no attack value.
        int crit = critRoll(c, *t);
        double k = crit ? 1.5 : 1.0;
        // Set before the hit roll, so a missed target also counts as attacked for talents with
        // BE_ATK 1.
        t->bAtk = true;
        if (!c.bFireSkill && !hitRoll(c, *t)) {
            if (view_) view_->missAt(cell);
            continue;
        }
        double a = double(attackValue(c));
        // Skills scale by HURT, basic attacks by CD over 20. A basic attack with value 100,
        // WL_DEF_EFF 0.2, CD 30 and a critical gives 100 * 0.8 * 30 / 20 * 1.5 = 180.
        double d = c.bFireSkill ? a * (1 - value(*t, ATTRI_TYPE.FS_DEF_EFF)) * row.HURT * k
                                : a * (1 - value(*t, ATTRI_TYPE.WL_DEF_EFF)) * row.CD / 20.0 * k;
        t->deductHP(d, crit);
        interrupt(row.ATK_BREAK, *t);
        t->shownAvatar(row.BEATK_AV_ID);
        t->shownEffect(row.EFF3);
        auto [kind, ratio] = t->fantan;
        if (kind == 0 || kind == casterClass) {
            // Taken from d before flooring and regardless of bati, so a target that lost no HP
            // still reflects: 180 at ratio 0.25 sends back 45. A caster felled by this still
            // strikes its remaining targets.
            double r = d * ratio;
            if (r > 0) {
                c.deductHP(r);
                c.shownReflected();
            }
        }
    }
}

void Battlefield::resolveHealing(Combatant& c, const SkillCast& cast) {
    const SkillInfoRow& row = *cast.skill_info;
    for (const CellRef& cell : cast.roles) {
        Combatant* t = living(cell);
        if (!t) {
            if (view_) view_->missAt(cell);
            continue;
        }
        t->addHP(double(attackValue(c)) * row.HURT);
        t->shownAvatar(row.BEATK_AV_ID);
        t->shownEffect(row.EFF3);
    }
}

void Battlefield::resolveEffects(Combatant&, const SkillCast& cast) {
    const SkillInfoRow& row = *cast.skill_info;
    for (const CellRef& cell : cast.roles) {
        Combatant* t = living(cell);
        if (!t) {
            if (view_) view_->missAt(cell);
            continue;
        }
        t->shownAvatar(row.BEATK_AV_ID);
        t->shownEffect(row.EFF3);
    }
}

void Battlefield::resolveSummons(Combatant& c, const SkillCast& cast) {
    const SkillInfoRow& row = *cast.skill_info;
    int64_t heroId = int64_t(row.SPECIAL_DATA);
    for (const CellRef& cell : cast.roles) {
        // A cell still held by a fading unit is not free: two units never share a tag.
        if (occupant(cell.tag())) continue;
        if (!spawn_) continue;
        BuildAttri attri;
        attri.lv = c.lv;
        std::shared_ptr<Combatant> unit = spawn_(heroId, attri, c.benemy);
        if (!unit) continue;
        // The position is set before the unit enters cells_, because its tag is computed from x
        // and y and must match the slot.
        unit->x = cell.x;
        unit->y = cell.y;
        unit->zaohuan = true;
        // A summon's cooldowns run as a line-up unit's do.
        unit->s_cd = 0;
        if (c.benemy) {
            unit->_scale = 0.8f * 1.2f;
            // Balances the decrement that die makes when the summon falls.
            ++state_.enemy_sum;
        } else {
            unit->_scale = 1.2f;
            ++state_.hero_sum;
        }
        if (unit->field_ && unit->field_ != this) unit->field_->leave(*unit);
        unit->field_ = this;
        cells_[cell.benemy ? 1 : 0][cell.slot()] = unit;
        if (view_) view_->summoned(*unit, row);
    }
}

void Battlefield::resolveBuffs(Combatant& c, const SkillCast& cast) {
    const SkillInfoRow& row = *cast.skill_info;
    if (row.T_BUF.empty()) return;
    std::vector<CellRef> cells = cast.roles;
    // When the kinds agree the cast's own cells are reused, so a random kind isn't picked a second
    // time. A different kind is scanned now, after the damage.
    if (row.T_LOCK_BUF != 0 && row.T_LOCK_BUF != row.T_LOCK) cells = targets(row.T_LOCK_BUF, c);
    for (const CellRef& cell : cells) {
        Combatant* t = living(cell);
        if (!t) continue;
        for (const std::string& key : row.T_BUF) addBuff(*t, key);
    }
}

void Battlefield::interrupt(int strength, Combatant& t) {
    bool any = false;
    for (auto it = t.skills.begin(); it != t.skills.end();) {
        const SkillCast& cast = it->second;
        // Both conditions must hold: the cast is still before D_BREAK, and its BE_ATK_BREAK is
        // strictly below the strength, so 2 against 2 goes on.
        if (cast.skill_info && cast.t < cast.skill_info->D_BREAK && cast.skill_info->BE_ATK_BREAK < strength) {
            if (!any) t.shownInterrupted();
            any = true;
            it = t.skills.erase(it);
        } else {
            ++it;
        }
    }
    if (!any) return;
    // The interrupted attack never reaches its dash back: the unit stays where it stands
    // with the token, and its next attack may start from there.
    t.bDash = false;
}

void Battlefield::processEffect(Combatant& c, const SkillCast& cast) {
    if (!cast.skill_info) return;
    const SkillInfoRow& row = *cast.skill_info;
    std::vector<engine::Vec2> shower;
    // The shower's points are part of the battle's draws, so they are drawn here in their
    // place whether or not anything shows them.
    if ((row.T_EFF2 == 2 || row.T_EFF2 == 5) && effectRow(row.EFF2)) {
        engine::Vec2 centre = pointOf(CellRef{!c.benemy, 1, 2});
        // SPECIAL_DATA 40 at scale 1.2 gives 48, which is raised to 50.
        float radius = std::max(50.0f, float(row.SPECIAL_DATA) * c._scale);
        shower = showerPoints(centre, radius, row.T_EFF2 == 2 ? 40 : 15);
    }
    if (view_) view_->processEffect(c, cast, shower);
}

}  // namespace battle
