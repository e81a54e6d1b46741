// The combatant: construction (its skill, attack and bars), the skill choice with its
// strict tests and its one draw, silence and control, the turn token, damage floored and
// ignored at 0, the unit that holds firm, healing and MP, and a death that happens once.
#include <gtest/gtest.h>

#include "game/combat/BattleTestSupport.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

using namespace battletest;

namespace {

struct Counter {
    int calls = 0;
    std::vector<CallManger::Args> args;
};

// Counts every application of a named event while it lives.
class EventSpy {
public:
    explicit EventSpy(const char* name) : name_(name), counter_(std::make_shared<Counter>()) {
        auto c = counter_;
        Global::instance().CallManger->registerFn(name_, [c](const CallManger::Args& a) {
            ++c->calls;
            c->args.push_back(a);
        });
    }
    ~EventSpy() { Global::instance().CallManger->unRegisterFn(name_); }
    int calls() const { return counter_->calls; }
    const std::vector<CallManger::Args>& args() const { return counter_->args; }

private:
    std::string name_;
    std::shared_ptr<Counter> counter_;
};

Lineup leaderWith(std::optional<std::vector<std::string>> skills) {
    LineupRecord r = unit(1, 5);
    r.attri.leader = true;
    r.attri.skills = std::move(skills);
    return {{1, r}};
}

// A leader whose skill is ready, with MP to spare, facing one enemy.
std::shared_ptr<RoleLayer> readyLeader() {
    auto field = fieldWith(leaderWith(std::vector<std::string>{"ID_1"}), {{1, unit(15)}});
    auto leader = field->getRoleNode(1);
    leader->atk_cd = 1;
    leader->skill_cd = 0;
    leader->mMp = 500;
    leader->mAllMp = 500;
    return field;
}

}  // namespace

TEST(CombatantBuild, SkillAndAttackRows) {
    BattleEnv env;
    auto field = fieldWith(leaderWith(std::vector<std::string>{"ID_2", "ID_3"}), {{1, unit(15)}});
    auto leader = field->getRoleNode(1);
    EXPECT_EQ(leader->atk_id, "ID_31");
    EXPECT_EQ(leader->skill_id, "ID_2") << "the first skill is cast";
    EXPECT_DOUBLE_EQ(leader->atk_cd, leader->atk_info->PUBLIC_CD);
    EXPECT_DOUBLE_EQ(leader->skill_cd, leader->skill_info->PUBLIC_CD);
    EXPECT_DOUBLE_EQ(leader->mHp, leader->mAllHp);
    EXPECT_DOUBLE_EQ(leader->mMp, leader->mAllMp);
    EXPECT_DOUBLE_EQ(leader->s_cd, 0);
    EXPECT_NE(leader->mpBar(), nullptr) << "hero 1 shows an MP bar";
    EXPECT_FLOAT_EQ(leader->hpBar()->getScaleX(), 1);
    EXPECT_EQ(field->getRoleNode(101)->mpBar(), nullptr) << "a goblin shows its HP bar alone";
    EXPECT_EQ(field->getRoleNode(101)->skill_id, COMBAT_INFO.HeroInfo.find(15)->SKILL_ATK);

    auto bare = fieldWith(leaderWith(std::vector<std::string>{}), {{1, unit(15)}});
    EXPECT_EQ(bare->getRoleNode(1)->skill_id, "ID_31") << "an empty list: the basic attack is the skill";
    auto unlisted = fieldWith(leaderWith(std::nullopt), {{1, unit(15)}});
    EXPECT_EQ(unlisted->getRoleNode(1)->skill_id, COMBAT_INFO.HeroInfo.find(1)->SKILL_ATK);

    BuildAttri listed;
    listed.lv = 3;
    listed.skills = std::vector<std::string>{"ID_2"};
    auto enemy = RoleSprite::create(2, listed, true, COMBAT_INFO.HeroInfo.find(2));
    EXPECT_EQ(enemy->skill_id, COMBAT_INFO.HeroInfo.find(2)->SKILL_ATK) << "an enemy ignores its listed skills";
    EXPECT_EQ(RoleSprite::create(1, listed, false, nullptr), nullptr);
}

TEST(CombatantBuild, OffTheFieldTouchesNoBattleState) {
    BattleEnv env;
    COMBAT_DATA.hero_sum = 3;
    COMBAT_DATA.atk_tag = 0;
    BuildAttri only;
    only.lv = 1;
    auto calculator = RoleSprite::create(1, only, false, COMBAT_INFO.HeroInfo.find(1));
    ASSERT_NE(calculator, nullptr);
    EXPECT_DOUBLE_EQ(calculator->m_power, 20);
    EXPECT_EQ(calculator->getParent(), nullptr);
    EXPECT_EQ(COMBAT_DATA.hero_sum, 3);
    EXPECT_EQ(COMBAT_DATA.atk_tag, 0);
}

