// Attack resolution on plain combatants: the critical and hit rolls with their strict
// comparisons, the attack value's bounds, both damage formulas and their rounding,
// reflection, healing, summons, interruption, the tick timeline with its danger marks,
// and the turn token held across a dash (no second attack may start before the dash back
// has arrived). What the figures make of it is the battle scene's test.
#include <gtest/gtest.h>

#include "tests/battle/RulesSupport.h"

using namespace rulestest;

namespace {

using battle::Battlefield;

// Sets the attributes that resolution reads, with no modifiers and no additions.
void stats(Combatant& r, double minAtk, double maxAtk, double hit, double dodge, double cri, double tenacity) {
    r.m_minHurt = minAtk;
    r.m_maxHurt = maxAtk;
    r.hit = hit;
    r.dodge = dodge;
    r.cri = cri;
    r.tenacity = tenacity;
    r.wlDef = 0;
    r.fsDef = 0;
    r.equips = {};
}

// With the default CD of 20 the damage factor is 1 (a CD of 19 gives 19 / 20 = 0.95), and HURT
// multiplies a skill's damage. An undefended hit without a critical therefore costs exactly the
// attack drawn. A cast holds a pointer to its row, so the row has to live as long as the cast is
// in use.
SkillInfoRow damageRow(int cd = 20, double hurt = 1) {
    SkillInfoRow row;
    row.T_SKILL = 1;
    row.T_LOCK = 1;
    row.CD = cd;
    row.HURT = hurt;
    row.D_OVER = 5;
    row.EFF3 = "ID_0";
    row.BEATK_AV_ID = "ID_nothing";
    return row;
}

// An own attacker (hero 1, row class 1) in slot 1 and one enemy in slot 1, both with
// attack 100, hit, dodge, crit and tenacity 50 and 10000 HP.
struct Duel : Field {
    Duel() : Field({{1, Unit(1)}}, {{1, Unit(15)}}) {
        // An enemy tag is the slot plus 100. A cell's slot is x + 3 * (y - 1), so CellRef{true, 1,
        // 1} is the unit at 101 and CellRef{true, 2, 3} is 2 + 6 + 100 = 108.
        for (int tag : {1, 101}) {
            stats(*at(tag), 100, 100, 50, 50, 50, 50);
            at(tag)->mHp = at(tag)->mAllHp = 10000;
        }
    }
    // The shared pointer from at() is gone once this returns, so the reference is good only while
    // something else, such as the battlefield, still owns the fighter.
    Fighter& c() const { return *at(1); }
    Fighter& t() const { return *at(101); }
};

}  // namespace

TEST(ResolutionRolls, CriticalRollIsStrictOnNinetyNineDraws) {
    Duel d;
    struct Case {
        double cri, tenacity;
        int64_t draw;
        int crit;
    } cases[] = {
        {50, 50, 9, 1},   {50, 50, 10, 0},  {50, 50, 1, 1},  // CRI = TENACITY: 10 %
        {1000, 10, 99, 1},                                   // c = 10: every draw
        {0, 50, 1, 0},                                       // no crit at all
        {50, 0, 1, 0},    {50, -5, 1, 0},                    // no tenacity: no crit
    };
    // With equal figures the threshold is 10 and the comparison is strict: a draw of 9 is
    // critical, a draw of 10 is not. At 1000 against 10 the threshold lies above the highest draw,
    // 99.
    for (const Case& k : cases) {
        d.c().cri = k.cri;
        d.t().tenacity = k.tenacity;
        // The script has to be created after the Duel, because Field's constructor resets the draw
        // source and would drop it. A fresh one for each case also starts with an empty list of
        // asked ranges.
        ScriptedDraws draws({k.draw});
        EXPECT_EQ(Battlefield::critRoll(d.c(), d.t()), k.crit) << k.cri << "/" << k.tenacity << " draw " << k.draw;
        // One draw is asked for even where no critical is possible, as with a tenacity of 0. The
        // scripts of the damage tests rely on that fixed place in the sequence.
        ASSERT_EQ(draws.asked.size(), 1u);
        EXPECT_EQ(draws.asked[0], (std::pair<int64_t, int64_t>{1, 99}));
    }
}

