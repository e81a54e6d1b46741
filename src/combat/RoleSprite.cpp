#include "combat/RoleSprite.h"

#include <cmath>

#include "Global.h"
#include "combat/RoleLayer.h"
#include "commonData/CombatData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Actions.h"
#include "manager/CallManger.h"
#include "tools/BuffTool.h"
#include "tools/EffectTool.h"
#include "tools/SkillTool.h"

namespace {

constexpr double kMinCooldownFactor = 0.1;
constexpr float kDashSeconds = 0.15f;
constexpr float kFadeSeconds = 2.0f;
constexpr int kPartsZ = 100;

void applyFn(const char* name, const engine::Value::List& args = {}) {
    if (auto calls = Global::instance().CallManger) calls->applyFn(name, args);
}

std::shared_ptr<RoleLayer> field() { return COMBAT_DATA.roles_layer.lock(); }

}  // namespace

RoleSprite::RoleSprite() = default;

std::shared_ptr<RoleSprite> RoleSprite::create(int64_t role_id, const BuildAttri& attri, bool benemy,
                                               const HeroInfoRow* role_info) {
    if (!role_info) {
        engine::logOnce("role-no-hero-" + std::to_string(role_id),
                        "battle: hero " + std::to_string(role_id) + " has no design row; no combatant");
        return nullptr;
    }
    const SkillInfoRow* atk = COMBAT_INFO.SkillInfo.find(role_info->COM_ATK);
    if (!atk) {
        engine::logOnce("role-no-attack-" + std::to_string(role_id),
                        "battle: hero " + std::to_string(role_id) + " has no basic attack row; no combatant");
        return nullptr;
    }
    auto role = std::make_shared<RoleSprite>();
    role->role_id = role_id;
    role->attri = attri;
    role->benemy = benemy;
    role->role_info = role_info;
    role->atk_id = role_info->COM_ATK;
    role->atk_info = atk;
    role->atk_cd = atk->PUBLIC_CD;
    // Enemies, and units built without a skill list, fight with their hero's own skill.
    std::string key = (benemy || !attri.skills) ? role_info->SKILL_ATK
                                                : (attri.skills->empty() ? std::string() : attri.skills->front());
    if (const SkillInfoRow* skill = COMBAT_INFO.SkillInfo.find(key)) {
        role->skill_id = key;
        role->skill_info = skill;
    } else {
        role->skill_id = role->atk_id;
        role->skill_info = atk;
    }
    role->skill_cd = role->skill_info->PUBLIC_CD;
    role->bDie = false;
    role->lv = attri.lv;
    AttributeTool::shared().initAttri(*role);
    role->s_cd = 0;
    role->buildParts();
    engine::log("battle: ", role_info->NAME, " str ", role->m_power, " agi ", role->m_agility, " int ", role->m_wit,
                " end ", role->m_end, " atk ", role->m_maxHurt, "/", role->m_minHurt, " def ", role->wlDef, "/",
                role->fsDef, " hit ", role->hit, " dodge ", role->dodge, " cri ", role->cri, " ten ", role->tenacity,
                " hp ", role->mHp, " mp ", role->mMp);
    return role;
}

void RoleSprite::buildParts() {
    using namespace engine;
    auto shadow = Sprite::create("res/image/combat_role_shadow.png");
    shadow->setAnchorPoint(Vec2(0.5f, 0.5f));
    shadow->setPosition(0, -70);
    addChild(shadow, kPartsZ);
    if (attri.leader.value_or(false)) {
        auto mark = Sprite::create("res/image/combat_hero_leader.png");
        mark->setAnchorPoint(Vec2(0.5f, 0.5f));
        mark->setPosition(0, -70);
        addChild(mark, 0);
    }
    std::string file = Global::instance().getImg(role_info->AVATAR);
    figure_ = Sprite::create("res/image/heroItem/" + file);
    figure_->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(figure_, kPartsZ);

    bool withMp = role_info->S_MP == 1;
    barBg_ = Sprite::create(withMp ? "res/image/combat/combat_plan_bg2.png" : "res/image/combat/combat_plan_bg1.png");
    barBg_->setAnchorPoint(Vec2(0.5f, 0.5f));
    Size bg = barBg_->getContentSize();
    float barY = -figure_->getContentSize().height / 2 - bg.height / 2;
    barBg_->setPosition(0, barY);
    addChild(barBg_, kPartsZ);
    hpBar_ = Sprite::create(benemy ? "res/image/combat/enemy_hp_plan.png" : "res/image/combat/hero_hp_plan.png");
    hpBar_->setAnchorPoint(Vec2(0, 0.5f));
    Size hp = hpBar_->getContentSize();
    hpBar_->setPosition(-hp.width / 2, withMp ? barY + hp.height / 2 : barY);
    addChild(hpBar_, kPartsZ);
    if (withMp) {
        mpBar_ = Sprite::create("res/image/combat/mp_plan.png");
        mpBar_->setAnchorPoint(Vec2(0, 0.5f));
        Size mp = mpBar_->getContentSize();
        mpBar_->setPosition(-mp.width / 2, barY - mp.height / 2);
        addChild(mpBar_, kPartsZ);
    }
    refreshHpBar();
    refreshMpBar();
}

