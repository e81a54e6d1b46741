#include "tools/SkillTool.h"

#include <cmath>

#include "Global.h"
#include "combat/RoleLayer.h"
#include "combat/RoleSprite.h"
#include "commonData/CombatData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Actions.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "tools/AttributeTool.h"
#include "tools/BuffTool.h"
#include "tools/EffectTool.h"

namespace {

ModuleRegistrar<SkillTool> registrar("src.tools.SkillTool", [] { return std::make_shared<SkillTool>(); });

constexpr float kDashSeconds = 0.15f;
constexpr float kDashOffset = 120;
constexpr int kDashZ = 868;

std::shared_ptr<RoleLayer> field() { return COMBAT_DATA.roles_layer.lock(); }

// Every target cell of a cast: an empty cell shows the miss sprite at its point; a held
// one is handed to `hit` with the field.
template <typename Hit>
void forEachTarget(const SkillCast& cast, Hit hit) {
    auto f = field();
    if (!f) return;
    for (const CellRef& cell : cast.roles) {
        auto t = f->getRole(cell);
        if (!t) {
            engine::Vec2 p = f->getCp(cell);
            EffectTool::shared().addMissEff(p.x, p.y);
            continue;
        }
        hit(*f, cell, t);
    }
}

std::shared_ptr<RoleSprite> living(bool benemy, int row, int column) {
    auto f = field();
    return f ? f->getRole(CellRef{benemy, column, row}) : nullptr;
}

// (row, column) pairs of the fixed reach tables, by the acting unit's own (row, column).
using Cells = std::vector<std::pair<int, int>>;

const Cells& reachOfKind8(int row, int column) {
    static const Cells table[3][3] = {
        {{{1, 2}, {1, 1}, {1, 3}, {2, 2}, {2, 1}, {2, 3}, {3, 1}},
         {{1, 2}, {1, 1}, {1, 3}, {2, 2}, {2, 1}, {3, 2}},
         {{1, 2}, {1, 1}, {1, 3}, {2, 1}, {2, 3}, {3, 3}}},
        {{{1, 2}, {1, 1}, {1, 3}, {2, 1}}, {{1, 2}, {1, 1}, {2, 2}}, {{1, 1}, {1, 3}, {2, 3}}},
        {{{1, 1}}, {{1, 2}}, {{1, 3}}},
    };
    return table[row - 1][column - 1];
}

const Cells& summonPlaces(int row, int column) {
    static const Cells table[3][3] = {
        {{{1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}},
         {{1, 1}, {2, 2}, {2, 1}, {1, 3}, {3, 2}, {2, 3}, {3, 1}, {3, 3}},
         {{1, 1}, {2, 3}, {2, 1}, {1, 2}, {3, 3}, {2, 2}, {3, 1}, {3, 2}}},
        {{{1, 1}, {3, 1}, {2, 2}, {2, 3}, {1, 2}, {1, 3}, {3, 2}, {3, 3}},
         {{1, 2}, {2, 1}, {3, 2}, {1, 1}, {2, 3}, {3, 1}, {1, 3}, {3, 3}},
         {{1, 3}, {2, 1}, {3, 3}, {1, 1}, {2, 2}, {3, 1}, {1, 2}, {3, 2}}},
        {{{3, 2}, {2, 1}, {3, 3}, {2, 2}, {1, 1}, {2, 3}, {1, 2}, {1, 3}},
         {{2, 2}, {3, 1}, {2, 1}, {1, 2}, {3, 3}, {1, 1}, {2, 3}, {1, 3}},
         {{3, 1}, {2, 3}, {2, 1}, {3, 2}, {1, 3}, {2, 2}, {1, 1}, {1, 2}}},
    };
    return table[row - 1][column - 1];
}

bool inGrid(const RoleSprite& a) { return a.x >= 1 && a.x <= 3 && a.y >= 1 && a.y <= 3; }

CellRef cellOf(const RoleSprite& r) { return CellRef{r.benemy, r.x, r.y}; }

void pushLiving(std::vector<CellRef>& out, bool benemy, int row, int column) {
    if (auto r = living(benemy, row, column)) {
        CellRef c = cellOf(*r);
        for (const CellRef& have : out)
            if (have == c) return;
        out.push_back(c);
    }
}

// The first living opposing unit of a scan over (row, columns) orders.
std::shared_ptr<RoleSprite> firstOf(bool side, const std::array<std::array<int, 3>, 3>& columnsByRow) {
    for (int row = 1; row <= 3; ++row)
        for (int column : columnsByRow[size_t(row - 1)])
            if (auto r = living(side, row, column)) return r;
    return nullptr;
}

std::shared_ptr<RoleSprite> frontScan(const RoleSprite& a) {
    std::array<int, 3> order = a.x == 2 ? std::array<int, 3>{2, 1, 3}
                               : a.x == 3 ? std::array<int, 3>{3, 1, 2}
                                          : std::array<int, 3>{1, 2, 3};
    return firstOf(!a.benemy, {order, order, order});
}

std::shared_ptr<RoleSprite> rowWrapScan(const RoleSprite& a) {
    std::array<int, 3> first = a.x == 2 ? std::array<int, 3>{2, 3, 1}
                               : a.x == 3 ? std::array<int, 3>{3, 1, 2}
                                          : std::array<int, 3>{1, 2, 3};
    std::array<int, 3> plain{1, 2, 3};
    return firstOf(!a.benemy, {first, plain, plain});
}

// Neighbours of a cell: on its column in the next rows, then on its row in the next columns.
void pushNeighbours(std::vector<CellRef>& out, bool side, int row, int column) {
    if (row == 2) {
        pushLiving(out, side, 1, column);
        pushLiving(out, side, 3, column);
    } else {
        pushLiving(out, side, 2, column);
    }
    if (column == 1) {
        pushLiving(out, side, row, 2);
        pushLiving(out, side, row, 3);
    } else {
        pushLiving(out, side, row, 1);
    }
}

std::vector<CellRef> everyLiving(bool side, int leaveOut = 0) {
    std::vector<CellRef> out;
    for (int slot = 1; slot <= 9; ++slot) {
        if (slot == leaveOut) continue;
        pushLiving(out, side, gridRow(slot), gridColumn(slot));
    }
    return out;
}

const EffectInfoRow* effect(const std::string& key) { return EffectTool::effectRow(key); }

}  // namespace

