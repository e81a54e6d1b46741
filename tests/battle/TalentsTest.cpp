// Talents in battle on plain combatants: granted on the tick their owner meets the HP, hit
// and cell conditions, withdrawn on the first tick it no longer does, granted once to a
// cell two owners reach, and the aura its owner is told to show follows the latest
// applying talent.
#include <gtest/gtest.h>

#include "tests/battle/RulesSupport.h"

using namespace rulestest;

namespace {

Unit withTalents(int64_t heroId, std::vector<std::string> keys) { return Unit(heroId, 40).talents(std::move(keys)); }

struct TalentField : Field {
    explicit TalentField(const Side& own) : Field(own, {{1, Unit(15)}}) {}
    void tick() { field.updateTalents(); }
};

}  // namespace

TEST(Talents, FrontRowTalentFollowsItsOwnerThroughSwaps) {
    TalentField f({{1, withTalents(1, {"ID_1"})}});  // front row, self, +10 % physical defence
    auto r = f.at(1);
    f.tick();
    EXPECT_EQ(r->talent, std::vector<std::string>{"ID_1"});
    EXPECT_NEAR(r->s_wlDef, 0.1, 1e-12);
    f.state.swop_times = 5;
    f.field.swap(1, 5);
    f.tick();
    EXPECT_TRUE(r->talent.empty());
    EXPECT_NEAR(r->s_wlDef, 0.0, 1e-12);
    f.field.swap(5, 2);
    f.tick();
    EXPECT_NEAR(r->s_wlDef, 0.1, 1e-12);
}

TEST(Talents, HpThresholdIsRoundedDownAndHealingWithdraws) {
    TalentField f({{1, withTalents(1, {"ID_5"})}});  // at 50 % or less
    auto r = f.at(1);
    r->mAllHp = 300;
    r->mHp = 153;
    f.tick();
    EXPECT_TRUE(r->talent.empty()) << "51 %";
    r->mHp = 152;
    f.tick();
    EXPECT_EQ(r->talent, std::vector<std::string>{"ID_5"}) << "50.67 % is 50 rounded down";
    r->mHp = 160;
    f.tick();
    EXPECT_TRUE(r->talent.empty());
}

TEST(Talents, HitTriggeredTalentActsOncePerAttackTaken) {
    TalentField f({{1, withTalents(1, {"ID_11"})}});  // after a hit: +20 % minimum damage
    auto r = f.at(1);
    f.tick();
    EXPECT_TRUE(r->talent.empty());
    r->bAtk = true;
    f.tick();
    EXPECT_EQ(r->talent, std::vector<std::string>{"ID_11"});
    EXPECT_FALSE(r->bAtk) << "an applying talent clears the hit flag";
    f.tick();
    EXPECT_TRUE(r->talent.empty()) << "no new attack came in between";

    // A first talent that always applies clears the flag before the hit talent is tested.
    TalentField both({{1, withTalents(1, {"ID_6", "ID_11"})}});
    auto b = both.at(1);
    b->bAtk = true;
    both.tick();
    EXPECT_EQ(b->talent, std::vector<std::string>{"ID_6"});
}

TEST(Talents, TwoOwnersGrantOnceAndTheReceiverKeepsItWhileEitherDoes) {
    // Talent 4 grants the front row of the owner's side; both owners stand in front.
    TalentField f({{1, withTalents(1, {"ID_4"})}, {2, withTalents(1, {"ID_4"})}, {3, Unit(1)}});
    auto receiver = f.at(3);
    f.tick();
    EXPECT_EQ(receiver->talent, std::vector<std::string>{"ID_4"});
    EXPECT_EQ(f.field.cellTalents(false, 3), (std::vector<std::string>{"ID_4", "ID_4"})) << "both owners reach it";
    EXPECT_DOUBLE_EQ(receiver->d_wlDef, 20) << "granted once";
    f.state.swop_times = 5;
    f.field.swap(1, 7);
    f.tick();
    EXPECT_DOUBLE_EQ(receiver->d_wlDef, 20) << "the other owner still grants it";
    f.at(2)->deductHP(1e12);
    f.tick();
    EXPECT_TRUE(receiver->talent.empty()) << "a fallen owner grants nothing";
    EXPECT_DOUBLE_EQ(receiver->d_wlDef, 0);
}

TEST(Talents, AuraFollowsTheLatestApplyingTalentAndGoesWithIt) {
    TalentField f({{1, withTalents(1, {"ID_4", "ID_6"})}});
    auto r = f.at(1);
    f.tick();
    EXPECT_EQ(f.field.auraOf(false, 1), "ID_306") << "the later talent's aura";
    EXPECT_EQ(r->aura, "ID_306");
    f.state.swop_times = 5;
    f.field.swap(1, 5);  // talent 4 stops, talent 6 goes on
    f.tick();
    EXPECT_EQ(f.field.auraOf(false, 5), "ID_306");
    EXPECT_EQ(r->aura, "ID_306");
    EXPECT_EQ(f.field.auraOf(false, 1), "") << "the cell it left shows none";

    TalentField none({{1, withTalents(1, {"ID_5"})}});  // at 50 % or less: not at full HP
    none.tick();
    EXPECT_EQ(none.at(1)->aura, "");
    EXPECT_EQ(none.at(1)->auraCalls, 1) << "told every tick, even of no aura";
}
