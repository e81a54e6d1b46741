// The registry's battle tools as the screens and the scripts reach them: each call goes to
// the battlefield its combatant stands on, and a combatant on none (a line-up screen's
// calculator) gets no targets, no attack, no buff and no talent. The rules behind them are
// tested in the battle library's own suite.
#include <gtest/gtest.h>

#include "game/combat/BattleTestSupport.h"
#include "tools/BuffTool.h"
#include "tools/GameTool.h"
#include "tools/SkillTool.h"
#include "tools/TalentTool.h"

using namespace battletest;

TEST(BattleTools, ReachTheFieldTheirCombatantStandsOn) {
    BattleEnv env;
    auto field = fieldWith({{1, unit(1)}, {2, unit(1)}}, {{1, unit(15)}});
    auto a = field->getRoleNode(1);
    SkillInfoRow heal;
    heal.T_LOCK = 12;
    EXPECT_EQ(SkillTool::shared().getRolesBy(5, *a), field->battlefield().targets(5, *a));
    EXPECT_EQ(SkillTool::shared().getBeAtkRoles(a.get(), &heal).size(), 2u);
    EXPECT_TRUE(SkillTool::shared().getBeAtkRoles(nullptr, &heal).empty()) << "no combatant, no targets";
    EXPECT_EQ(SkillTool::shared().getRoleSum(false), COMBAT_DATA.hero_sum);
    EXPECT_EQ(SkillTool::shared().getRoleSum(true), COMBAT_DATA.enemy_sum);
    BuffTool::shared().addBuff(*a, "ID_19");
    EXPECT_TRUE(a->control);
    field->getRoleNode(101)->atk_cd = 0;
    EXPECT_EQ(GameTool::shared().getAtkRoleTag(field->battlefield()), 101);
    EXPECT_EQ(GameTool::shared().getAtkRoleTag(field->battlefield()), field->battlefield().nextToken());
}

TEST(BattleTools, DoNothingForACombatantOnNoField) {
    BattleEnv env;
    auto field = fieldWith({{1, unit(1)}}, {{1, unit(15)}});
    auto loose = RoleSprite::create(1, BuildAttri{}, false, COMBAT_INFO.HeroInfo.find(1));
    ASSERT_NE(loose, nullptr);
    ASSERT_EQ(loose->battlefield(), nullptr);
    SkillInfoRow row;
    row.T_LOCK = 1;
    EXPECT_TRUE(SkillTool::shared().getRolesBy(1, *loose).empty());
    EXPECT_TRUE(SkillTool::shared().getBeAtkRoles(loose.get(), &row).empty());
    EXPECT_FALSE(SkillTool::shared().startAtk(loose, loose->atk_id));
    EXPECT_FALSE(SkillTool::shared().startAtk(std::shared_ptr<RoleSprite>(), loose->atk_id));
    BuffTool::shared().addBuff(*loose, "ID_19");
    EXPECT_FALSE(loose->control);
    EXPECT_TRUE(loose->buffs.empty());
    EXPECT_FALSE(TalentTool::shared().loadTalent(*loose, "ID_6"));
    EXPECT_EQ(COMBAT_DATA.atk_tag, 0);
}