SkillTool& SkillTool::shared() {
    Global& g = Global::instance();
    if (!g.SkillTool) g.bind(g.SkillTool, "src.tools.SkillTool");
    return *g.SkillTool;
}

// --- targeting --------------------------------------------------------------------------

std::vector<CellRef> SkillTool::getRolesBy(int kind, const RoleSprite& a) const {
    switch (kind) {
    case 1: return getRolesBy1(a);
    case 2: return getRolesBy2(a);
    case 3: return getRolesBy3(a);
    case 4: return getRolesBy4(a);
    case 5: return getRolesBy5(a);
    case 6: return getRolesBy6(a);
    case 7: return getRolesBy7(a);
    case 8: return getRolesBy8(a);
    case 9: return getRolesBy9(a);
    case 10: return getRolesBy10(a);
    case 11: return getRolesBy11(a);
    case 12: return getRolesBy12(a);
    case 13: return getRolesBy13(a);
    case 14: return getRolesBy14(a);
    default: return {};
    }
}

std::vector<CellRef> SkillTool::getRolesBy1(const RoleSprite& a) const {
    if (auto p = frontScan(a)) return {cellOf(*p)};
    return {};
}

std::vector<CellRef> SkillTool::getRolesBy2(const RoleSprite& a) const {
    auto p = rowWrapScan(a);
    if (!p) return {};
    std::vector<CellRef> out{cellOf(*p)};
    for (int column = 1; column <= 3; ++column) pushLiving(out, p->benemy, p->y, column);
    return out;
}

