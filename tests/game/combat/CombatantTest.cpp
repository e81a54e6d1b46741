// What a combatant's figure shows of it: its bars at construction (an MP bar only for a
// hero with MP), a figure built off the field touching no battle state, the damage number
// and flash, a death's events, bar and fade off the field, and the healing and MP
// numbers. The combatant's own rules are tested on plain combatants in the battle
// library's suite.
#include <gtest/gtest.h>

#include <cmath>

#include "game/combat/BattleTestSupport.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"

using namespace battletest;

namespace {

// The tests build a field from two lineups, fetch a unit by tag (own slots from 1, enemy slots
// from 101), change its HP or MP, and read the result back from its bars, its figure's actions and
// the field's child count. BattleEnv comes first in each test, before the global COMBAT_DATA or
// the field is touched. Events go through the global CallManger: an EventSpy registers a callback
// there, and this record, shared by the two, collects the calls and their arguments.
struct Counter {
    int calls = 0;
    std::vector<CallManger::Args> args;
};

// Counts every application of a named event while it lives.
class EventSpy {
public:
    // The callback captures its own shared pointer to the counter and not the spy itself, so a
    // copy of the callback that outlived the spy would still write to valid memory.
    explicit EventSpy(const char* name) : name_(name), counter_(std::make_shared<Counter>()) {
        auto c = counter_;
        Global::instance().CallManger->registerFn(name_, [c](const CallManger::Args& a) {
            ++c->calls;
            c->args.push_back(a);
        });
    }
    // The manager is reached through a global and outlives the test, so the callback has to be
    // taken back here by the name it was registered under.
    ~EventSpy() { Global::instance().CallManger->unRegisterFn(name_); }
    int calls() const { return counter_->calls; }
    const std::vector<CallManger::Args>& args() const { return counter_->args; }

private:
    std::string name_;
    std::shared_ptr<Counter> counter_;
};

// A single own unit in slot 1, flagged as leader. Being alone, its fall brings the own side's
// count to 0, which the death test relies on.
Lineup leaderWith(std::optional<std::vector<std::string>> skills) {
    LineupRecord r = unit(1, 5);
    r.attri.leader = true;
    r.attri.skills = std::move(skills);
    return {{1, r}};
}

}  // namespace

TEST(CombatantFigure, BuiltWithFullBars) {
    BattleEnv env;
    // Slot 1 of the first lineup becomes tag 1; slot 1 of the second becomes tag 101.
    auto field = fieldWith(leaderWith(std::vector<std::string>{"ID_2", "ID_3"}), {{1, unit(15)}});
    auto leader = field->getRoleNode(1);
    EXPECT_DOUBLE_EQ(leader->mHp, leader->mAllHp);
    EXPECT_DOUBLE_EQ(leader->mMp, leader->mAllMp);
    EXPECT_NE(leader->mpBar(), nullptr) << "hero 1 shows an MP bar";
    EXPECT_FLOAT_EQ(leader->hpBar()->getScaleX(), 1);
    EXPECT_EQ(field->getRoleNode(101)->mpBar(), nullptr) << "a goblin shows its HP bar alone";
    // With no hero row and empty attributes, create returns null instead of a figure, so its
    // result needs a check before use.
    EXPECT_EQ(RoleSprite::create(1, BuildAttri{}, false, nullptr), nullptr);
}