TEST(ResolutionRolls, HitRollClampedBetweenAQuarterAndCertain) {
    Duel d;
    struct Case {
        double hit, dodge;
        int64_t draw;
        int hits;
    } cases[] = {
        {100, 50, 99, 1},  {500, 50, 99, 1},                 // twice the dodge or more: always
        {1, 1000, 24, 1},  {1, 1000, 25, 0},                 // far below: 24 draws of 99
        {50, 50, 49, 1},   {50, 50, 50, 0},                  // equal: half
        {50, 0, 99, 1},    {50, -3, 99, 1},                  // no dodge: always hit
    };
    // Equal hit and dodge give a threshold of 50, and twice the dodge gives 100, which even a draw
    // of 99 stays below. The lower bound is 25, so at 1 against 1000 a draw of 24 still hits and
    // 25 misses.
    for (const Case& k : cases) {
        d.c().hit = k.hit;
        d.t().dodge = k.dodge;
        ScriptedDraws draws({k.draw});
        EXPECT_EQ(Battlefield::hitRoll(d.c(), d.t()), k.hits) << k.hit << "/" << k.dodge << " draw " << k.draw;
        EXPECT_EQ(draws.asked.size(), 1u);
    }
}

TEST(ResolutionRolls, AttackValueBoundsAreFlooredAndOrdered) {
    Duel d;
    struct Case {
        double minAtk, maxAtk;
        std::pair<int64_t, int64_t> bounds;
    } cases[] = {{10.7, 20.2, {10, 20}}, {20.9, 5.2, {5, 20}}, {7, 7, {7, 7}}, {-3.5, 2, {-4, 2}}};
    // Each bound is floored, not truncated: -3.5 becomes -4. The pair is then put in order, so
    // 20.9 and 5.2 are asked for as 5 to 20.
    for (const Case& k : cases) {
        d.c().m_minHurt = k.minAtk;
        d.c().m_maxHurt = k.maxAtk;
        // The empty script answers with the low bound; the test looks only at the range asked for,
        // not at the value returned.
        ScriptedDraws draws;
        Battlefield::attackValue(d.c());
        ASSERT_EQ(draws.asked.size(), 1u);
        EXPECT_EQ(draws.asked[0], k.bounds) << k.minAtk << " .. " << k.maxAtk;
    }
}

TEST(ResolutionDamage, FormulasAndRounding) {
    struct Case {
        const char* name;
        bool skill;
        int cd;
        double hurt;
        double attack;
        std::vector<int64_t> draws;  // crit, [hit,] attack
        double loss;
        size_t drawsAsked;
        bool missed = false;
    } cases[] = {
        {"basic, CD 19: factor 0.95", false, 19, 1, 100, {50, 1, 100}, 95, 3},
        {"basic critical", false, 20, 1, 100, {1, 1, 100}, 150, 3},
        {"basic missed", false, 20, 1, 100, {50, 99}, 0, 2, true},
        {"skill: HURT, no hit roll", true, 20, 1.2, 100, {50, 100}, 120, 2},
        {"skill critical", true, 20, 1.2, 100, {1, 100}, 180, 2},
        {"0.95 is floored to nothing", false, 19, 1, 1, {50, 1, 1}, 0, 3},
    };
    // The critical roll comes first, then the hit roll for a basic attack only, then the attack
    // value. A miss therefore uses two draws and a skill hit also two, while a basic hit uses
    // three. A critical multiplies by 1.5: 100 x 1.2 x 1.5 = 180. Rounding is downwards, so 1 x
    // 0.95 costs nothing yet does not count as a miss.
    for (const Case& k : cases) {
        Duel d;
        // Equal bounds leave one possible attack value, which is the last draw in the scripts of
        // the attacks that land.
        d.c().m_minHurt = d.c().m_maxHurt = k.attack;
        d.t().dodge = 100;  // a hit needs a draw below 50
        d.c().bFireSkill = k.skill;
        double hp = d.t().mHp;
        SkillInfoRow row = damageRow(k.cd, k.hurt);
        ScriptedDraws draws(k.draws);
        d.field.resolveDamage(d.c(), SkillCast{{CellRef{true, 1, 1}}, &row, 0});
        EXPECT_DOUBLE_EQ(hp - d.t().mHp, k.loss) << k.name;
        EXPECT_EQ(draws.asked.size(), k.drawsAsked) << k.name;
        EXPECT_TRUE(d.t().bAtk) << k.name << ": targeted, hit or missed";
        EXPECT_EQ(d.journal.count("miss 101"), k.missed ? 1 : 0) << k.name;
    }
}