TEST(CombatantSkillChoice, RollsAndStrictTests) {
    BattleEnv env;
    struct Case {
        const char* name;
        double mp;
        double skillCd;
        bool silenced;
        std::vector<int64_t> draws;
        bool skill;
        size_t drawsAsked;
    } cases[] = {
        {"a draw of 99 under SKILL_ODDS 100 casts", 500, 0, false, {99}, true, 1},
        {"a draw of 100 under SKILL_ODDS 100 does not", 500, 0, false, {100}, false, 1},
        {"MP equal to the cost is not enough", 100, 0, false, {1}, false, 0},
        {"MP one above the cost is", 101, 0, false, {1}, true, 1},
        {"skill still cooling down", 500, 2, false, {1}, false, 0},
        {"silenced", 500, 0, true, {1}, false, 0},
    };
    for (const Case& k : cases) {
        auto field = readyLeader();
        auto leader = field->getRoleNode(1);
        leader->mMp = k.mp;
        leader->skill_cd = k.skillCd;
        leader->silence = k.silenced;
        ScriptedDraws draws(k.draws);
        leader->updata();
        // The skill choice draws first; the attack itself draws nothing before it lands.
        EXPECT_EQ(draws.asked.size(), k.drawsAsked) << k.name;
        EXPECT_EQ(COMBAT_DATA.atk_tag, 1) << k.name;
        EXPECT_EQ(leader->bFireSkill, k.skill) << k.name;
        EXPECT_DOUBLE_EQ(leader->mMp, k.skill ? k.mp - 100 : k.mp) << k.name;
        EXPECT_DOUBLE_EQ(leader->atk_cd, leader->atk_info->CD) << k.name;
        EXPECT_DOUBLE_EQ(leader->skill_cd, k.skill ? leader->skill_info->CD : k.skillCd - 1) << k.name;
        COMBAT_DATA.atk_tag = 0;
    }
}

TEST(CombatantSkillChoice, CooldownFactorNeverBelowATenth) {
    BattleEnv env;
    auto field = readyLeader();
    auto leader = field->getRoleNode(1);
    leader->s_cd = -5;
    EXPECT_DOUBLE_EQ(leader->cooldownOf(19), 1.9);
    leader->s_cd = 0.5;
    EXPECT_DOUBLE_EQ(leader->cooldownOf(20), 30);
}

TEST(CombatantUpdate, ControlTokenAndFallenUnits) {
    BattleEnv env;
    auto field = readyLeader();
    auto leader = field->getRoleNode(1);
    ScriptedDraws draws({100});
    leader->control = true;
    leader->updata();
    EXPECT_DOUBLE_EQ(leader->atk_cd, 0);
    leader->updata();
    EXPECT_DOUBLE_EQ(leader->atk_cd, -1) << "the cooldown keeps falling under control";
    EXPECT_EQ(COMBAT_DATA.atk_tag, 0);
    leader->control = false;
    leader->updata();
    EXPECT_EQ(COMBAT_DATA.atk_tag, 1) << "attacks on its first free update";

    auto enemy = field->getRoleNode(101);
    double cd = enemy->atk_cd;
    enemy->updata();
    EXPECT_DOUBLE_EQ(enemy->atk_cd, cd) << "another unit holds the token: nothing changes";
    EXPECT_FALSE(enemy->isUpdata());

    COMBAT_DATA.atk_tag = 0;
    enemy->bDie = true;
    enemy->updata();
    EXPECT_DOUBLE_EQ(enemy->atk_cd, cd) << "a fallen unit is never updated";
}

TEST(CombatantUpdate, AnAttackWithoutTargetFreesTheToken) {
    BattleEnv env;
    auto field = readyLeader();
    auto leader = field->getRoleNode(1);
    field->getRoleNode(101)->bDie = true;
    COMBAT_DATA.enemy_sum = 0;
    COMBAT_DATA.atk_tag = 1;
    ScriptedDraws draws({100});
    leader->updata();
    EXPECT_EQ(COMBAT_DATA.atk_tag, 0);
    EXPECT_DOUBLE_EQ(leader->atk_cd, leader->atk_info->CD) << "the new cooldown stays";
}

