/*
 * Draws one combatant and turns the model's reports into motion. create sets up the unit, fills
 * its attributes and then builds shadow, figure and bars. The shown methods change no health and
 * no cell: they start effects, or actions tagged so that a later report can stop them. A cast runs
 * from shownCastStart, with or without a dash out and back, to shownCastEnd, and attackPending_
 * decides where in it the swing is played.
 */
#include "combat/RoleSprite.h"

#include <algorithm>
#include <cmath>

#include "Global.h"
#include "battle/Battlefield.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Actions.h"
#include "engine/Resources.h"
#include "tools/EffectTool.h"

namespace {

constexpr float kDashSeconds = battle::Battlefield::kDashSeconds;
constexpr float kFadeSeconds = battle::Battlefield::kFadeSeconds;
constexpr float kDashOffset = 120;
// After a cast a figure's z-order is 768 minus its y, so those lower on screen stand in front: y =
// 200 gives 568. The value 868 puts a dashing figure before all of these as long as their y stays
// above -100.
constexpr int kDashZ = 868;
constexpr int kPartsZ = 100;
constexpr uint8_t kPulseLow = 77;    // 0.3 of full opacity
constexpr uint8_t kPulseHigh = 153;  // 0.6 of full opacity
constexpr float kPulseSeconds = 0.9f;

}  // namespace

RoleSprite::RoleSprite() = default;

