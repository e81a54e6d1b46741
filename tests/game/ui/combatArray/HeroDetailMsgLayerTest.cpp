// The hero sheet: what a leader's and a partner's sheet show and offer, its content
// height by the skills in use, the bar at the top level, its swallow line (below it the
// line-up rests, above it the strip still works), and its rebuild after training.
#include "game/ui/combatArray/LineupTestData.h"
#include "tools/ScreenKit.h"

namespace lineuptest {
namespace {

class HeroDetailMsgLayerTest : public LineupScreens {
protected:
    std::shared_ptr<HeroDetailMsgLayer> openSheet(int64_t heroId) {
        auto l = openLineup();
        if (heroId != kLeaderHero) { EXPECT_TRUE(tapHead(heroId)); }
        tapAt({384, 700});
        return l->sheet();
    }
};

TEST_F(HeroDetailMsgLayerTest, LeaderAndPartnerSheets) {
    struct Case {
        const char* name;
        int64_t hero;
        std::vector<skilltest::Skill> skills;
        bool leader;
        float height;
        const char* shows;
    } cases[] = {
        {"LeaderWithOneSkill", kLeaderHero, {{"ID_1", 0, true}, {"ID_2", 0, false}}, true, 1260 - 3 * 74, "VIP：2"},
        {"LeaderWithNoSkill", kLeaderHero, {{"ID_1", 0, false}}, true, 1260 - 4 * 74, "声望："},
        {"Partner", 5, {{"ID_1", 0, true}}, false, 1160 - 3 * 74, "类型："},
        {"PartnerOfALeaderHeroId", 3, {{"ID_1", 0, true}}, false, 1160 - 3 * 74, "类型："},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value list(Value::List{});
        for (const auto& s : c.skills) list.push(entrytest::list({s.key, s.exp, s.equipped}));
        enter(list, 30, 100000, roster({partner(1, 5), partner(2, 3)}), bag({}));
        auto sheet = openSheet(c.hero);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->isLeaderSheet(), c.leader);
        EXPECT_FLOAT_EQ(sheet->contentHeight(), c.height);
        EXPECT_TRUE(showsText(sheet, c.shows));
        EXPECT_EQ(sheet->trainButton() != nullptr, !c.leader);
        EXPECT_EQ(sheet->changeButton() != nullptr, c.leader);
        EXPECT_EQ(showsText(sheet, "公会："), c.leader);
    }
}

TEST_F(HeroDetailMsgLayerTest, ManyTalentsGrowTheContentRatherThanBeingCutOff) {
    enterWith(roster({partner(1, 5, "ID_10", 10,
                             skilltest::talents({"ID_1", "ID_2", "ID_3", "ID_4", "ID_5", "ID_6", "ID_7", "ID_8", "ID_9",
                                                 "ID_10", "ID_11", "ID_12"}))}),
              bag({}));
    auto sheet = openSheet(5);
    ASSERT_NE(sheet, nullptr);
    EXPECT_GT(sheet->contentHeight(), 1160 - 3 * 74);
}

TEST_F(HeroDetailMsgLayerTest, TheTopLevelShowsAFullBarReadingZeroOverZero) {
    enterWith(roster({partner(1, 5, "ID_10", 60)}), bag({}), 60);
    auto sheet = openSheet(5);
    EXPECT_TRUE(showsText(sheet, "0/0"));
}

TEST_F(HeroDetailMsgLayerTest, BelowTheLineTheLineupRestsAboveItTheStripWorks) {
    enterWith(roster({partner(1, 5)}), bag({{5, 1}}));
    ASSERT_NE(openSheet(kLeaderHero), nullptr);
    auto l = lineupScreen();
    native().calls.clear();
    // The one-press button lies below the swallow line: it rests while the sheet is open.
    tapAt(l->rapidButton()->getPosition());
    EXPECT_TRUE(itemMoves().empty());
    EXPECT_FLOAT_EQ(HeroDetailMsgLayer::swallowLineY(), kit::fitTop(0, 900).y);
    // Above the line the strip takes its touch, and the sheet follows the new hero.
    ASSERT_TRUE(tapHead(5));
    ASSERT_NE(l->sheet(), nullptr);
    EXPECT_FALSE(l->sheet()->isLeaderSheet());
    // Closing makes the controls below usable again.
    ASSERT_TRUE(tap(l->sheet()->closeButton()));
    ASSERT_TRUE(tapHead(kLeaderHero));
    tapAt(l->rapidButton()->getPosition());
    EXPECT_EQ(itemMoves().size(), 1u);
}

TEST_F(HeroDetailMsgLayerTest, TheChangeButtonOpensTheSkillScreen) {
    enterWith(roster({}), bag({}));
    auto sheet = openSheet(kLeaderHero);
    ASSERT_NE(sheet->changeButton(), nullptr);
    sheet->scroll()->jumpToBottom();
    boot.step(1);
    ASSERT_TRUE(tap(sheet->changeButton()));
    boot.step(1);
    EXPECT_EQ(mainSlot()->getName(), "SkillLayer");
}

}  // namespace
}  // namespace lineuptest