TEST(ResolutionDamage, DefenceReducesAndEmptyCellsMiss) {
    Duel d;
    Fighter& c = d.c();
    Fighter& t = d.t();
    t.lv = 1;
    t.wlDef = 25;   // reduction 25 / 125 = 0.2
    t.fsDef = 100;  // reduction 100 / 200 = 0.5
    c.m_minHurt = c.m_maxHurt = 200;
    SkillInfoRow row = damageRow(20, 1);
    double hp = t.mHp;
    // The first call takes 50, 1, 200 (critical, hit, attack) and the second takes 50, 200, as a
    // skill has no hit roll. A draw for the empty cell would shift the second call's values.
    ScriptedDraws draws({50, 1, 200, 50, 200});
    c.bFireSkill = false;
    d.field.resolveDamage(c, SkillCast{{CellRef{true, 1, 1}, CellRef{true, 2, 1}}, &row, 0});
    // At level 1 the reduction is defence / (defence + 100). The basic attack costs 200 x (1 - 25
    // / 125) = 160, and the skill below costs 200 x (1 - 100 / 200) = 100.
    EXPECT_DOUBLE_EQ(hp - t.mHp, 160) << "physical defence for a basic attack";
    EXPECT_EQ(draws.asked.size(), 3u) << "the empty cell draws nothing";
    EXPECT_EQ(d.journal.lines, std::vector<std::string>{"miss 102"}) << "the empty cell shows a miss";
    c.bFireSkill = true;
    hp = t.mHp;
    d.field.resolveDamage(c, SkillCast{{CellRef{true, 1, 1}}, &row, 0});
    EXPECT_DOUBLE_EQ(hp - t.mHp, 100) << "magic defence for a skill";
}

TEST(ResolutionDamage, ReflectionFromTheUnroundedDamage) {
    Duel d;
    Fighter& c = d.c();
    Fighter& t = d.t();
    t.lv = 1;
    t.wlDef = 25;  // 127 x 0.8 = 101.6
    c.m_minHurt = c.m_maxHurt = 127;
    c.bFireSkill = false;
    SkillInfoRow row = damageRow(20, 1);
    // The first number of fantan selects whom it answers: 0 any attacker, 1 only an attacker of
    // row class 1. The second is the share sent back, taken from 101.6 and then floored: 0.5 gives
    // 50.8, so 50, and 0.9 gives 91.44, so 91. From the 101 actually lost, 0.9 would give only 90.
    struct Case {
        const char* name;
        std::pair<int, double> fantan;
        int casterClass;
        double casterLoss;
    } cases[] = {
        {"any attacker, half", {0, 0.5}, 1, 50},
        {"nine tenths of 101.6, not of the 101 taken", {0, 0.9}, 1, 91},
        {"melee only, against row class 1", {1, 0.5}, 1, 50},
        {"melee only, against row class 2", {1, 0.5}, 2, 0},
        {"no reflection", {0, 0}, 1, 0},
    };
    for (const Case& k : cases) {
        t.fantan = k.fantan;
        // The hero row is copied so that the class can change without touching the shared design
        // table.
        HeroInfoRow hero = *c.role_info;
        hero.OCCUPATION_TYPE = k.casterClass;
        c.role_info = &hero;
        double cHp = c.mHp, tHp = t.mHp;
        // HP carries over from case to case and is compared as a difference, but the shown lines
        // are counted, so they have to start empty each time.
        c.shown.clear();
        t.shown.clear();
        ScriptedDraws draws({50, 1, 127});
        d.field.resolveDamage(c, SkillCast{{CellRef{true, 1, 1}}, &row, 0});
        EXPECT_DOUBLE_EQ(tHp - t.mHp, 101) << k.name;
        EXPECT_DOUBLE_EQ(cHp - c.mHp, k.casterLoss) << k.name;
        // A number for both, and the reflect label when something came back.
        EXPECT_EQ(t.count("lost 101"), 1) << k.name;
        EXPECT_EQ(c.countPrefix("lost "), k.casterLoss > 0 ? 1 : 0) << k.name;
        EXPECT_EQ(c.count("reflected"), k.casterLoss > 0 ? 1 : 0) << k.name;
        // The caster goes back to the table's row before the local copy dies. Otherwise role_info
        // would dangle, and the next case would copy from it.
        c.role_info = COMBAT_INFO.HeroInfo.find(1);
    }

    t.fantan = {0, 0.5};
    c.bati = true;
    c.shown.clear();
    double cHp = c.mHp;
    ScriptedDraws draws({50, 1, 127});
    d.field.resolveDamage(c, SkillCast{{CellRef{true, 1, 1}}, &row, 0});
    EXPECT_DOUBLE_EQ(c.mHp, cHp) << "holding firm against its own reflection";
    EXPECT_EQ(c.countPrefix("lost "), 0) << "no number for what it did not lose";
    EXPECT_EQ(c.count("reflected"), 1) << "the label still shows";
}

