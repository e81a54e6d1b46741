// Buffs on a plain combatant: every modifier kind adds up, refreshes without stacking and
// ends after its lifetime in owner updates; the flags are set by the last add and cleared
// by any removal; heal, damage and mana over time keep their interval; the instant kinds
// act at once; the dispel walks the records while it deletes them; the dodge pulse is
// told to end cleanly after a refresh.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "battle/BuffType.h"
#include "tests/battle/RulesSupport.h"

using namespace rulestest;

namespace {

using battle::Battlefield;

// One own combatant (hero 1) and one enemy, with room to heal and MP to spend.
struct Arena : Field {
    Arena() : Field({{1, Unit(1)}}, {{1, Unit(15)}}) {
        Fighter& r = *at(1);
        r.mAllHp = 10000;
        r.mHp = 100;
        r.mAllMp = 1000;
        r.mMp = 60;
    }
    Fighter& r() const { return *at(1); }
    void add(const std::string& key) { field.addBuff(r(), key); }
    void remove(const std::string& key) { field.removeBuff(r(), key); }
    void updates(int n) {
        for (int i = 0; i < n; ++i) r().updataBuff();
    }
};

}  // namespace

TEST(BuffModifiers, EveryKindAddsRefreshesAndEndsOnItsOwn) {
    Arena a;
    Fighter& r = a.r();
    for (int kind = 1; kind <= 17; ++kind) {
        const std::string key = "ID_" + std::to_string(kind);
        const BuffInfoRow* row = COMBAT_INFO.BuffInfo.find(key);
        ASSERT_NE(row, nullptr) << key;
        double* field_ = Battlefield::modifierField(r, kind);
        ASSERT_NE(field_, nullptr) << kind;
        double before = *field_;
        a.add(key);
        EXPECT_DOUBLE_EQ(*field_, before + row->DATA) << kind;
        a.updates(row->EXIST - 1);
        a.add(key);  // a refresh: undone, then applied again
        EXPECT_DOUBLE_EQ(*field_, before + row->DATA) << kind << ": a refresh does not stack";
        EXPECT_EQ(r.buffs.at(key).st, row->EXIST) << kind << ": the timer is back at its lifetime";
        a.updates(row->EXIST - 1);
        EXPECT_TRUE(r.buffs.count(key)) << kind << ": one update left";
        a.updates(1);
        EXPECT_FALSE(r.buffs.count(key)) << kind;
        EXPECT_DOUBLE_EQ(*field_, before) << kind << ": the removal takes the amount back";
    }
    EXPECT_EQ(Battlefield::modifierField(r, BuffType::TemporaryHp), nullptr);
    EXPECT_EQ(Battlefield::modifierField(r, 0), nullptr);
}

TEST(BuffModifiers, DifferentRowsOfOneKindStackAndEndApart) {
    Arena a;
    Fighter& r = a.r();
    a.add("ID_3");     // 0.2 for 50 updates
    a.add("ID_3001");  // 0.2 for 100 updates
    EXPECT_DOUBLE_EQ(r.s_wlDef, 0.4);
    a.updates(50);
    EXPECT_NEAR(r.s_wlDef, 0.2, 1e-12);
    a.updates(50);
    EXPECT_NEAR(r.s_wlDef, 0.0, 1e-12);
}

TEST(BuffFlags, LastAddSetsAndAnyRemovalClears) {
    Arena a;
    Fighter& r = a.r();
    struct Case {
        const char* key;
        std::function<bool(const Combatant&)> set;
    } cases[] = {
        {"ID_19", [](const Combatant& c) { return c.control; }},
        {"ID_20", [](const Combatant& c) { return c.silence; }},
        {"ID_23", [](const Combatant& c) { return c.fantan == std::pair<int, double>{0, 0.3}; }},
        {"ID_24", [](const Combatant& c) { return c.fantan == std::pair<int, double>{1, 0.5}; }},
        {"ID_26", [](const Combatant& c) { return c.bati; }},
        {"ID_30", [](const Combatant& c) { return c.buff_com_atk == 76; }},
        {"ID_31", [](const Combatant& c) { return c.buff_skill_atk == 77; }},
    };
    for (const Case& k : cases) {
        const BuffInfoRow* row = COMBAT_INFO.BuffInfo.find(k.key);
        a.add(k.key);
        EXPECT_TRUE(k.set(r)) << k.key;
        a.updates(row->EXIST - 1);
        EXPECT_TRUE(k.set(r)) << k.key << ": still on before its last update";
        a.updates(1);
        EXPECT_FALSE(k.set(r)) << k.key;
        EXPECT_FALSE(r.buffs.count(k.key)) << k.key;
        EXPECT_EQ(r.count(std::string("buff ") + k.key), 1) << k.key << ": its effect shown once";
        EXPECT_EQ(r.count(std::string("unbuff ") + k.key), 1) << k.key << ": and taken off once";
    }
    // The flag is not counted: removing one row clears it while another still runs.
    a.add("ID_23");
    a.add("ID_24");
    a.remove("ID_23");
    EXPECT_EQ(r.fantan, (std::pair<int, double>{0, 0.0}));
    EXPECT_TRUE(r.buffs.count("ID_24"));
}

