// One combatant of the battle model: its derived attributes, HP and MP, cooldowns, status
// flags, buffs, granted talents and the attacks it is running, with the rules of its own
// tick (cooldowns, the skill roll, the running attack's timeline) and of its HP and MP.
// It is no scene node: what a figure shows of it comes through the `shown...` hooks,
// which do nothing here and which the battle scene's figure overrides. A combatant acts
// on the battlefield it stands on; off a field (a line-up screen deriving attributes) it
// only carries its record.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/Attributes.h"
#include "battle/BattleTypes.h"

struct HeroInfoRow;
struct SkillInfoRow;

namespace battle {
class Battlefield;
}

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

class Combatant : public CombatantAttributes {
public:
    Combatant();
    virtual ~Combatant();
    Combatant(const Combatant&) = delete;
    Combatant& operator=(const Combatant&) = delete;

    // Takes the hero's rows and picks the basic attack and the skill; false (nothing set
    // up) when the hero row is missing or its basic attack names no skill row. The
    // attributes are derived by the caller.
    bool setUp(int64_t roleId, const BuildAttri& build, bool enemy, const HeroInfoRow* row);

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
    // The arrival of a dash back at the own cell: the attack is over.
    void onDashBack();

    // The cell it stands on and the tag the turn token names it by.
    CellRef cell() const { return CellRef{benemy, x, y}; }
    int cellTag() const { return cell().tag(); }
    battle::Battlefield* battlefield() const { return field_; }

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

    // --- what a figure shows; nothing off screen ---------------------------------------
    virtual void shownHpLost(int64_t /*amount*/, bool /*crit*/) {}
    virtual void shownHpGained(int64_t /*amount*/) {}
    virtual void shownMp(std::optional<int64_t> /*gained*/) {}
    virtual void shownHpBar() {}
    virtual void shownFall() {}
    // The unit stands still between attacks (its figure back at its own scale).
    virtual void shownAtRest() {}
    // An attack starts: its dash towards the first target, or its avatar moves at once.
    virtual void shownCastStart() {}
    virtual void shownDashOut(const CellRef& /*target*/) {}
    virtual void shownDashArrived() {}
    virtual void shownDashBack() {}
    virtual void shownDashBackArrived() {}
    virtual void shownCastEnd() {}
    virtual void shownAvatar(const std::string& /*actionKey*/) {}
    virtual void shownEffect(const std::string& /*effectKey*/) {}
    virtual void shownInterrupted() {}
    virtual void shownReflected() {}
    virtual void shownBuff(const std::string& /*buffKey*/, const std::string& /*effectKey*/) {}
    virtual void hiddenBuff(const std::string& /*buffKey*/) {}
    // The dodge buff's pulse starts, stops, or stops and leaves the figure opaque.
    virtual void shownDodgePulse(bool /*on*/, bool /*opaque*/) {}
    // The aura of the talents it owns that apply this tick ("" for none).
    virtual void shownAura(const std::string& /*effectKey*/) {}

private:
    friend class battle::Battlefield;
    void die();

    battle::Battlefield* field_ = nullptr;
};