void RoleSprite::refreshHpBar() {
    if (!hpBar_) return;
    double share = mAllHp > 0 ? mHp / mAllHp : 0;
    hpBar_->setScale(float(std::clamp(share, 0.0, 1.0)), 1);
}

void RoleSprite::refreshMpBar() {
    if (!mpBar_) return;
    double share = mAllMp > 0 ? mMp / mAllMp : 0;
    mpBar_->setScale(float(std::clamp(share, 0.0, 1.0)), 1);
}

double RoleSprite::cooldownOf(int cd) const { return double(cd) * std::max(kMinCooldownFactor, 1.0 + s_cd); }

engine::Vec2 RoleSprite::homePoint() const {
    auto f = field();
    return f ? f->getCp(CellRef{benemy, x, y}) : getPosition();
}

bool RoleSprite::isUpdata() const { return COMBAT_DATA.atk_tag == 0 || COMBAT_DATA.atk_tag == getTag(); }

void RoleSprite::updata() {
    // A fallen unit is never updated again, whoever calls.
    if (bDie) return;
    if (!isUpdata()) return;
    updataBuff();
    if (bDie) return;
    if (updataAllSkill()) return;
    setScale(_scale);
    atk_cd -= 1;
    skill_cd -= 1;
    if (atk_cd > 0) return;
    if (control) return;
    // An attack whose dash is still out or on its way back is not over.
    if (bDash) return;
    atk_cd = cooldownOf(atk_info->CD);
    if (silence) {
        fire(false);
        return;
    }
    if (skill_cd <= 0 && mMp > skill_info->MP && battle::draw(1, 100) < role_info->SKILL_ODDS) {
        skill_cd = cooldownOf(skill_info->CD);
        deductMP(skill_info->MP);
        fire(true);
        return;
    }
    fire(false);
}

void RoleSprite::fire(bool bSkill) {
    std::string key = bSkill ? (buff_skill_atk != 0 ? rowKey(buff_skill_atk) : skill_id)
                             : (buff_com_atk != 0 ? rowKey(buff_com_atk) : atk_id);
    auto self = std::static_pointer_cast<RoleSprite>(shared_from_this());
    if (SkillTool::shared().startAtk(self, key)) {
        COMBAT_DATA.atk_tag = getTag();
        bFireSkill = bSkill;
        return;
    }
    if (COMBAT_DATA.atk_tag == getTag()) COMBAT_DATA.atk_tag = 0;
}

void RoleSprite::updataBuff() {
    std::vector<std::string> keys;
    keys.reserve(buffs.size());
    for (const auto& [key, state] : buffs) keys.push_back(key);
    for (const std::string& key : keys) {
        if (!buffs.count(key) || !COMBAT_INFO.BuffInfo.find(key)) continue;
        BuffTool::shared().updateBuff(*this, key);
    }
}

bool RoleSprite::updataAllSkill() {
    if (skills.empty()) return false;
    std::vector<std::string> keys;
    for (const auto& [key, cast] : skills) keys.push_back(key);
    for (const std::string& key : keys) {
        if (bDie) break;
        updataSkill(key);
    }
    return true;
}