TEST(CombatantDamage, FlooredIgnoredAtZeroAndBlockedWhileHoldingFirm) {
    BattleEnv env;
    auto field = fieldWith(leaderWith(std::vector<std::string>{"ID_1"}), {{1, unit(15)}});
    auto enemy = field->getRoleNode(101);
    double hp = enemy->mHp;
    size_t children = field->getChildrenCount();
    struct Case {
        const char* name;
        double amount;
        bool bati;
        double loss;
        bool shown;
    } cases[] = {
        {"0.9 is floored to nothing", 0.9, false, 0, false},
        {"0 does nothing", 0, false, 0, false},
        {"negative does nothing", -20, false, 0, false},
        {"not a number does nothing", std::nan(""), false, 0, false},
        {"held firm", 50, true, 0, false},
        {"12.7 takes 12", 12.7, false, 12, true},
    };
    for (const Case& k : cases) {
        enemy->mHp = hp;
        enemy->bati = k.bati;
        enemy->figure()->stopAllActions();
        size_t before = field->getChildrenCount();
        enemy->deductHP(k.amount);
        EXPECT_DOUBLE_EQ(enemy->mHp, hp - k.loss) << k.name;
        EXPECT_EQ(field->getChildrenCount() > before, k.shown) << k.name << ": the number";
        EXPECT_EQ(enemy->figure()->getActionByTag(RoleSprite::kFlashActionTag) != nullptr, k.shown) << k.name;
    }
    EXPECT_GE(field->getChildrenCount(), children);
}

TEST(CombatantDamage, ADeathHappensOnce) {
    BattleEnv env;
    engine::Harness h;
    auto scene = engine::Scene::create();
    auto field = fieldWith(leaderWith(std::vector<std::string>{"ID_1"}), {{1, unit(15)}, {2, unit(15)}});
    scene->addChild(field);
    h.run(scene);
    EventSpy leaderDie("leaderDie");
    EventSpy warn("showWarn");
    auto leader = field->getRoleNode(1);
    SkillInfoRow warned;
    warned.WARN = 1;
    leader->skills["ID_1"] = SkillCast{{CellRef{true, 1, 1}}, &warned, 2};
    field->click_hero = 1;
    COMBAT_DATA.atk_tag = 1;
    leader->deductHP(leader->mHp + 5);
    EXPECT_TRUE(leader->bDie);
    EXPECT_LT(leader->mHp, 0) << "HP is left below 0";
    EXPECT_EQ(COMBAT_DATA.hero_sum, 0);
    EXPECT_EQ(COMBAT_DATA.atk_tag, 0) << "its death frees the token it held";
    EXPECT_EQ(field->click_hero, 0);
    EXPECT_EQ(leaderDie.calls(), 1);
    ASSERT_EQ(warn.calls(), 1) << "its warned cast's marks come down";
    EXPECT_TRUE(warn.args()[0][0].asBool());
    EXPECT_FALSE(warn.args()[0][1].asBool());
    EXPECT_FLOAT_EQ(leader->hpBar()->getScaleX(), 0);

    leader->deductHP(100);
    leader->deductHP(100);
    EXPECT_EQ(COMBAT_DATA.hero_sum, 0) << "the side's count drops once";
    EXPECT_EQ(leaderDie.calls(), 1);
    EXPECT_EQ(leader->skills.size(), 1u) << "its cast stays where it was";

    COMBAT_DATA.atk_tag = 102;
    auto other = field->getRoleNode(101);
    other->deductHP(other->mHp);
    EXPECT_EQ(COMBAT_DATA.atk_tag, 102) << "a unit frees only a token it holds";
    EXPECT_EQ(COMBAT_DATA.enemy_sum, 1);

    h.advance(1.0f);
    EXPECT_NE(field->getRoleNode(1), nullptr) << "still fading, still on its cell";
    h.advance(1.2f);
    EXPECT_EQ(field->getRoleNode(1), nullptr) << "removed after its 2-second fade";
}

TEST(CombatantHealing, HealAndMana) {
    BattleEnv env;
    auto field = fieldWith(leaderWith(std::vector<std::string>{"ID_1"}), {{1, unit(15)}});
    auto leader = field->getRoleNode(1);
    size_t before = field->getChildrenCount();
    leader->addHP(30.8);
    EXPECT_DOUBLE_EQ(leader->mHp, leader->mAllHp) << "capped at the maximum";
    EXPECT_GT(field->getChildrenCount(), before) << "the number shows even at full HP";
    leader->mHp = 10;
    leader->addHP(30.8);
    EXPECT_DOUBLE_EQ(leader->mHp, 40);
    before = field->getChildrenCount();
    leader->addHP(0.5);
    EXPECT_DOUBLE_EQ(leader->mHp, 40);
    EXPECT_EQ(field->getChildrenCount(), before);

    leader->mMp = 60;
    leader->deductMP(100.7);
    EXPECT_DOUBLE_EQ(leader->mMp, 0) << "MP never below 0";
    EXPECT_FLOAT_EQ(leader->mpBar()->getScaleX(), 0);
    leader->addMP(25.9);
    EXPECT_DOUBLE_EQ(leader->mMp, 25);
    leader->addMP(1e9);
    EXPECT_DOUBLE_EQ(leader->mMp, leader->mAllMp);
    before = field->getChildrenCount();
    leader->addMP(-10);
    EXPECT_DOUBLE_EQ(leader->mMp, leader->mAllMp - 10);
    EXPECT_GT(field->getChildrenCount(), before) << "the MP number shows whatever its sign";
}