std::vector<CellRef> SkillTool::getRolesBy3(const RoleSprite& a) const {
    auto p = rowWrapScan(a);
    if (!p) return {};
    std::vector<CellRef> out{cellOf(*p)};
    for (int row = 1; row <= 3; ++row) pushLiving(out, p->benemy, row, p->x);
    return out;
}

std::vector<CellRef> SkillTool::getRolesBy4(const RoleSprite& a) const {
    std::vector<CellRef> all = everyLiving(!a.benemy);
    if (all.empty()) return {};
    int64_t pick = battle::draw(1, int64_t(all.size()));
    return {all[size_t(pick - 1)]};
}

std::vector<CellRef> SkillTool::getRolesBy5(const RoleSprite& a) const { return everyLiving(!a.benemy); }

std::vector<CellRef> SkillTool::getRolesBy6(const RoleSprite& a) const {
    auto p = rowWrapScan(a);
    if (!p) return {};
    std::vector<CellRef> out{cellOf(*p)};
    pushNeighbours(out, p->benemy, p->y, p->x);
    return out;
}

std::vector<CellRef> SkillTool::getRolesBy7(const RoleSprite& a) const { return everyLiving(!a.benemy, 4); }

std::vector<CellRef> SkillTool::getRolesBy8(const RoleSprite& a) const {
    std::vector<CellRef> out;
    if (!inGrid(a)) return out;
    for (auto [row, column] : reachOfKind8(a.y, a.x)) pushLiving(out, !a.benemy, row, column);
    return out;
}

std::vector<CellRef> SkillTool::getRolesBy9(const RoleSprite& a) const {
    std::vector<CellRef> out;
    for (int column = 1; column <= 3; ++column) pushLiving(out, a.benemy, a.y, column);
    return out;
}

std::vector<CellRef> SkillTool::getRolesBy10(const RoleSprite& a) const {
    std::vector<CellRef> out;
    if (!inGrid(a)) return out;
    pushNeighbours(out, a.benemy, a.y, a.x);
    out.push_back(cellOf(a));
    return out;
}

std::vector<CellRef> SkillTool::getRolesBy11(const RoleSprite& a) const {
    auto f = field();
    if (!f) return {};
    std::shared_ptr<RoleSprite> best;
    double bestRatio = 0;
    for (int slot = 1; slot <= 9; ++slot) {
        auto r = f->getRole(CellRef{a.benemy, gridColumn(slot), gridRow(slot)});
        if (!r) continue;
        double ratio = r->mAllHp > 0 ? r->mHp / r->mAllHp : 0;
        if (!best || ratio < bestRatio) {
            best = r;
            bestRatio = ratio;
        }
    }
    if (!best) return {};
    return {cellOf(*best)};
}

std::vector<CellRef> SkillTool::getRolesBy12(const RoleSprite& a) const { return everyLiving(a.benemy); }

std::vector<CellRef> SkillTool::getRolesBy13(const RoleSprite& a) const {
    auto f = field();
    if (!f || !inGrid(a)) return {};
    for (auto [row, column] : summonPlaces(a.y, a.x)) {
        CellRef cell{a.benemy, column, row};
        if (!f->getRoleNode(cell.tag())) return {cell};
    }
    return {};
}

std::vector<CellRef> SkillTool::getRolesBy14(const RoleSprite& a) const { return {cellOf(a)}; }

std::vector<CellRef> SkillTool::getBeAtkRoles(const RoleSprite* a, const SkillInfoRow* row) const {
    if (!a || !row) return {};
    if (getRoleSum(!a->benemy) <= 0) return {};
    if (a->bDie) return {};
    if (row->T_LOCK < 1 || row->T_LOCK > 14) return {};
    return getRolesBy(row->T_LOCK, *a);
}

