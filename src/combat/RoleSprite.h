// One combatant (`RoleSprite`): a node carrying the hero's figure with its shadow, leader
// mark and HP/MP bars, plus the derived attributes, cooldowns, status flags, buffs and the
// attack it is running. The role field builds one per occupied cell and calls `updata`
// once per battle tick; resolution and buffs change its HP and MP through the operations
// here, and its death is told to the battle through `COMBAT_DATA`. The line-up screens may
// build one off the field only to read its attributes: construction touches no battle state.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "combat/CombatTypes.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "tools/AttributeTool.h"

struct HeroInfoRow;
struct SkillInfoRow;

// One running basic attack or skill: its targets (fixed at its start), its row and its
// tick counter, -1 at the start and 0 on its first advance.
struct SkillCast {
    std::vector<CellRef> roles;
    const SkillInfoRow* skill_info = nullptr;
    int t = -1;
};

// One buff on a combatant: owner updates left, and for the interval kinds updates left to
// the next interval effect.
struct BuffState {
    int st = 0;
    int jt = 0;
};

class RoleSprite : public engine::Node, public CombatantAttributes {
public:
    // Tags of the child nodes and actions other battle code looks for.
    static constexpr int kRockActionTag = 1111;
    static constexpr int kAuraTag = 8923;
    static constexpr int kFlashActionTag = 4401;
    static constexpr int kDeathActionTag = 4402;
    static constexpr int kDashActionTag = 4403;
    static constexpr int kDodgePulseTag = 5612;

    // A combatant with its attributes derived, not yet placed; nothing when the hero row is
    // missing or its basic attack names no skill row (such a unit cannot fight).
    static std::shared_ptr<RoleSprite> create(int64_t role_id, const BuildAttri& attri, bool benemy,
                                              const HeroInfoRow* role_info);
    RoleSprite();
    const char* kindName() const override { return "RoleSprite"; }

    // One battle tick of this combatant.
    void updata();
    // True while the turn token is free or held by this combatant.
    bool isUpdata() const;
    // Starts the skill (true) or the basic attack.
    void fire(bool bSkill = false);
    // Damage; `crit` 1 shows the critical number. Floored; 0 or less does nothing.
    void deductHP(double amount, int crit = 0);
    void addHP(double amount);
    void deductMP(double amount);
    void addMP(double amount);
    void updataBuff();
    // True when an attack was running at the start of the call; advances it.
    bool updataAllSkill();
    void updataSkill(const std::string& key);

    // The cooldown a row's CD gives under the current factor (never below a tenth of it).
    double cooldownOf(int cd) const;
    // Where the node stands when not dashing: its cell's point.
    engine::Vec2 homePoint() const;
    // The arrival of a dash back at the own cell: the attack is over.
    void onDashBack();

    engine::Sprite* figure() const { return figure_.get(); }
    engine::Sprite* hpBar() const { return hpBar_.get(); }
    engine::Sprite* mpBar() const { return mpBar_.get(); }

    std::string atk_id;
    const SkillInfoRow* atk_info = nullptr;
    std::string skill_id;
    const SkillInfoRow* skill_info = nullptr;
    double atk_cd = 0;
    double skill_cd = 0;
    double s_cd = 0;
    std::map<std::string, SkillCast> skills;
    std::map<std::string, BuffState> buffs;
    std::vector<std::string> talent;
    bool control = false;
    bool silence = false;
    bool bati = false;
    // Temporary life of the life buff; kept for the figures, never spent by damage.
    double dHp = 0;
    // Reflection: (0 any attacker or 1 only row class 1, share of the damage sent back).
    std::pair<int, double> fantan{0, 0.0};
    bool bAtk = false;
    int64_t buff_com_atk = 0;
    int64_t buff_skill_atk = 0;
    bool bFireSkill = false;
    bool bDie = false;
    int x = 1;
    int y = 1;
    float _scale = 1;
    std::optional<bool> zaohuan;
    // From the start of a dash to its dash back's arrival: no second attack may start, so
    // the token of the first is never handed back while another attack is running.
    bool bDash = false;

private:
    void buildParts();
    void refreshHpBar();
    void refreshMpBar();
    void flash();
    void die();

    engine::SpritePtr figure_;
    engine::SpritePtr barBg_;
    engine::SpritePtr hpBar_;
    engine::SpritePtr mpBar_;
};
