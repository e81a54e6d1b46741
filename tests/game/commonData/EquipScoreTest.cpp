// Equipment scores, main attributes and the guild level, computed in exact arithmetic
// over a small equipment table of this test's own: which base values the enhancement
// factor multiplies, the single rounding at the end (100 at level 3 is 115), the two
// forms of the main attribute, and the guild level thresholds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "commonData/Records.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "support/TempDir.h"
#include "tools/UITool.h"

namespace {

namespace fs = std::filesystem;

// The rows the cases use, written as the shipped table is, loaded in place of the
// process's equipment table while a test runs.
class EquipScoreTables : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = COMBAT_INFO.EquipInfo;
        dir_ = herogrid::test::freshTempDir("equip");
        std::ofstream(dir_ / "EquipInfo.json") << R"({
"columns": ["key", "ID", "NAME", "ICON", "TYPE", "O_TYPE", "HERO_ID", "MIN_ATK", "MAX_ATK", "B_HIT", "B_DODGE",
            "B_PD", "B_MD", "B_HP", "B_TENACITY", "B_CRITICAL", "B_MP", "COLOR", "STAR", "GLOD", "DIAMOND", "DROP"],
"rows": [
["ID_1", 1, "长剑", "ID_90003", 1, 1, ["ID_0"], 5, 10, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0],
["ID_2", 2, "布衣", "ID_90003", 3, 4, ["ID_0"], 0, 0, 0, 0, 0, 0, 15, 0, 0, 0, 2, 1, 0, 0, 0],
["ID_3", 3, "戒指", "ID_90003", 5, 3, ["ID_0"], 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 3, 1, 0, 0, 0],
["ID_4", 4, "项链", "ID_90003", 6, 2, ["ID_0"], 10, 20, 10, 10, 10, 10, 100, 10, 10, 10, 4, 1, 0, 0, 0]
]})";
        std::string error;
        ASSERT_TRUE(COMBAT_INFO.EquipInfo.load(dir_, &error)) << error;
    }
    void TearDown() override { COMBAT_INFO.EquipInfo = saved_; }

    static ItemRecord item(int64_t id, int64_t level, int64_t li = 0, int64_t min = 0, int64_t zhi = 0) {
        ItemRecord r;
        r.mType = 1;
        r.mItemID = id;
        r.mQiangHua = level;
        r.mLiliang = li;
        r.mMinjie = min;
        r.mZhili = zhi;
        r.mNaili = 99;  // endurance never counts
        return r;
    }

    EquipInfoTable saved_;
    fs::path dir_;
};

TEST_F(EquipScoreTables, ScoresMultiplyTheirBaseValuesAndRoundOnceAtTheEnd) {
    struct Case {
        const char* what;
        ItemRecord item;
        int64_t base;
        int64_t enhanced;
    };
    const Case cases[] = {
        {"attack 5~10 with rolls 1, 2, 3", item(1, 0, 1, 2, 3), 67, 67},
        {"the same at enhancement 10", item(1, 10, 1, 2, 3), 67, 71},
        {"15 HP counts half, rounded down", item(2, 0), 7, 7},
        {"100 MP at enhancement 3 is 115", item(3, 3), 100, 115},
        // 15*1.25 + 50*1.25 + 40*1.25 + 30 = 161.25: dodge, crit and tenacity stay.
        {"every column at enhancement 5", item(4, 5), 135, 161},
        {"an enhancement above 10 counts as 10", item(3, 14), 100, 150},
        {"an item without a row", item(99, 3), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UITool::EquipMainCount(c.item), c.base);
        EXPECT_EQ(UITool::EquipMaxMainCount(c.item), c.enhanced);
    }
    EXPECT_DOUBLE_EQ(UITool::EquipQiangHua(0, 33), 33);
    EXPECT_NEAR(UITool::EquipQiangHua(3, 100), 115, 1e-9);
}

TEST_F(EquipScoreTables, MainAttributesInTheirPlainAndEnhancedForms) {
    EXPECT_EQ(UITool::EquipMainAttribute("ID_1"), engine::Value("5~10"));
    EXPECT_EQ(UITool::EquipMainAttributeQiangHua(item(1, 0), 10), engine::Value("7/15"));
    EXPECT_EQ(UITool::EquipMainAttribute("ID_2"), engine::Value(15));
    EXPECT_EQ(UITool::EquipMainAttributeQiangHua(item(3, 0), 3), engine::Value(115));
    EXPECT_EQ(UITool::EquipMainAttribute("ID_4"), engine::Value(10));
    EXPECT_TRUE(UITool::EquipMainAttribute("ID_77").isNil());

    EXPECT_EQ(UITool::EquipType(item(1, 0)), "主手");
    EXPECT_EQ(UITool::EquipType(item(4, 0)), "项链");
    EXPECT_EQ(UITool::EquipAttributeType(item(1, 0)), "(力量)");
    EXPECT_EQ(UITool::EquipAttributeType(item(4, 0)), "(敏捷)");
    EXPECT_EQ(UITool::EquipAttributeType(item(2, 0)), "");
}

TEST(GuildLevel, ThresholdsFrom2000To1000000) {
    const std::pair<int64_t, int> table[] = {
        {-50, 1},     {0, 1},       {1999, 1},     {2000, 2},     {9999, 2},      {10000, 3},      {19999, 3},
        {20000, 4},   {40000, 5},   {80000, 6},    {160000, 7},   {320000, 8},    {639999, 8},     {640000, 9},
        {999999, 9},  {1000000, 10}, {1280000, 10}, {99999999, 10},
    };
    for (auto [exp, level] : table) EXPECT_EQ(UITool::GetUnionLevel(exp), level) << exp;
}

}  // namespace