int SkillTool::getRoleSum(bool benemy) const { return benemy ? COMBAT_DATA.enemy_sum : COMBAT_DATA.hero_sum; }

// --- resolution -------------------------------------------------------------------------

bool SkillTool::startAtk(const std::shared_ptr<RoleSprite>& c, const std::string& key) {
    using namespace engine;
    if (!c || c->skills.count(key) || c->bDash) return false;
    const SkillInfoRow* row = COMBAT_INFO.SkillInfo.find(key);
    if (!row) return false;
    std::vector<CellRef> targets = getBeAtkRoles(c.get(), row);
    if (targets.empty()) return false;
    auto f = field();
    if (!f) return false;
    SkillCast cast{targets, row, -1};
    Vec2 dash = f->getCp(targets.front()) + Vec2(0, targets.front().benemy ? -kDashOffset : kDashOffset);
    c->setScale(c->_scale);
    if (row->B_MOVE != 0) {
        c->bDash = true;
        c->setLocalZOrder(kDashZ);
        std::weak_ptr<RoleSprite> weak = c;
        auto move = Sequence::create({EaseSineIn::create(MoveTo::create(kDashSeconds, dash)), CallFunc::create([weak, key, cast] {
            // A unit that fell or left the field on the way keeps nothing of this attack.
            auto self = weak.lock();
            if (!self || self->bDie || !self->getParent()) return;
            EffectTool::shared().addAvaterEff(self.get(), cast.skill_info->ATK_AV_ID);
            self->skills[key] = cast;
            self->stopAllActionsByTag(RoleSprite::kRockActionTag);
            self->setRotation(0);
        })});
        move->setTag(RoleSprite::kDashActionTag);
        c->runAction(move);
    } else {
        EffectTool::shared().addAvaterEff(c.get(), row->ATK_AV_ID);
        c->skills[key] = cast;
    }
    return true;
}

void SkillTool::atkRoles(RoleSprite& c, const SkillCast& cast) {
    if (c.bDie || !cast.skill_info) return;
    const SkillInfoRow& row = *cast.skill_info;
    if (row.T_SKILL < 0 || row.T_SKILL > 3) return;
    EffectTool::shared().backGroundEff(row.SCREEN_EFF);
    switch (row.T_SKILL) {
    case 0: atkRoleBy0(c, cast); break;
    case 1: atkRoleBy1(c, cast); break;
    case 2: atkRoleBy2(c, cast); break;
    case 3: atkRoleBy3(c, cast); break;
    default: break;
    }
    addBuf(c, cast);
}

int SkillTool::fakeBJ(const RoleSprite& attacker, const RoleSprite& target) const {
    AttributeTool& attributes = AttributeTool::shared();
    int64_t roll = battle::draw(1, 99);
    double tenacity = attributes.get(target, ATTRI_TYPE.TENACITY);
    // Without tenacity the ratio has no value: such a target takes no critical hits.
    if (!(tenacity > 0)) return 0;
    double c = 0.1 * attributes.get(attacker, ATTRI_TYPE.CRI) / tenacity;
    return double(roll) < 100 * c ? 1 : 0;
}

int SkillTool::fakeMZ(const RoleSprite& attacker, const RoleSprite& target) const {
    AttributeTool& attributes = AttributeTool::shared();
    int64_t roll = battle::draw(1, 99);
    double dodge = attributes.get(target, ATTRI_TYPE.DODGE);
    // Without dodge the ratio has no value: such a target is always hit.
    if (!(dodge > 0)) return 1;
    double hit = attributes.get(attacker, ATTRI_TYPE.HIT);
    double m = 0.5 + 0.5 * (hit - dodge) / dodge;
    m = std::clamp(std::isfinite(m) ? m : 1.0, 0.25, 1.0);
    return double(roll) < 100 * m ? 1 : 0;
}

