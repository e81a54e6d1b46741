// Talents in battle: granted on the tick their owner meets the HP, hit and cell
// conditions, withdrawn on the first tick it no longer does, granted once to a cell two
// owners reach, and shown by an aura node that follows the latest applying talent.
#include <gtest/gtest.h>

#include "game/combat/BattleTestSupport.h"
#include "tools/TalentTool.h"

using namespace battletest;

namespace {

TalentTool& talents() { return TalentTool::shared(); }

LineupRecord withTalents(int64_t heroId, std::vector<std::string> keys) {
    LineupRecord r = unit(heroId, 40);
    r.attri.talent = std::move(keys);
    return r;
}

std::shared_ptr<RoleLayer> fieldOf(const Lineup& own) {
    COMBAT_DATA.combat_type = 2;
    auto field = fieldWith(own, {{1, unit(15)}});
    return field;
}

}  // namespace

TEST(Talents, FrontRowTalentFollowsItsOwnerThroughSwaps) {
    BattleEnv env;
    auto field = fieldOf({{1, withTalents(1, {"ID_1"})}});  // front row, self, +10 % physical defence
    auto r = field->getRoleNode(1);
    talents().updataTalent(field->battlefield());
    EXPECT_EQ(r->talent, std::vector<std::string>{"ID_1"});
    EXPECT_NEAR(r->s_wlDef, 0.1, 1e-12);
    COMBAT_DATA.swop_times = 5;
    field->swopHero(1, 5);
    talents().updataTalent(field->battlefield());
    EXPECT_TRUE(r->talent.empty());
    EXPECT_NEAR(r->s_wlDef, 0.0, 1e-12);
    field->swopHero(5, 2);
    talents().updataTalent(field->battlefield());
    EXPECT_NEAR(r->s_wlDef, 0.1, 1e-12);
}

TEST(Talents, HpThresholdIsRoundedDownAndHealingWithdraws) {
    BattleEnv env;
    auto field = fieldOf({{1, withTalents(1, {"ID_5"})}});  // at 50 % or less
    auto r = field->getRoleNode(1);
    r->mAllHp = 300;
    r->mHp = 153;
    talents().updataTalent(field->battlefield());
    EXPECT_TRUE(r->talent.empty()) << "51 %";
    r->mHp = 152;
    talents().updataTalent(field->battlefield());
    EXPECT_EQ(r->talent, std::vector<std::string>{"ID_5"}) << "50.67 % is 50 rounded down";
    r->mHp = 160;
    talents().updataTalent(field->battlefield());
    EXPECT_TRUE(r->talent.empty());
}

TEST(Talents, HitTriggeredTalentActsOncePerAttackTaken) {
    BattleEnv env;
    auto field = fieldOf({{1, withTalents(1, {"ID_11"})}});  // after a hit: +20 % minimum damage
    auto r = field->getRoleNode(1);
    talents().updataTalent(field->battlefield());
    EXPECT_TRUE(r->talent.empty());
    r->bAtk = true;
    talents().updataTalent(field->battlefield());
    EXPECT_EQ(r->talent, std::vector<std::string>{"ID_11"});
    EXPECT_FALSE(r->bAtk) << "an applying talent clears the hit flag";
    talents().updataTalent(field->battlefield());
    EXPECT_TRUE(r->talent.empty()) << "no new attack came in between";

    // A first talent that always applies clears the flag before the hit talent is tested.
    auto both = fieldOf({{1, withTalents(1, {"ID_6", "ID_11"})}});
    auto b = both->getRoleNode(1);
    b->bAtk = true;
    talents().updataTalent(both->battlefield());
    EXPECT_EQ(b->talent, std::vector<std::string>{"ID_6"});
}

TEST(Talents, TwoOwnersGrantOnceAndTheReceiverKeepsItWhileEitherDoes) {
    BattleEnv env;
    // Talent 4 grants the front row of the owner's side; both owners stand in front.
    auto field = fieldOf({{1, withTalents(1, {"ID_4"})}, {2, withTalents(1, {"ID_4"})}, {3, unit(1)}});
    auto receiver = field->getRoleNode(3);
    talents().updataTalent(field->battlefield());
    EXPECT_EQ(receiver->talent, std::vector<std::string>{"ID_4"});
    EXPECT_DOUBLE_EQ(receiver->d_wlDef, 20) << "granted once";
    COMBAT_DATA.swop_times = 5;
    field->swopHero(1, 7);
    talents().updataTalent(field->battlefield());
    EXPECT_DOUBLE_EQ(receiver->d_wlDef, 20) << "the other owner still grants it";
    field->getRoleNode(2)->deductHP(1e12);
    talents().updataTalent(field->battlefield());
    EXPECT_TRUE(receiver->talent.empty()) << "a fallen owner grants nothing";
    EXPECT_DOUBLE_EQ(receiver->d_wlDef, 0);
}

TEST(Talents, AuraFollowsTheLatestApplyingTalentAndGoesWithIt) {
    BattleEnv env;
    auto field = fieldOf({{1, withTalents(1, {"ID_4", "ID_6"})}});
    auto r = field->getRoleNode(1);
    talents().updataTalent(field->battlefield());
    auto aura = r->getChildByTag(TalentTool::kAuraTag);
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->getName(), "ID_306") << "the later talent's aura";
    talents().updataTalent(field->battlefield());
    EXPECT_EQ(r->getChildByTag(TalentTool::kAuraTag), aura) << "an unchanged aura is not rebuilt";
    COMBAT_DATA.swop_times = 5;
    field->swopHero(1, 5);  // talent 4 stops, talent 6 goes on
    talents().updataTalent(field->battlefield());
    ASSERT_NE(r->getChildByTag(TalentTool::kAuraTag), nullptr);
    EXPECT_EQ(r->getChildByTag(TalentTool::kAuraTag)->getName(), "ID_306");
}