TEST(CombatantFigure, OffTheFieldTouchesNoBattleState) {
    BattleEnv env;
    // Known values are planted first: a create that counted its figure as a fighter would turn the
    // 3 into 4.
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

// The number is detected as an extra child of the field, the flash as a tagged action on the
// figure. Both must follow the floored amount: 12.7 becomes 12 and shows, 0.9 becomes 0 and shows
// neither.
TEST(CombatantFigure, TheDamageNumberAndFlashShowOnlyForHpLost) {
    BattleEnv env;
    auto field = fieldWith(leaderWith(std::vector<std::string>{"ID_1"}), {{1, unit(15)}});
    auto enemy = field->getRoleNode(101);
    double hp = enemy->mHp;
    struct Case {
        const char* name;
        double amount;
        bool bati;
        bool shown;
    } cases[] = {
        {"0.9 is floored to nothing", 0.9, false, false},
        {"0 does nothing", 0, false, false},
        {"negative does nothing", -20, false, false},
        {"not a number does nothing", std::nan(""), false, false},
        {"held firm", 50, true, false},
        {"12.7 takes 12", 12.7, false, true},
    };
    for (const Case& k : cases) {
        // HP, bati and running actions are reset for each case, and the child count is taken
        // afresh, so a flash or number seen afterwards comes from this case's deductHP alone.
        enemy->mHp = hp;
        enemy->bati = k.bati;
        enemy->figure()->stopAllActions();
        size_t before = field->getChildrenCount();
        enemy->deductHP(k.amount);
        EXPECT_EQ(field->getChildrenCount() > before, k.shown) << k.name << ": the number";
        EXPECT_EQ(enemy->figure()->getActionByTag(RoleSprite::kFlashActionTag) != nullptr, k.shown) << k.name;
    }
}

TEST(CombatantFigure, ADeathRaisesItsEventsOnceAndFadesOffTheField) {
    BattleEnv env;
    engine::Harness h;
    auto scene = engine::Scene::create();
    auto field = fieldWith(leaderWith(std::vector<std::string>{"ID_1"}), {{1, unit(15)}, {2, unit(15)}});
    scene->addChild(field);
    h.run(scene);
    // The spies start after the scene is running, so events raised during its start-up are not
    // counted.
    EventSpy leaderDie("leaderDie");
    EventSpy warn("showWarn");
    auto leader = field->getRoleNode(1);
    SkillInfoRow warned;
    warned.WARN = 1;
    // The cast takes the row by address, so the local row must stay alive while the leader can
    // still read it.
    leader->skills["ID_1"] = SkillCast{{CellRef{true, 1, 1}}, &warned, 2};
    // The leader is both the selected unit and the holder of the turn token when it falls. Its
    // death has to release both, or the field would go on pointing at a dead unit.
    field->click_hero = 1;
    COMBAT_DATA.atk_tag = 1;
    // The blow exceeds the remaining HP by 5; the bar must still stop at a scale of 0 and not turn
    // negative.
    leader->deductHP(leader->mHp + 5);
    EXPECT_TRUE(leader->bDie);
    EXPECT_EQ(COMBAT_DATA.hero_sum, 0) << "the scene's battle record counts the fall";
    EXPECT_EQ(COMBAT_DATA.atk_tag, 0);
    EXPECT_EQ(field->click_hero, 0) << "a fallen unit is no longer selected";
    EXPECT_EQ(leaderDie.calls(), 1);
    ASSERT_EQ(warn.calls(), 1) << "its warned cast's marks come down";
    EXPECT_TRUE(warn.args()[0][0].asBool());
    EXPECT_FALSE(warn.args()[0][1].asBool());
    EXPECT_FLOAT_EQ(leader->hpBar()->getScaleX(), 0);

    // A unit that is already dead takes another hit while it fades. The event count must stay at
    // 1.
    leader->deductHP(100);
    EXPECT_EQ(leaderDie.calls(), 1);

    // The two steps straddle the end of the fade: 1.0 s is halfway, 1.0 + 1.2 = 2.2 s is just past
    // it.
    h.advance(1.0f);
    EXPECT_EQ(leader->getParent(), field.get()) << "still fading on the field";
    h.advance(1.2f);
    EXPECT_EQ(leader->getParent(), nullptr) << "removed after its 2-second fade";
    EXPECT_EQ(field->getRoleNode(1), nullptr);
}

TEST(CombatantFigure, HealingAndMpNumbersAndBars) {
    BattleEnv env;
    auto field = fieldWith(leaderWith(std::vector<std::string>{"ID_1"}), {{1, unit(15)}});
    auto leader = field->getRoleNode(1);
    size_t before = field->getChildrenCount();
    leader->addHP(30.8);
    EXPECT_GT(field->getChildrenCount(), before) << "the number shows even at full HP";
    // HP is lowered to leave room for healing, so the missing number below is due to the amount,
    // 0.5, being under one whole point.
    leader->mHp = 10;
    before = field->getChildrenCount();
    leader->addHP(0.5);
    EXPECT_EQ(field->getChildrenCount(), before);

    leader->mMp = 60;
    // Taking 100.7 from 60 would go below zero, and adding 1e9 would go far past the maximum; the
    // bar's scale has to stay within 0 and 1.
    leader->deductMP(100.7);
    EXPECT_FLOAT_EQ(leader->mpBar()->getScaleX(), 0);
    leader->addMP(1e9);
    EXPECT_FLOAT_EQ(leader->mpBar()->getScaleX(), 1);
    before = field->getChildrenCount();
    leader->addMP(-10);
    EXPECT_GT(field->getChildrenCount(), before) << "the MP number shows whatever its sign";
}