int64_t SkillTool::attackValue(const RoleSprite& c) const {
    AttributeTool& attributes = AttributeTool::shared();
    auto bound = [](double v) -> int64_t {
        if (!std::isfinite(v)) return 0;
        return int64_t(std::floor(std::clamp(v, -1e15, 1e15)));
    };
    int64_t lo = bound(attributes.get(c, ATTRI_TYPE.MIN_ATK));
    int64_t hi = bound(attributes.get(c, ATTRI_TYPE.MAX_ATK));
    if (lo > hi) std::swap(lo, hi);
    return battle::draw(lo, hi);
}

void SkillTool::atkRoleBy1(RoleSprite& c, const SkillCast& cast) {
    AttributeTool& attributes = AttributeTool::shared();
    EffectTool& effects = EffectTool::shared();
    const SkillInfoRow& row = *cast.skill_info;
    int casterClass = c.role_info ? c.role_info->OCCUPATION_TYPE : 0;
    forEachTarget(cast, [&](RoleLayer& f, const CellRef& cell, const auto& t) {
        int crit = fakeBJ(c, *t);
        double k = crit ? 1.5 : 1.0;
        t->bAtk = true;
        if (!c.bFireSkill && !fakeMZ(c, *t)) {
            engine::Vec2 p = f.getCp(cell);
            effects.addMissEff(p.x, p.y);
            return;
        }
        double a = double(attackValue(c));
        double d = c.bFireSkill ? a * (1 - attributes.get(*t, ATTRI_TYPE.FS_DEF_EFF)) * row.HURT * k
                                : a * (1 - attributes.get(*t, ATTRI_TYPE.WL_DEF_EFF)) * row.CD / 20.0 * k;
        t->deductHP(d, crit);
        breakSkill(row.ATK_BREAK, *t);
        effects.addAvaterEff(t.get(), row.BEATK_AV_ID);
        effects.playFixCp(t.get(), 0, engine::Vec2(0, 0), effect(row.EFF3));
        auto [kind, ratio] = t->fantan;
        if (kind == 0 || kind == casterClass) {
            double r = d * ratio;
            if (r > 0) {
                c.deductHP(r);
                effects.addFanTanEff(c.getPositionX(), c.getPositionY());
            }
        }
    });
}

void SkillTool::atkRoleBy2(RoleSprite& c, const SkillCast& cast) {
    const SkillInfoRow& row = *cast.skill_info;
    forEachTarget(cast, [&](RoleLayer&, const CellRef&, const auto& t) {
        t->addHP(double(attackValue(c)) * row.HURT);
        EffectTool::shared().addAvaterEff(t.get(), row.BEATK_AV_ID);
        EffectTool::shared().playFixCp(t.get(), 0, engine::Vec2(0, 0), effect(row.EFF3));
    });
}

void SkillTool::atkRoleBy0(RoleSprite&, const SkillCast& cast) {
    const SkillInfoRow& row = *cast.skill_info;
    forEachTarget(cast, [&](RoleLayer&, const CellRef&, const auto& t) {
        EffectTool::shared().addAvaterEff(t.get(), row.BEATK_AV_ID);
        EffectTool::shared().playFixCp(t.get(), 0, engine::Vec2(0, 0), effect(row.EFF3));
    });
}