TEST(BuffOverTime, HealDamageAndManaKeepTheirInterval) {
    Arena a;
    Fighter& r = a.r();
    a.add("ID_21");  // 30 at once and every 10th update of 50
    EXPECT_DOUBLE_EQ(r.mHp, 130);
    a.updates(9);
    EXPECT_DOUBLE_EQ(r.mHp, 130);
    a.updates(41);
    EXPECT_DOUBLE_EQ(r.mHp, 280) << "180 in all";
    EXPECT_FALSE(r.buffs.count("ID_21"));

    r.mHp = 1000;
    a.add("ID_22");  // nothing at once, 30 every 10th update
    EXPECT_DOUBLE_EQ(r.mHp, 1000);
    a.updates(50);
    EXPECT_DOUBLE_EQ(r.mHp, 850) << "150 in all";
    EXPECT_FALSE(r.buffs.count("ID_22"));

    a.add("ID_26");  // HP does not drop
    a.add("ID_22");
    a.updates(20);
    EXPECT_DOUBLE_EQ(r.mHp, 850) << "damage over time does nothing while HP cannot drop";

    r.mMp = 0;
    a.add("ID_29");  // 20 at once and every 10th update
    EXPECT_DOUBLE_EQ(r.mMp, 20);
    a.updates(50);
    EXPECT_DOUBLE_EQ(r.mMp, 120);
}

TEST(BuffInstant, DrainManaDrainHealAndLifeActAtOnceAndKeepNoRecord) {
    Arena a;
    Fighter& r = a.r();
    a.add("ID_27");  // 50 MP of 60
    EXPECT_DOUBLE_EQ(r.mMp, 10);
    a.add("ID_27");
    EXPECT_DOUBLE_EQ(r.mMp, 0) << "never below 0";
    r.m_maxHurt = 337;
    double maxAtk = battle::value(r, ATTRI_TYPE.MAX_ATK);
    ASSERT_DOUBLE_EQ(maxAtk, 337);
    a.add("ID_28");
    EXPECT_DOUBLE_EQ(r.mHp, 100 + std::floor(0.1 * maxAtk)) << "a tenth of the maximum attack, floored";
    a.add("ID_18");
    EXPECT_DOUBLE_EQ(r.dHp, 500);
    EXPECT_TRUE(r.buffs.empty());
    a.remove("ID_18");
    EXPECT_DOUBLE_EQ(r.dHp, 500) << "the instant kinds cannot be removed";
}

TEST(BuffDispel, RemovesDispellableRecordsAndHurtsOwnSummons) {
    Field f({{1, Unit(1)}, {2, Unit(1)}}, {{1, Unit(15)}});
    Fighter& r = *f.at(1);
    auto summon = f.at(2);
    summon->zaohuan = true;
    summon->mHp = 1000;
    f.at(101)->zaohuan = true;
    double enemyHp = f.at(101)->mHp;
    f.field.addBuff(r, "ID_3");      // dispellable
    f.field.addBuff(r, "ID_10031");  // not dispellable
    f.field.addBuff(r, "ID_19");
    f.field.addBuff(r, "ID_25");
    EXPECT_NEAR(r.s_wlDef, 0.0, 1e-12);
    EXPECT_FALSE(r.control);
    EXPECT_TRUE(r.buffs.count("ID_10031"));
    EXPECT_DOUBLE_EQ(r.d_wlDef, 20);
    EXPECT_DOUBLE_EQ(summon->mHp, 900);
    EXPECT_DOUBLE_EQ(f.at(101)->mHp, enemyHp) << "only the own side's summons";
}

TEST(BuffDodge, ARefreshedPulseIsToldToEndOpaque) {
    Arena a;
    Fighter& r = a.r();
    a.add("ID_6");
    EXPECT_EQ(r.pulses, (std::vector<std::pair<bool, bool>>{{true, false}}));
    a.add("ID_6");
    EXPECT_EQ(r.pulses, (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}, {true, false}}))
        << "a refresh stops the pulse and starts it again";
    a.updates(50);
    EXPECT_EQ(r.pulses.back(), (std::pair<bool, bool>{false, true})) << "its end leaves the figure opaque";
    EXPECT_EQ(r.pulses.size(), 4u);
    EXPECT_FALSE(r.buffs.count("ID_6"));
}

TEST(BuffRows, MissingRowsAndRecordsAreIgnored) {
    Arena a;
    Fighter& r = a.r();
    a.add("ID_999999");
    a.remove("ID_999999");
    a.remove("ID_3");  // no record: only its effect would go
    EXPECT_TRUE(r.buffs.empty());
    EXPECT_DOUBLE_EQ(r.s_wlDef, 0);
    r.buffs["ID_999999"] = BuffState{1, 0};
    a.updates(3);
    EXPECT_TRUE(r.buffs.count("ID_999999")) << "a record without its row is skipped";
}