TEST(ResolutionHeal, HealsTheLivingAndMissesTheRest) {
    Field f({{1, Unit(4)}, {2, Unit(1)}}, {{1, Unit(15)}});
    Fighter& c = *f.at(1);
    Fighter& t = *f.at(2);
    stats(c, 40, 40, 0, 0, 0, 0);
    t.mHp = 10;
    SkillInfoRow row = damageRow();
    row.T_SKILL = 2;
    row.HURT = 1.5;
    ScriptedDraws draws({40});
    f.field.resolveHealing(c, SkillCast{{CellRef{false, 2, 1}, CellRef{false, 3, 3}}, &row, 0});
    // The healing is the attack value times HURT, 40 x 1.5 = 60, on top of the 10 HP left.
    EXPECT_DOUBLE_EQ(t.mHp, 70);
    EXPECT_EQ(draws.asked.size(), 1u) << "no roll for the empty cell, no crit or hit roll";
    EXPECT_FALSE(t.bAtk);
    EXPECT_EQ(f.journal.lines, std::vector<std::string>{"miss 9"});
}

TEST(ResolutionSummon, PlacesTheSummonOnItsCell) {
    Field f({{1, Unit(1)}}, {{1, Unit(15)}});
    f.state.all_hero_sum = 1;
    SkillInfoRow row = damageRow();
    row.T_SKILL = 3;
    row.SPECIAL_DATA = 17;
    auto enemy = f.at(101);
    // The new unit takes its hero id from SPECIAL_DATA, its side and place from the cell, and its
    // level from the caster.
    f.field.resolveSummons(*enemy, SkillCast{{CellRef{true, 2, 3}}, &row, 0});
    auto summon = f.at(108);
    ASSERT_NE(summon, nullptr);
    EXPECT_EQ(summon->role_id, 17);
    EXPECT_TRUE(summon->benemy);
    EXPECT_TRUE(summon->zaohuan.value_or(false));
    EXPECT_FLOAT_EQ(summon->_scale, 0.96f);
    EXPECT_EQ(summon->x, 2);
    EXPECT_EQ(summon->y, 3);
    EXPECT_EQ(summon->lv, enemy->lv);
    EXPECT_DOUBLE_EQ(summon->s_cd, 0);
    EXPECT_EQ(summon->battlefield(), &f.field);
    EXPECT_EQ(f.state.enemy_sum, 2);
    EXPECT_EQ(f.state.all_hero_sum, 1);

    f.field.resolveSummons(*f.at(1), SkillCast{{CellRef{false, 3, 2}}, &row, 0});
    auto own = f.at(6);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->benemy);
    EXPECT_FLOAT_EQ(own->_scale, 1.2f);
    EXPECT_EQ(f.state.hero_sum, 2);
    EXPECT_EQ(f.state.all_hero_sum, 1) << "a summon does not raise the starting count";
    EXPECT_EQ(f.journal.lines, (std::vector<std::string>{"summoned 108", "summoned 6"}));

    // The unit is marked as fallen but still occupies its cell. A summon checks for an occupant,
    // not for a living one, so the count and the occupant both stay as they were.
    own->bDie = true;
    f.field.resolveSummons(*f.at(1), SkillCast{{CellRef{false, 3, 2}}, &row, 0});
    EXPECT_EQ(f.state.hero_sum, 2) << "a fading unit's cell takes no second unit";
    EXPECT_EQ(f.at(6), own);
}