void RoleSprite::updataSkill(const std::string& key) {
    auto it = skills.find(key);
    if (it == skills.end() || !it->second.skill_info) return;
    auto guard = shared_from_this();
    SkillCast& running = it->second;
    running.t += 1;
    // The resolution may interrupt this very cast (a unit striking its own cell), so the
    // rest of the timeline works on a copy.
    const SkillCast cast = running;
    const SkillInfoRow& row = *cast.skill_info;
    EffectTool& effects = EffectTool::shared();
    if (cast.t == row.D_EFF1) {
        effects.playFixCp(this, 0, engine::Vec2(0, 0), EffectTool::effectRow(row.EFF1));
        if (row.WARN == 1) applyFn("showWarn", {engine::Value(!benemy), engine::Value(true), cellsToValue(cast.roles)});
    }
    if (cast.t == row.D_EFF2) SkillTool::shared().playProcessEffect(*this, cast);
    if (cast.t == row.D_ATK) {
        if (row.WARN == 1) applyFn("showWarn", {engine::Value(!benemy), engine::Value(false), cellsToValue(cast.roles)});
        SkillTool::shared().atkRoles(*this, cast);
        // A unit that fell to its own attack's reflection keeps its cast and does no more.
        if (bDie) return;
    }
    if (cast.t < row.D_OVER) return;
    skills.erase(key);
    if (row.B_MOVE != 0) {
        using namespace engine;
        effects.addRoleMoveEff(*this);
        std::weak_ptr<RoleSprite> weak = std::static_pointer_cast<RoleSprite>(shared_from_this());
        auto back = Sequence::create({MoveTo::create(kDashSeconds, homePoint()), CallFunc::create([weak] {
                                          if (auto self = weak.lock()) self->onDashBack();
                                      })});
        back->setTag(kDashActionTag);
        runAction(back);
        return;
    }
    if (COMBAT_DATA.atk_tag == getTag()) COMBAT_DATA.atk_tag = 0;
    setLocalZOrder(768 - int(getPositionY()));
}

void RoleSprite::onDashBack() {
    // Nothing of the attack is left to end for a unit that fell or left the field: its
    // death already freed the token, and it must not free one another unit holds now.
    if (bDie || !getParent()) return;
    bDash = false;
    if (COMBAT_DATA.atk_tag == getTag()) COMBAT_DATA.atk_tag = 0;
    setLocalZOrder(768 - int(getPositionY()));
    stopAllActionsByTag(kRockActionTag);
    setRotation(0);
}

void RoleSprite::deductHP(double amount, int crit) {
    // A unit dies once: after its fall it takes no more damage and counts no more.
    if (bDie) return;
    amount = std::floor(amount);
    if (!(amount > 0)) return;
    if (bati) return;
    EffectTool& effects = EffectTool::shared();
    int64_t shown = amount > 1e15 ? int64_t(1e15) : int64_t(amount);
    if (crit == 1) effects.addCritEff(getPositionX(), getPositionY(), shown, _scale);
    else effects.addComAtkEff(getPositionX(), getPositionY(), shown, _scale);
    mHp -= amount;
    flash();
    if (mHp > 0) {
        refreshHpBar();
        return;
    }
    die();
}

void RoleSprite::flash() {
    using namespace engine;
    if (!figure_) return;
    Color3B red(180, 80, 50), white(255, 255, 255);
    auto seq = Sequence::create({TintTo::create(0.05f, red), DelayTime::create(0.05f), TintTo::create(0.05f, white),
                                 DelayTime::create(0.05f), TintTo::create(0.05f, red), DelayTime::create(0.05f),
                                 TintTo::create(0.05f, white)});
    seq->setTag(kFlashActionTag);
    figure_->runAction(seq);
}

void RoleSprite::die() {
    using namespace engine;
    auto f = field();
    if (f && f->click_hero == getTag()) f->click_hero = 0;
    bDie = true;
    if (benemy) --COMBAT_DATA.enemy_sum;
    else --COMBAT_DATA.hero_sum;
    for (const auto& [key, cast] : skills)
        if (cast.skill_info && cast.skill_info->WARN == 1)
            applyFn("showWarn", {Value(!benemy), Value(false), cellsToValue(cast.roles)});
    if (COMBAT_DATA.atk_tag == getTag()) COMBAT_DATA.atk_tag = 0;
    if (attri.leader.value_or(false)) applyFn("leaderDie");
    if (hpBar_) hpBar_->setScale(0, 1);
    auto fade = Sequence::create({FadeOut::create(kFadeSeconds), RemoveSelf::create()});
    fade->setTag(kDeathActionTag);
    runAction(fade);
}

void RoleSprite::addHP(double amount) {
    amount = std::floor(amount);
    if (!(amount > 0)) return;
    int64_t shown = amount > 1e15 ? int64_t(1e15) : int64_t(amount);
    EffectTool::shared().addAddHpEff(getPositionX(), getPositionY(), shown, _scale);
    mHp = std::min(mAllHp, mHp + amount);
    refreshHpBar();
}

void RoleSprite::deductMP(double amount) {
    amount = std::floor(amount);
    if (!std::isfinite(amount)) return;
    mMp = std::max(0.0, mMp - amount);
    refreshMpBar();
}

void RoleSprite::addMP(double amount) {
    amount = std::floor(amount);
    if (!std::isfinite(amount)) return;
    int64_t shown = int64_t(std::clamp(amount, -1e15, 1e15));
    EffectTool::shared().addAddMpEff(getPositionX(), getPositionY(), shown, _scale);
    mMp = std::max(0.0, std::min(mAllMp, mMp + amount));
    refreshMpBar();
}
