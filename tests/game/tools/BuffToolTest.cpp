// Buffs on a combatant: every modifier kind adds up, refreshes without stacking and ends
// after its lifetime in owner updates; the flags are set by the last add and cleared by any
// removal; heal, damage and mana over time keep their interval; the instant kinds act at
// once; the dispel walks the records while it deletes them; the dodge pulse ends cleanly.
#include <gtest/gtest.h>

#include "game/combat/BattleTestSupport.h"
#include "tools/AttributeTool.h"
#include "tools/BuffTool.h"

using namespace battletest;

namespace {

BuffTool& buffs() { return BuffTool::shared(); }

// One own combatant (hero 1) and one enemy, with room to heal and MP to spend.
std::shared_ptr<RoleLayer> arena() {
    COMBAT_DATA.combat_type = 2;
    auto field = fieldWith({{1, unit(1)}}, {{1, unit(15)}});
    auto r = field->getRoleNode(1);
    r->mAllHp = 10000;
    r->mHp = 100;
    r->mAllMp = 1000;
    r->mMp = 60;
    return field;
}

void updates(RoleSprite& r, int n) {
    for (int i = 0; i < n; ++i) r.updataBuff();
}

}  // namespace

TEST(BuffModifiers, EveryKindAddsRefreshesAndEndsOnItsOwn) {
    BattleEnv env;
    auto field = arena();
    auto& r = *field->getRoleNode(1);
    for (int kind = 1; kind <= 17; ++kind) {
        const std::string key = "ID_" + std::to_string(kind);
        const BuffInfoRow* row = COMBAT_INFO.BuffInfo.find(key);
        ASSERT_NE(row, nullptr) << key;
        double* field_ = BuffTool::modifierField(r, kind);
        ASSERT_NE(field_, nullptr) << kind;
        double before = *field_;
        buffs().addBuff(r, key);
        EXPECT_DOUBLE_EQ(*field_, before + row->DATA) << kind;
        updates(r, row->EXIST - 1);
        buffs().addBuff(r, key);  // a refresh: undone, then applied again
        EXPECT_DOUBLE_EQ(*field_, before + row->DATA) << kind << ": a refresh does not stack";
        EXPECT_EQ(r.buffs.at(key).st, row->EXIST) << kind << ": the timer is back at its lifetime";
        updates(r, row->EXIST - 1);
        EXPECT_TRUE(r.buffs.count(key)) << kind << ": one update left";
        updates(r, 1);
        EXPECT_FALSE(r.buffs.count(key)) << kind;
        EXPECT_DOUBLE_EQ(*field_, before) << kind << ": the removal takes the amount back";
    }
}

TEST(BuffModifiers, DifferentRowsOfOneKindStackAndEndApart) {
    BattleEnv env;
    auto field = arena();
    auto& r = *field->getRoleNode(1);
    buffs().addBuff(r, "ID_3");     // 0.2 for 50 updates
    buffs().addBuff(r, "ID_3001");  // 0.2 for 100 updates
    EXPECT_DOUBLE_EQ(r.s_wlDef, 0.4);
    updates(r, 50);
    EXPECT_NEAR(r.s_wlDef, 0.2, 1e-12);
    updates(r, 50);
    EXPECT_NEAR(r.s_wlDef, 0.0, 1e-12);
}

TEST(BuffFlags, LastAddSetsAndAnyRemovalClears) {
    BattleEnv env;
    auto field = arena();
    auto& r = *field->getRoleNode(1);
    struct Case {
        const char* key;
        std::function<bool(const RoleSprite&)> set;
    } cases[] = {
        {"ID_19", [](const RoleSprite& c) { return c.control; }},
        {"ID_20", [](const RoleSprite& c) { return c.silence; }},
        {"ID_23", [](const RoleSprite& c) { return c.fantan == std::pair<int, double>{0, 0.3}; }},
        {"ID_24", [](const RoleSprite& c) { return c.fantan == std::pair<int, double>{1, 0.5}; }},
        {"ID_26", [](const RoleSprite& c) { return c.bati; }},
        {"ID_30", [](const RoleSprite& c) { return c.buff_com_atk == 76; }},
        {"ID_31", [](const RoleSprite& c) { return c.buff_skill_atk == 77; }},
    };
    for (const Case& k : cases) {
        const BuffInfoRow* row = COMBAT_INFO.BuffInfo.find(k.key);
        buffs().addBuff(r, k.key);
        EXPECT_TRUE(k.set(r)) << k.key;
        updates(r, row->EXIST - 1);
        EXPECT_TRUE(k.set(r)) << k.key << ": still on before its last update";
        updates(r, 1);
        EXPECT_FALSE(k.set(r)) << k.key;
        EXPECT_FALSE(r.buffs.count(k.key)) << k.key;
    }
    // The flag is not counted: removing one row clears it while another still runs.
    buffs().addBuff(r, "ID_23");
    buffs().addBuff(r, "ID_24");
    buffs().removeBuff(r, "ID_23");
    EXPECT_EQ(r.fantan, (std::pair<int, double>{0, 0.0}));
    EXPECT_TRUE(r.buffs.count("ID_24"));
}