void SkillTool::atkRoleBy3(RoleSprite& c, const SkillCast& cast) {
    auto f = field();
    if (!f) return;
    const SkillInfoRow& row = *cast.skill_info;
    int64_t heroId = int64_t(row.SPECIAL_DATA);
    const HeroInfoRow* hero = COMBAT_INFO.HeroInfo.find(heroId);
    for (const CellRef& cell : cast.roles) {
        // A cell still held by a fading unit is not free: two units never share a tag.
        if (f->getRoleNode(cell.tag())) continue;
        BuildAttri attri;
        attri.lv = c.lv;
        auto unit = RoleSprite::create(heroId, attri, c.benemy, hero);
        if (!unit) continue;
        unit->setPosition(f->getCp(cell));
        unit->x = cell.x;
        unit->y = cell.y;
        unit->zaohuan = true;
        // A summon's cooldowns run as a line-up unit's do.
        unit->s_cd = 0;
        int z;
        if (c.benemy) {
            unit->_scale = 0.8f * 1.2f;
            z = 100 + 3 - cell.y;
            ++COMBAT_DATA.enemy_sum;
        } else {
            unit->_scale = 1.2f;
            z = 100;
            ++COMBAT_DATA.hero_sum;
        }
        unit->setScale(unit->_scale);
        EffectTool::shared().addAvaterEff(unit.get(), row.BEATK_AV_ID);
        EffectTool::shared().playFixCp(unit.get(), 0, engine::Vec2(0, 0), effect(row.EFF3));
        f->addChild(unit, z, cell.tag());
    }
}

void SkillTool::addBuf(RoleSprite& c, const SkillCast& cast) {
    const SkillInfoRow& row = *cast.skill_info;
    if (row.T_BUF.empty()) return;
    auto f = field();
    if (!f) return;
    std::vector<CellRef> cells = cast.roles;
    if (row.T_LOCK_BUF != 0 && row.T_LOCK_BUF != row.T_LOCK) cells = getRolesBy(row.T_LOCK_BUF, c);
    for (const CellRef& cell : cells) {
        auto t = f->getRole(cell);
        if (!t) continue;
        for (const std::string& key : row.T_BUF) BuffTool::shared().addBuff(*t, key);
    }
}

void SkillTool::breakSkill(int strength, RoleSprite& t) {
    std::vector<std::string> selected;
    for (const auto& [key, cast] : t.skills)
        if (cast.skill_info && cast.t < cast.skill_info->D_BREAK && cast.skill_info->BE_ATK_BREAK < strength)
            selected.push_back(key);
    if (selected.empty()) return;
    EffectTool::shared().addBreakEff(t.getPositionX(), t.getPositionY());
    for (const std::string& key : selected) t.skills.erase(key);
    // The interrupted attack never reaches its dash back: the unit stays where it stands
    // with the token, and its next attack may start from there.
    t.bDash = false;
}

void SkillTool::playProcessEffect(RoleSprite& c, const SkillCast& cast) {
    using namespace engine;
    auto f = field();
    if (!f || !cast.skill_info) return;
    const SkillInfoRow& row = *cast.skill_info;
    const EffectInfoRow* eff = effect(row.EFF2);
    EffectTool& effects = EffectTool::shared();
    Vec2 from = c.getPosition();
    Vec2 centre = f->getCp(CellRef{!c.benemy, 1, 2});
    float radius = std::max(50.0f, float(row.SPECIAL_DATA) * c._scale);
    switch (row.T_EFF2) {
    case 1:
        for (const CellRef& cell : cast.roles) effects.playUnFixCp(f.get(), 0, from, f->getCp(cell), eff);
        break;
    case 2: effects.playRandomRangeEff(f.get(), centre, radius, 40, 0.04f, eff); break;
    case 3:
        if (!cast.roles.empty()) effects.playFixCp(f.get(), 0, f->getCp(cast.roles.front()), eff);
        break;
    case 4:
        if (!cast.roles.empty()) effects.playUnFixCp(f.get(), 0, from, f->getCp(cast.roles.front()), eff);
        break;
    case 5: {
        effects.playRandomRangeEff(f.get(), centre, radius, 15, 0.06f, eff);
        auto sprite = Sprite::createWithSpriteFrameName("skill_83_1.png");
        sprite->setScale(3);
        sprite->setPosition(centre);
        f->addChild(sprite, 99);
        sprite->runAction(Sequence::create({DelayTime::create(2.5f), RemoveSelf::create()}));
        break;
    }
    case 6: effects.playFixCp(f.get(), 0, from, eff); break;
    default: break;
    }
}
