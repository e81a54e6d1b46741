// What the battle scene plays of the rules: the floating numbers and the reflect label of
// a reflected hit, a summon's place and depth on the field, a dash's depth and its figure
// back home at rest, a figure taken off the field mid-dash, the danger marks' event, the
// dodge pulse on the figure, and the talent aura node. The rules themselves are tested on
// plain combatants in the battle library's own suite; here only their figures are.
#include <gtest/gtest.h>

#include "game/combat/BattleTestSupport.h"
#include "engine/Scene.h"
#include "engine/testing/Harness.h"
#include "tools/BuffTool.h"
#include "tools/SkillTool.h"
#include "tools/TalentTool.h"

using namespace battletest;

namespace {

SkillTool& skills() { return SkillTool::shared(); }

// A plain damage row that the tests start from; each changes only the fields its own case is
// about.
SkillInfoRow damageRow() {
    SkillInfoRow row;
    row.T_SKILL = 1;
    row.T_LOCK = 1;
    row.CD = 20;
    row.HURT = 1;
    row.D_OVER = 5;
    row.EFF3 = "ID_0";
    row.BEATK_AV_ID = "ID_nothing";
    return row;
}

// An own attacker (hero 1) in slot 1 and one enemy in slot 1 with fixed figures; no
// stage additions (a special challenge).
std::shared_ptr<RoleLayer> duel() {
    // Slots map to tags: an own slot keeps its number and an enemy slot adds 100, so the two
    // figures are 1 and 101. Equal least and greatest damage, equal ratings, no defence and no
    // equipment keep chance and bonuses out, and 10000 health lets both outlast the hits.
    COMBAT_DATA.combat_type = 2;
    auto field = fieldWith({{1, unit(1)}}, {{1, unit(15)}});
    for (int tag : {1, 101}) {
        auto r = field->getRoleNode(tag);
        r->m_minHurt = r->m_maxHurt = 100;
        r->hit = r->dodge = r->cri = r->tenacity = 50;
        r->wlDef = r->fsDef = 0;
        r->equips = {};
        r->mHp = r->mAllHp = 10000;
    }
    return field;
}

}  // namespace

TEST(BattleFigures, AReflectedHitShowsBothNumbersAndTheLabel) {
    BattleEnv env;
    auto field = duel();
    auto c = field->getRoleNode(1);
    auto t = field->getRoleNode(101);
    t->lv = 1;
    t->wlDef = 25;
    // Both ends of the range are the same, so the attacker's damage is fixed at 127.
    c->m_minHurt = c->m_maxHurt = 127;
    c->bFireSkill = false;
    SkillInfoRow row = damageRow();
    // nodes is how many children the hit adds to the field. A full reflection adds three: the
    // target's number, the attacker's number and the label. An attacker with bati set loses its
    // own number, which leaves two.
    struct Case {
        const char* name;
        std::pair<int, double> fantan;
        bool bati;
        size_t nodes;
    } cases[] = {
        {"reflected: a number for both and the label", {0, 0.5}, false, 3},
        {"nothing reflected: the target's number alone", {0, 0}, false, 1},
        {"holding firm: no number of its own, the label still", {0, 0.5}, true, 2},
    };
    for (const Case& k : cases) {
        t->fantan = k.fantan;
        c->bati = k.bati;
        // The script is made anew for each case, so each hit starts from the first draw.
        ScriptedDraws draws({50, 1, 127});
        size_t before = field->getChildrenCount();
        skills().atkRoleBy1(*c, SkillCast{{CellRef{true, 1, 1}}, &row, 0});
        EXPECT_EQ(field->getChildrenCount() - before, k.nodes) << k.name;
    }
}

TEST(BattleFigures, ASummonStandsOnItsCellAboveTheLineUp) {
    BattleEnv env;
    auto field = fieldWith({{1, unit(1)}}, {{1, unit(15)}});
    SkillInfoRow row = damageRow();
    row.T_SKILL = 3;
    row.SPECIAL_DATA = 17;
    // The cell gives column 2, row 3. Its tag counts along the rows of three: 100 + (3 - 1) * 3 +
    // 2 = 108. The position table takes the row first, hence enemy_cps[3][2].
    skills().atkRoleBy3(*field->getRoleNode(101), SkillCast{{CellRef{true, 2, 3}}, &row, 0});
    auto summon = field->getRoleNode(108);
    ASSERT_NE(summon, nullptr);
    EXPECT_EQ(summon->getParent(), field.get());
    EXPECT_EQ(summon->getTag(), 108);
    EXPECT_EQ(summon->getLocalZOrder(), 100);
    EXPECT_EQ(summon->getPosition(), COMBAT_INFO.enemy_cps[3][2]);
    EXPECT_FLOAT_EQ(summon->getScale(), 0.96f);

    // The own side follows the same rule without the 100: column 3, row 2 gives (2 - 1) * 3 + 3 =
    // 6, and the position is our_cps[2][3].
    skills().atkRoleBy3(*field->getRoleNode(1), SkillCast{{CellRef{false, 3, 2}}, &row, 0});
    auto own = field->getRoleNode(6);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getLocalZOrder(), 100);
    EXPECT_EQ(own->getPosition(), COMBAT_INFO.our_cps[2][3]);
    EXPECT_FLOAT_EQ(own->getScale(), 1.2f);
}

