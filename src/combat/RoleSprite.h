// One combatant's figure (`RoleSprite`): a node carrying the hero's figure with its
// shadow, leader mark and HP/MP bars, drawn from the battle model's combatant it is. The
// rules of the combatant (its tick, its HP and MP, its attacks) are the model's; this
// node only plays what they report: floating numbers, flashes, bars, dashes, the fall's
// fade, buff effects, the aura, and the figure's attack frames (<figure>_atk_1.png,
// _2, ... beside its still, where the art has them) through each of its own attacks. The line-up screens may build one off the field only
// to read its attributes: construction touches no battle state.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/Combatant.h"
#include "combat/CombatTypes.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "tools/AttributeTool.h"
#include "tools/EffectTool.h"

struct HeroInfoRow;

class RoleSprite : public engine::Node, public Combatant {
public:
    // Tags of the child nodes and actions other battle code looks for.
    static constexpr int kRockActionTag = EffectTool::kRockActionTag;
    static constexpr int kAuraTag = 8923;
    static constexpr int kFlashActionTag = 4401;
    static constexpr int kDeathActionTag = 4402;
    static constexpr int kDashActionTag = 4403;
    static constexpr int kDodgePulseTag = 5612;
    static constexpr int kAttackFramesTag = 4405;
    static constexpr int kMaxAttackFrames = 8;
    static constexpr float kAttackFrameSeconds = 0.09f;

    // A combatant with its attributes derived, not yet placed; nothing when the hero row is
    // missing or its basic attack names no skill row (such a unit cannot fight).
    static std::shared_ptr<RoleSprite> create(int64_t role_id, const BuildAttri& attri, bool benemy,
                                              const HeroInfoRow* role_info);
    RoleSprite();
    const char* kindName() const override { return "RoleSprite"; }

    // Where the node stands when not dashing: its cell's point.
    engine::Vec2 homePoint() const;

    engine::Sprite* figure() const { return figure_.get(); }
    engine::Sprite* hpBar() const { return hpBar_.get(); }
    engine::Sprite* mpBar() const { return mpBar_.get(); }
    // The figure's attack frames in the order they play (empty where the art has none).
    const std::vector<engine::SpriteFrame>& attackFrames() const { return attackFrames_; }

    // A figure taken off the field takes its combatant off the battlefield with it.
    void cleanup() override;

    void shownHpLost(int64_t amount, bool crit) override;
    void shownHpGained(int64_t amount) override;
    void shownMp(std::optional<int64_t> gained) override;
    void shownHpBar() override;
    void shownFall() override;
    void shownAtRest() override;
    void shownCastStart() override;
    void shownDashOut(const CellRef& target) override;
    void shownDashArrived() override;
    void shownDashBack() override;
    void shownDashBackArrived() override;
    void shownCastEnd() override;
    void shownAvatar(const std::string& actionKey) override;
    void shownEffect(const std::string& effectKey) override;
    void shownInterrupted() override;
    void shownReflected() override;
    void shownBuff(const std::string& buffKey, const std::string& effectKey) override;
    void hiddenBuff(const std::string& buffKey) override;
    void shownDodgePulse(bool on, bool opaque) override;
    void shownAura(const std::string& effectKey) override;

private:
    void buildParts();
    void refreshHpBar();
    void refreshMpBar();
    void flash();
    void loadAttackFrames(const std::string& stillFile);
    void playAttackFrames();
    void showStill();

    engine::SpritePtr figure_;
    engine::SpritePtr barBg_;
    engine::SpritePtr hpBar_;
    engine::SpritePtr mpBar_;
    engine::Vec2 dashPoint_;
    engine::SpriteFrame still_;
    std::vector<engine::SpriteFrame> attackFrames_;
    // Between a cast's start and its own avatar action: the attack a ranged cast shows
    // at once (a dashing one shows it on arrival).
    bool attackPending_ = false;
};