TEST(ResolutionInterrupt, StrictAgainstTheResistanceAndTheBreakTick) {
    Duel d;
    Fighter& t = d.t();
    SkillInfoRow cast = damageRow();
    cast.BE_ATK_BREAK = 3;
    cast.D_BREAK = 4;
    struct Case {
        int strength, t;
        bool removed;
    } cases[] = {{3, 0, false}, {4, 0, true}, {4, 4, false}, {4, 3, true}};
    // Both comparisons are strict: the strength has to exceed BE_ATK_BREAK (3), and the cast's t
    // has to be below D_BREAK (4). Strength 4 thus removes the cast at t 3 but not at t 4, and
    // strength 3 fails even at t 0.
    for (const Case& k : cases) {
        t.skills.clear();
        t.shown.clear();
        t.skills["ID_1"] = SkillCast{{}, &cast, k.t};
        t.bDash = true;
        Battlefield::interrupt(k.strength, t);
        EXPECT_EQ(t.skills.empty(), k.removed) << "strength " << k.strength << " at t " << k.t;
        EXPECT_EQ(t.bDash, !k.removed) << "an interrupted cast ends its dash";
        EXPECT_EQ(t.count("interrupted"), k.removed ? 1 : 0);
    }
}

TEST(ResolutionTimeline, MarksResolutionAndEnd) {
    Duel d;
    Fighter& c = d.c();
    Fighter& t = d.t();
    // The marks with the target's HP at the moment they go up or come down.
    struct Marks : battle::BattleView {
        const Combatant* target = nullptr;
        std::vector<std::string> lines;
        void warnCells(bool ownSideShown, bool on, const std::vector<CellRef>& cells) override {
            std::string line = std::string(on ? "up" : "down") + (ownSideShown ? " enemy" : " own");
            for (const CellRef& cell : cells) line += " " + std::to_string(cell.tag());
            lines.push_back(line + " hp " + std::to_string(int(target->mHp)));
        }
    } marks;
    // warnCells reads the HP through this pointer, so it has to be set before the first update.
    marks.target = &t;
    d.field.setView(&marks);
    SkillInfoRow row = damageRow();
    row.WARN = 1;
    row.D_EFF1 = 3;
    row.D_EFF2 = 5;
    row.D_ATK = 8;
    row.D_OVER = 10;
    row.B_MOVE = 0;
    c.bFireSkill = true;
    // An update advances t before it acts, so a cast entered at -1 plays t 0 on its first update
    // and the loop's tick equals t. The cast is put in directly rather than through startAttack,
    // which is why the token is set by hand on the next line.
    c.skills["ID_x"] = SkillCast{{CellRef{true, 1, 1}}, &row, -1};
    d.state.atk_tag = 1;
    int hp = int(t.mHp);
    // Two values are enough for a skill: 50 for no critical, then the attack of 100.
    ScriptedDraws draws({50, 100});
    for (int tick = 0; tick <= 9; ++tick) {
        c.updataSkill("ID_x");
        if (tick < 8) {
            EXPECT_DOUBLE_EQ(t.mHp, hp) << "before the resolution tick, t " << tick;
        }
    }
    // Both entries carry the full HP, so the marks are already down when the damage lands at t 8.
    EXPECT_EQ(marks.lines, (std::vector<std::string>{"up enemy 101 hp " + std::to_string(hp),
                                                     "down enemy 101 hp " + std::to_string(hp)}));
    EXPECT_LT(t.mHp, hp);
    EXPECT_EQ(c.skills.size(), 1u) << "t 9 is below D_OVER";
    EXPECT_EQ(d.state.atk_tag, 1);
    // This is the eleventh update, which brings t to 10 and so to D_OVER.
    c.updataSkill("ID_x");
    EXPECT_TRUE(c.skills.empty());
    EXPECT_EQ(d.state.atk_tag, 0) << "no dash: the token is free at once";
    EXPECT_EQ(c.count("cast end"), 1);
    // The local view is destroyed before the battlefield, so the journal takes its place again
    // once the marks have been checked.
    d.field.setView(&d.journal);

    SkillInfoRow early = damageRow();
    early.D_ATK = 6;
    early.D_OVER = 3;
    double before = t.mHp;
    c.skills["ID_y"] = SkillCast{{CellRef{true, 1, 1}}, &early, -1};
    // Four updates play t 0 to 3, and the cast ends at D_OVER 3 without reaching D_ATK 6.
    for (int i = 0; i < 4; ++i) c.updataSkill("ID_y");
    EXPECT_TRUE(c.skills.empty());
    EXPECT_DOUBLE_EQ(t.mHp, before) << "ends before it resolves";
}