TEST(BattleFigures, ADashGoesInFrontAndComesBackToRest) {
    BattleEnv env;
    engine::Harness h;
    COMBAT_DATA.combat_type = 2;
    auto scene = engine::Scene::create();
    auto field = fieldWith({{1, unit(1)}}, {{1, unit(15)}});
    scene->addChild(field);
    h.run(scene);  // the field's tick is not needed: the test drives the unit
    // With the field's tick off, advancing the clock moves only the actions, and battle ticks
    // happen just where the test calls updata.
    field->unschedule("RoleLayer.tick");
    auto c = field->getRoleNode(1);
    auto enemy = field->getRoleNode(101);
    // One tick is left on the basic attack, while the skill and the enemy are far from ready, so
    // the next updata starts this attack and nothing else.
    c->atk_cd = 1;
    c->skill_cd = 99;
    enemy->atk_cd = 50;
    ScriptedDraws draws;
    c->updata();  // starts the basic attack ID_31, which dashes
    ASSERT_TRUE(c->bDash);
    // A figure at rest has the depth 768 less its height on the field, so 868 lies above any
    // figure standing at a height of zero or more.
    EXPECT_EQ(c->getLocalZOrder(), 868) << "in front of every figure on its way";

    h.advance(0.25f);
    // The attack is entered in skills only on arrival, so finding it here shows that the dash has
    // ended and the hit can begin.
    ASSERT_EQ(c->skills.count("ID_31"), 1u) << "the field's clock brought it there";
    // Twelve ticks play the attack to its end. It then leaves skills, but bDash stays set until
    // the figure is home again.
    for (int i = 0; i <= 11; ++i) c->updata();
    ASSERT_TRUE(c->skills.empty());
    ASSERT_TRUE(c->bDash) << "on its way back";

    h.advance(0.25f);
    EXPECT_FALSE(c->bDash);
    EXPECT_EQ(COMBAT_DATA.atk_tag, 0) << "the scene's battle record is the field's state";
    // Home means everything is as before: the cell's own position, the depth that goes with it, no
    // rocking action and no leftover tilt.
    EXPECT_EQ(c->getPosition(), COMBAT_INFO.our_cps[1][1]);
    EXPECT_EQ(c->getLocalZOrder(), 768 - int(COMBAT_INFO.our_cps[1][1].y));
    EXPECT_EQ(c->getActionByTag(RoleSprite::kRockActionTag), nullptr);
    EXPECT_FLOAT_EQ(c->getRotation(), 0);
}

TEST(BattleFigures, AFigureTakenOffTheFieldMidDashTakesItsCombatantOff) {
    BattleEnv env;
    engine::Harness h;
    COMBAT_DATA.combat_type = 2;
    auto scene = engine::Scene::create();
    // A second enemy stays behind, so the enemy side is not empty once the first is taken off.
    auto field = fieldWith({{1, unit(1)}}, {{1, unit(15)}, {2, unit(15)}});
    scene->addChild(field);
    h.run(scene);
    field->unschedule("RoleLayer.tick");
    ScriptedDraws draws;
    auto e = field->getRoleNode(101);
    e->atk_cd = 1;
    e->skill_cd = 99;
    e->updata();
    ASSERT_TRUE(e->bDash);
    e->removeFromParent();
    // Removing the node also takes the combatant out of the battle, in both directions: it knows
    // no battlefield, and the field no longer finds it by tag.
    EXPECT_EQ(e->battlefield(), nullptr);
    EXPECT_EQ(field->getRoleNode(101), nullptr);
    // The same quarter of a second brings a dash to its target in the test above. Here the action
    // went with the node, so no attack is entered.
    h.advance(0.25f);
    EXPECT_TRUE(e->skills.empty()) << "its arrival never comes";
}