TEST(BuffOverTime, HealDamageAndManaKeepTheirInterval) {
    BattleEnv env;
    auto field = arena();
    auto& r = *field->getRoleNode(1);
    buffs().addBuff(r, "ID_21");  // 30 at once and every 10th update of 50
    EXPECT_DOUBLE_EQ(r.mHp, 130);
    updates(r, 9);
    EXPECT_DOUBLE_EQ(r.mHp, 130);
    updates(r, 41);
    EXPECT_DOUBLE_EQ(r.mHp, 280) << "180 in all";
    EXPECT_FALSE(r.buffs.count("ID_21"));

    r.mHp = 1000;
    buffs().addBuff(r, "ID_22");  // nothing at once, 30 every 10th update
    EXPECT_DOUBLE_EQ(r.mHp, 1000);
    updates(r, 50);
    EXPECT_DOUBLE_EQ(r.mHp, 850) << "150 in all";
    EXPECT_FALSE(r.buffs.count("ID_22"));

    buffs().addBuff(r, "ID_26");  // HP does not drop
    buffs().addBuff(r, "ID_22");
    updates(r, 20);
    EXPECT_DOUBLE_EQ(r.mHp, 850) << "damage over time does nothing while HP cannot drop";

    r.mMp = 0;
    buffs().addBuff(r, "ID_29");  // 20 at once and every 10th update
    EXPECT_DOUBLE_EQ(r.mMp, 20);
    updates(r, 50);
    EXPECT_DOUBLE_EQ(r.mMp, 120);
}

TEST(BuffInstant, DrainManaDrainHealAndLifeActAtOnceAndKeepNoRecord) {
    BattleEnv env;
    auto field = arena();
    auto& r = *field->getRoleNode(1);
    buffs().addBuff(r, "ID_27");  // 50 MP of 60
    EXPECT_DOUBLE_EQ(r.mMp, 10);
    buffs().addBuff(r, "ID_27");
    EXPECT_DOUBLE_EQ(r.mMp, 0) << "never below 0";
    double maxAtk = AttributeTool::shared().get(r, ATTRI_TYPE.MAX_ATK);
    buffs().addBuff(r, "ID_28");
    EXPECT_DOUBLE_EQ(r.mHp, 100 + std::floor(0.1 * maxAtk));
    buffs().addBuff(r, "ID_18");
    EXPECT_DOUBLE_EQ(r.dHp, 500);
    EXPECT_TRUE(r.buffs.empty());
    buffs().removeBuff(r, "ID_18");
    EXPECT_DOUBLE_EQ(r.dHp, 500) << "the instant kinds cannot be removed";
}

TEST(BuffDispel, RemovesDispellableRecordsAndHurtsOwnSummons) {
    BattleEnv env;
    auto field = fieldWith({{1, unit(1)}, {2, unit(1)}}, {{1, unit(15)}});
    COMBAT_DATA.combat_type = 2;
    auto& r = *field->getRoleNode(1);
    auto summon = field->getRoleNode(2);
    summon->zaohuan = true;
    summon->mHp = 1000;
    buffs().addBuff(r, "ID_3");      // dispellable
    buffs().addBuff(r, "ID_10031");  // not dispellable
    buffs().addBuff(r, "ID_19");
    buffs().addBuff(r, "ID_25");
    EXPECT_NEAR(r.s_wlDef, 0.0, 1e-12);
    EXPECT_FALSE(r.control);
    EXPECT_TRUE(r.buffs.count("ID_10031"));
    EXPECT_DOUBLE_EQ(r.d_wlDef, 20);
    EXPECT_DOUBLE_EQ(summon->mHp, 900);
}

TEST(BuffDodge, ARefreshedPulseEndsAtFullOpacityWithNoPulseLeft) {
    BattleEnv env;
    auto field = arena();
    auto& r = *field->getRoleNode(1);
    buffs().addBuff(r, "ID_6");
    ASSERT_NE(r.figure(), nullptr);
    EXPECT_EQ(r.figure()->getOpacity(), 77);
    EXPECT_NE(r.figure()->getActionByTag(BuffTool::kDodgePulseTag), nullptr);
    buffs().addBuff(r, "ID_6");
    updates(r, 50);
    EXPECT_EQ(r.figure()->getOpacity(), 255);
    EXPECT_EQ(r.figure()->getActionByTag(BuffTool::kDodgePulseTag), nullptr);
}

TEST(BuffRows, MissingRowsAndRecordsAreIgnored) {
    BattleEnv env;
    auto field = arena();
    auto& r = *field->getRoleNode(1);
    buffs().addBuff(r, "ID_999999");
    buffs().removeBuff(r, "ID_999999");
    buffs().removeBuff(r, "ID_3");  // no record: only its effect nodes would go
    EXPECT_TRUE(r.buffs.empty());
    EXPECT_DOUBLE_EQ(r.s_wlDef, 0);
    r.buffs["ID_999999"] = BuffState{1, 0};
    updates(r, 3);
    EXPECT_TRUE(r.buffs.count("ID_999999")) << "a record without its row is skipped";
}