TEST(ResolutionDash, TheTokenIsHeldFromTheStartToTheDashBack) {
    Field f({{1, Unit(1)}}, {{1, Unit(15)}});
    Fighter& c = *f.at(1);
    Fighter& enemy = *f.at(101);
    // A cooldown of 1 falls due on the first update, while the high skill cooldown keeps a skill
    // from being chosen instead.
    c.atk_cd = 1;
    c.skill_cd = 99;
    enemy.atk_cd = 50;
    // Without a script each draw gives its lowest value. For the hit roll that is 1, which lands
    // at equal hit and dodge.
    ScriptedDraws draws;
    c.updata();  // starts the basic attack ID_31 (B_MOVE 1, all moments at 0, D_OVER 11)
    EXPECT_EQ(f.state.atk_tag, 1);
    EXPECT_TRUE(c.bDash);
    EXPECT_TRUE(c.skills.empty()) << "the cast waits for the dash's arrival";
    EXPECT_EQ(c.count("dash out 101"), 1);

    // Mid-dash: an update that finds the attack due again starts nothing.
    c.atk_cd = 0;
    EXPECT_FALSE(f.field.startAttack(c, "ID_32"));
    c.updata();
    EXPECT_TRUE(c.skills.empty());
    EXPECT_LE(c.atk_cd, 0) << "the cooldown stays due for after the attack";

    // A quarter of a second is 15 frames of 1/60 on the battle's clock, enough for the dash to
    // arrive. Unit updates do not move that clock, so the dash ends only through advance().
    f.advance(0.25f);
    ASSERT_EQ(c.skills.count("ID_31"), 1u) << "registered on arrival";
    EXPECT_EQ(c.count("dash arrived"), 1);
    double hp = enemy.mHp;
    c.updata();  // t 0: both effects and the resolution
    EXPECT_LT(enemy.mHp, hp);
    for (int i = 1; i <= 11; ++i) c.updata();
    EXPECT_TRUE(c.skills.empty()) << "ended at t 11";
    EXPECT_EQ(f.state.atk_tag, 1) << "held during the dash back";
    EXPECT_EQ(c.count("dash back"), 1);
    // While another unit holds the token, an update does not even count the cooldown down.
    double enemyCd = enemy.atk_cd;
    enemy.updata();
    EXPECT_DOUBLE_EQ(enemy.atk_cd, enemyCd) << "nobody else acts meanwhile";
    // The attacker's own cooldown has been due since mid-dash, so only the dash back still under
    // way keeps this update from starting an attack.
    c.updata();
    EXPECT_TRUE(c.skills.empty()) << "no new attack before the dash back arrives";
    EXPECT_TRUE(c.bDash);

    f.advance(0.25f);
    EXPECT_EQ(f.state.atk_tag, 0);
    EXPECT_FALSE(c.bDash);
    EXPECT_EQ(c.count("dash back arrived"), 1);
}

TEST(ResolutionDash, ADashBackFreesOnlyTheTokenItsUnitHolds) {
    Field f({{1, Unit(1)}}, {{1, Unit(15)}, {2, Unit(15)}});
    ScriptedDraws draws;

    // A unit taken off the field mid-dash: its arrival never comes and registers nothing.
    auto e = f.at(101);
    e->atk_cd = 1;
    e->skill_cd = 99;
    e->updata();
    ASSERT_TRUE(e->bDash);
    // The shared pointer e keeps the fighter alive after it leaves the field, so its state can
    // still be checked.
    f.field.leave(*e);
    f.advance(0.25f);
    EXPECT_TRUE(e->skills.empty());
    EXPECT_EQ(e->count("dash arrived"), 0);
    // The token is cleared by hand so that the second half starts with it free, whatever the
    // departed unit's attack left there.
    f.state.atk_tag = 0;

    // A unit that falls on its way back; another unit takes the token meanwhile.
    Fighter& c = *f.at(1);
    c.atk_cd = 1;
    c.skill_cd = 99;
    c.updata();
    f.advance(0.25f);
    // Twelve updates play t 0 to 11; the last one ends the cast and starts the dash back, which is
    // still under way when the unit falls.
    for (int i = 0; i <= 11; ++i) c.updata();
    ASSERT_TRUE(c.skills.empty());
    c.deductHP(c.mHp);
    EXPECT_EQ(f.state.atk_tag, 0) << "freed by the fall";
    // Tag 102 stands in for a new attacker. An arrival that cleared the token without checking its
    // holder would set it to 0 here and let a second attack start during the first.
    f.state.atk_tag = 102;
    f.advance(0.25f);
    EXPECT_EQ(f.state.atk_tag, 102) << "the fallen unit's dash back frees nothing";
    EXPECT_EQ(c.count("dash back arrived"), 0);
}