// Gives null when setUp refuses the unit, and the line-up loaders then skip the slot. The
// attributes come before buildParts because that ends by sizing the bars from them.
std::shared_ptr<RoleSprite> RoleSprite::create(int64_t role_id, const BuildAttri& attri, bool benemy,
                                               const HeroInfoRow* role_info) {
    auto role = std::make_shared<RoleSprite>();
    if (!role->setUp(role_id, attri, benemy, role_info)) return nullptr;
    AttributeTool::shared().initAttri(*role);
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
    loadAttackFrames("res/image/heroItem/" + file);

    bool withMp = role_info->S_MP == 1;
    barBg_ = Sprite::create(withMp ? "res/image/combat/combat_plan_bg2.png" : "res/image/combat/combat_plan_bg1.png");
    barBg_->setAnchorPoint(Vec2(0.5f, 0.5f));
    Size bg = barBg_->getContentSize();
    // Puts the bar background right under the picture: a figure 140 high with a background 20 high
    // gives -70 - 10 = -80. With an MP bar the two bars sit half their own height above and below
    // that line.
    float barY = -figure_->getContentSize().height / 2 - bg.height / 2;
    barBg_->setPosition(0, barY);
    addChild(barBg_, kPartsZ);
    hpBar_ = Sprite::create(benemy ? "res/image/combat/enemy_hp_plan.png" : "res/image/combat/hero_hp_plan.png");
    // Anchored at the left end, so scaling the width empties the bar from the right. The x offset
    // of half its width centres it when full.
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

// Attack pictures are numbered from 1 beside the still: 5.png is followed by 5_atk_1.png and
// 5_atk_2.png. The first missing or misfit one ends the list, so a gap hides the later ones.
void RoleSprite::loadAttackFrames(const std::string& stillFile) {
    using namespace engine;
    still_ = SpriteFrame{figure_->getResourceName(), figure_->getTexture(), figure_->getTextureRect()};
    if (!still_.texture || still_.texture->isPlaceholder()) return;
    auto dot = stillFile.rfind('.');
    if (dot == std::string::npos) return;
    auto& res = Resources::instance();
    for (int k = 1; k <= kMaxAttackFrames; ++k) {
        std::string name = stillFile.substr(0, dot) + "_atk_" + std::to_string(k) + stillFile.substr(dot);
        if (!res.exists(name)) break;
        TexturePtr t = res.texture(name);
        // A frame of another size would shift the bars and shadow laid out from the still.
        if (t->isPlaceholder() || t->size() != still_.rect.size) break;
        attackFrames_.push_back(SpriteFrame{name, t, Rect(0, 0, float(t->width()), float(t->height()))});
    }
}

void RoleSprite::playAttackFrames() {
    using namespace engine;
    if (!figure_ || attackFrames_.empty()) return;
    figure_->stopActionByTag(kAttackFramesTag);
    std::vector<SpriteFrame> frames = attackFrames_;
    frames.push_back(still_);  // the swing ends on the still
    auto swing = Animate::create(Animation::create(std::move(frames), kAttackFrameSeconds));
    swing->setTag(kAttackFramesTag);
    figure_->runAction(swing);
}

// Stopping a swing midway leaves its last picture on the figure, so the still is put back by hand.
void RoleSprite::showStill() {
    if (!figure_ || attackFrames_.empty()) return;
    figure_->stopActionByTag(kAttackFramesTag);
    figure_->setSpriteFrame(still_);
}

void RoleSprite::refreshHpBar() {
    if (!hpBar_) return;
    // A maximum of zero or less shows an empty bar and avoids the division. The clamp keeps health
    // above the maximum from stretching the bar past its full width.
    double share = mAllHp > 0 ? mHp / mAllHp : 0;
    hpBar_->setScale(float(std::clamp(share, 0.0, 1.0)), 1);
}

void RoleSprite::refreshMpBar() {
    if (!mpBar_) return;
    double share = mAllMp > 0 ? mMp / mAllMp : 0;
    mpBar_->setScale(float(std::clamp(share, 0.0, 1.0)), 1);
}

// On a battlefield the place follows the unit's cell, so it stays right after a swap; otherwise
// the figure stays where it is.
engine::Vec2 RoleSprite::homePoint() const {
    return battlefield() ? battle::Battlefield::pointOf(cell()) : getPosition();
}

void RoleSprite::cleanup() {
    engine::Node::cleanup();
    if (battle::Battlefield* f = battlefield()) f->leave(*this);
}

// --- what the model reports -------------------------------------------------------------

void RoleSprite::shownHpLost(int64_t amount, bool crit) {
    // The bar is not touched here; it moves when shownHpBar is called.
    EffectTool& effects = EffectTool::shared();
    if (crit) effects.addCritEff(getPositionX(), getPositionY(), amount, _scale);
    else effects.addComAtkEff(getPositionX(), getPositionY(), amount, _scale);
    flash();
}

void RoleSprite::shownHpGained(int64_t amount) {
    EffectTool::shared().addAddHpEff(getPositionX(), getPositionY(), amount, _scale);
}

void RoleSprite::shownMp(std::optional<int64_t> gained) {
    if (gained) EffectTool::shared().addAddMpEff(getPositionX(), getPositionY(), *gained, _scale);
    refreshMpBar();
}

void RoleSprite::shownHpBar() { refreshHpBar(); }

void RoleSprite::flash() {
    using namespace engine;
    if (!figure_) return;
    Color3B red(180, 80, 50), white(255, 255, 255);
    // Two red blinks in seven steps of 0.05 seconds, 0.35 in all, ending on white so that no tint
    // remains.
    auto seq = Sequence::create({TintTo::create(0.05f, red), DelayTime::create(0.05f), TintTo::create(0.05f, white),
                                 DelayTime::create(0.05f), TintTo::create(0.05f, red), DelayTime::create(0.05f),
                                 TintTo::create(0.05f, white)});
    seq->setTag(kFlashActionTag);
    figure_->runAction(seq);
}

void RoleSprite::shownFall() {
    using namespace engine;
    showStill();
    if (hpBar_) hpBar_->setScale(0, 1);
    // The fade only shows the fall: the battlefield frees the cell when it is over.
    auto fade = FadeOut::create(kFadeSeconds);
    fade->setTag(kDeathActionTag);
    runAction(fade);
}

void RoleSprite::shownAtRest() { setScale(_scale); }

void RoleSprite::shownCastStart() {
    setScale(_scale);
    // shownAvatar plays the swing while this is set. shownDashOut clears it, because a dashing
    // unit swings in shownDashArrived and must not swing twice.
    attackPending_ = true;
}

void RoleSprite::shownDashOut(const CellRef& target) {
    using namespace engine;
    attackPending_ = false;  // the swing comes on arrival
    // The offset leaves room between the two figures: an enemy at y = 600 is met at 480, an own
    // target at y = 200 at 320.
    dashPoint_ = battle::Battlefield::pointOf(target) + Vec2(0, target.benemy ? -kDashOffset : kDashOffset);
    setLocalZOrder(kDashZ);
    auto move = EaseSineIn::create(MoveTo::create(kDashSeconds, dashPoint_));
    move->setTag(kDashActionTag);
    runAction(move);
}

// The model's moment and the figure's motion end on the same frame; the figure is put
// where its motion ends, whichever of the two the frame ran first.
void RoleSprite::shownDashArrived() {
    stopAllActionsByTag(kDashActionTag);
    setPosition(dashPoint_);
    stopAllActionsByTag(kRockActionTag);
    setRotation(0);
    playAttackFrames();
}

void RoleSprite::shownDashBack() {
    using namespace engine;
    EffectTool::shared().addRoleMoveEff(*this);
    auto back = MoveTo::create(kDashSeconds, homePoint());
    back->setTag(kDashActionTag);
    runAction(back);
}

void RoleSprite::shownDashBackArrived() {
    stopAllActionsByTag(kDashActionTag);
    // The cell is read again, as it may have changed since the move back began. The z-order comes
    // after, because it is worked out from the new y.
    setPosition(homePoint());
    setLocalZOrder(768 - int(getPositionY()));
    stopAllActionsByTag(kRockActionTag);
    setRotation(0);
}

void RoleSprite::shownCastEnd() { setLocalZOrder(768 - int(getPositionY())); }

void RoleSprite::shownAvatar(const std::string& actionKey) {
    if (attackPending_) {
        attackPending_ = false;
        playAttackFrames();
    }
    EffectTool::shared().addAvaterEff(figure_.get(), benemy, actionKey);
}

void RoleSprite::shownEffect(const std::string& effectKey) {
    EffectTool::shared().playFixCp(this, 0, engine::Vec2(0, 0), EffectTool::effectRow(effectKey));
}

void RoleSprite::shownInterrupted() { EffectTool::shared().addBreakEff(getPositionX(), getPositionY()); }

void RoleSprite::shownReflected() { EffectTool::shared().addFanTanEff(getPositionX(), getPositionY()); }

void RoleSprite::shownBuff(const std::string& buffKey, const std::string& effectKey) {
    engine::SpritePtr node = EffectTool::shared().getEffById(effectKey);
    if (!node) return;
    node->setName(buffKey);
    addChild(node, node->getLocalZOrder());
}

void RoleSprite::hiddenBuff(const std::string& buffKey) {
    // Gathered first because removeFromParent changes the child list being walked. Every direct
    // child with the key goes, so several pictures of one buff vanish together.
    std::vector<engine::NodePtr> marked;
    for (const engine::NodePtr& child : getChildren())
        if (child->getName() == buffKey) marked.push_back(child);
    for (const engine::NodePtr& child : marked) child->removeFromParent();
}

void RoleSprite::shownDodgePulse(bool on, bool opaque) {
    using namespace engine;
    // The pulse runs on the picture so that shadow and bars keep their opacity; the whole node
    // serves only when there is no picture. One cycle takes two times 0.9, or 1.8 seconds.
    Node& target = figure_ ? static_cast<Node&>(*figure_) : static_cast<Node&>(*this);
    if (!on) {
        // Stopping the pulse leaves the opacity wherever it was, so the caller says through opaque
        // whether the figure is to be solid again.
        if (opaque) target.setOpacity(255);
        target.stopActionByTag(kDodgePulseTag);
        return;
    }
    target.setOpacity(kPulseLow);
    auto pulse = RepeatForever::create(
        Sequence::create({FadeTo::create(kPulseSeconds, kPulseHigh), FadeTo::create(kPulseSeconds, kPulseLow)}));
    pulse->setTag(kDodgePulseTag);
    target.runAction(pulse);
}

void RoleSprite::shownAura(const std::string& aura) {
    engine::NodePtr shown = getChildByTag(kAuraTag);
    // One aura is shown at a time, found by kAuraTag, with its key as the name. An empty or
    // unknown key takes it off, the same key leaves the running one alone, and another key
    // replaces it.
    if (aura.empty() || !EffectTool::effectRow(aura)) {
        if (shown) shown->removeFromParent();
        return;
    }
    if (shown && shown->getName() == aura) return;
    if (shown) shown->removeFromParent();
    engine::SpritePtr node = EffectTool::shared().getEffById(aura);
    if (!node) return;
    node->setName(aura);
    node->setTag(kAuraTag);
    addChild(node, node->getLocalZOrder(), kAuraTag);
}