TEST(BattleFigures, DangerMarksGoOutAsTheWarnEvent) {
    BattleEnv env;
    auto field = duel();
    auto c = field->getRoleNode(1);
    std::vector<std::string> journal;
    // The event carries two flags and the list of cells. The handler turns each one into a line of
    // text, so the order and the cells can be compared in one go.
    Global::instance().CallManger->registerFn("showWarn", [&](const CallManger::Args& a) {
        std::string line = std::string(a[1].asBool() ? "up" : "down") + (a[0].asBool() ? " own side shown" : " enemy side shown");
        for (const CellRef& cell : cellsFromValue(a[2])) line += " " + std::to_string(cell.tag());
        journal.push_back(line);
    });
    SkillInfoRow row = damageRow();
    row.WARN = 1;
    row.D_EFF1 = 0;
    row.D_ATK = 1;
    row.D_OVER = 2;
    c->bFireSkill = true;
    // The cast is put straight into skills under a key of its own, so updataSkill can be stepped
    // without a cooldown or a dash before it.
    c->skills["ID_x"] = SkillCast{{CellRef{true, 1, 1}, CellRef{true, 2, 1}}, &row, -1};
    COMBAT_DATA.atk_tag = 1;
    ScriptedDraws draws({50, 100});
    for (int tick = 0; tick < 3; ++tick) c->updataSkill("ID_x");
    // The handler writes to the local journal, so it is taken off before the test ends.
    Global::instance().CallManger->unRegisterFn("showWarn");
    // Three ticks give just two events: the marks go up once and come down once, both times for
    // the same two cells.
    EXPECT_EQ(journal, (std::vector<std::string>{"up own side shown 101 102", "down own side shown 101 102"}));
}

TEST(BattleFigures, TheDodgePulseEndsAtFullOpacityWithNoPulseLeft) {
    BattleEnv env;
    COMBAT_DATA.combat_type = 2;
    auto field = fieldWith({{1, unit(1)}}, {{1, unit(15)}});
    auto& r = *field->getRoleNode(1);
    BuffTool::shared().addBuff(r, "ID_6");
    ASSERT_NE(r.figure(), nullptr);
    // 77 is about 30 percent of the full 255.
    EXPECT_EQ(r.figure()->getOpacity(), 77);
    EXPECT_NE(r.figure()->getActionByTag(BuffTool::kDodgePulseTag), nullptr);
    // The buff is added again while the first still runs. The pulse must not be doubled, or one of
    // the two would go on after the buff has ended.
    BuffTool::shared().addBuff(r, "ID_6");
    // Fifty ticks are enough for the buff to run out, and its end must both stop the pulse and
    // restore the opacity.
    for (int i = 0; i < 50; ++i) r.updataBuff();
    EXPECT_EQ(r.figure()->getOpacity(), 255);
    EXPECT_EQ(r.figure()->getActionByTag(BuffTool::kDodgePulseTag), nullptr);
}

TEST(BattleFigures, TheAuraNodeFollowsTheLatestApplyingTalent) {
    BattleEnv env;
    COMBAT_DATA.combat_type = 2;
    LineupRecord owner = unit(1, 40);
    owner.attri.talent = std::vector<std::string>{"ID_4", "ID_6"};
    auto field = fieldWith({{1, owner}}, {{1, unit(15)}});
    auto r = field->getRoleNode(1);
    // Both talents apply at first, and they share one aura node under one tag, so the later one
    // decides which aura is shown.
    TalentTool::shared().updataTalent(field->battlefield());
    auto aura = r->getChildByTag(TalentTool::kAuraTag);
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->getName(), "ID_306") << "the later talent's aura";
    TalentTool::shared().updataTalent(field->battlefield());
    // The same pointer means that the node was kept. Building it again on every update would
    // restart its animation each time.
    EXPECT_EQ(r->getChildByTag(TalentTool::kAuraTag), aura) << "an unchanged aura is not rebuilt";
    COMBAT_DATA.swop_times = 5;
    field->swopHero(1, 5);  // talent 4 stops, talent 6 goes on
    TalentTool::shared().updataTalent(field->battlefield());
    ASSERT_NE(r->getChildByTag(TalentTool::kAuraTag), nullptr);
    // The aura belongs to talent 6, which still applies after the swap, so the end of talent 4
    // must not take it away.
    EXPECT_EQ(r->getChildByTag(TalentTool::kAuraTag)->getName(), "ID_306");
}
