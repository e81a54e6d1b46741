// The rows the game's design fixes, as shipped: the complete tables (regions, challenge
// levels, guild dungeons, exchanges, awards, tasks, sign-in, skill levels, action
// sequences) and the first rows that set the pattern of the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/commonData/combatInfo/ShippedTables.h"

namespace {

using Keys = std::vector<std::string>;

// Hands out the shared tables without checking whether they loaded. Each test below therefore
// first asserts that the load error is empty; otherwise a broken file would show up as row
// mismatches or null rows instead of its own message.
const CombatInfo& catalogue() { return ShippedTables::get().combat; }

}  // namespace

TEST(ShippedDesignRows, WorldRegions) {
    ASSERT_EQ(ShippedTables::get().error, "");
    // Holds only the values that differ between regions. What they have in common, such as the
    // diamonds of each chest, is written directly in the loop.
    struct Region {
        int x, y, gold10;
        const char* prop10;
        int count10;
        const char* prop20;
        int count20;
        int gold30;
        const char* prop30;
        int count30;
    };
    // Position in this list is the region's identity: entry 0 is compared with the first record of
    // the file, whose id must be 1. The gold of the third chest is twice that of the first in
    // every region, for example 8000 and 16000.
    const Region regions[] = {
        {447, 288, 5000, "ID_1", 3, "ID_8", 1, 10000, "ID_10", 1},
        {313, 372, 8000, "ID_1", 5, "ID_8", 2, 16000, "ID_10", 2},
        {373, 622, 25000, "ID_2", 3, "ID_9", 1, 50000, "ID_10", 3},
        {326, 758, 50000, "ID_2", 5, "ID_9", 2, 100000, "ID_11", 1},
        {372, 905, 100000, "ID_3", 5, "ID_9", 3, 200000, "ID_11", 2},
    };
    const auto& list = catalogue().BigMapInfo;
    // Stops the test on another count, because the loop indexes both lists without further checks.
    ASSERT_EQ(list.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const auto& r = list[i];
        const Region& e = regions[i];
        EXPECT_EQ(r.x, e.x);
        EXPECT_EQ(r.y, e.y);
        // The name is free to change; it just may not be empty.
        EXPECT_FALSE(r.name.empty());
        EXPECT_EQ(r.award_10.gold, e.gold10);
        EXPECT_EQ(r.award_10.diamond, 0);
        // Comparing the whole list proves that the chest holds exactly one prop with this count,
        // not merely that the prop is among its contents.
        EXPECT_EQ(r.award_10.prop, (std::vector<std::pair<std::string, int>>{{e.prop10, e.count10}}));
        EXPECT_EQ(r.award_20.gold, 0);
        EXPECT_EQ(r.award_20.diamond, 50);
        EXPECT_EQ(r.award_20.prop, (std::vector<std::pair<std::string, int>>{{e.prop20, e.count20}}));
        EXPECT_EQ(r.award_30.gold, e.gold30);
        EXPECT_EQ(r.award_30.diamond, 100);
        EXPECT_EQ(r.award_30.prop, (std::vector<std::pair<std::string, int>>{{e.prop30, e.count30}}));
        for (const auto* a : {&r.award_10, &r.award_20, &r.award_30}) EXPECT_EQ(a->exp, 0);
    }
}

TEST(ShippedDesignRows, FirstStagesAndLineUps) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const CombatInfo& c = catalogue();
    // One expected stage. The nine numbers at the end are the additions in the order of the adds
    // array below, and must stay in that order.
    struct Stage {
        const char* key;
        int level;
        const char* map;
        Keys icons;
        int exp, gold;
        Keys drops;
        int time;
        const char* enemy;
        double str, agi, intel, end, hp, mp, minAtk, maxAtk, hit;
    };
    // Worked through: stage 2 keeps 60 percent, so 25 becomes 15, 20 becomes 12, 50 becomes 30 and
    // 30 becomes 18. Stage 3 keeps half, so 30 becomes 15, 60 becomes 30, 18 becomes 9 and 36
    // becomes 18. Changing a percentage means changing the whole row here and in the table.
    const Stage stages[] = {
        // The design's pattern rows, paid and eased for the road a new player walks: the
        // experience of the first three wins (300, 350, 470 in the pattern) and the
        // additions of stages 2 and 3 (the pattern's 25, 20, 20, 20, 50, 0, 30, 30, 0 and
        // 30, 30, 30, 20, 60, 0, 18, 36, 0, kept at 60 and 50 percent).
        {"ID_1", 1, "ID_50101", {"ID_15", "ID_16"}, 450, 416, {"ID_1", "ID_3", "ID_5"}, 60, "ID_1", 15, 10, 10, 10, 20, 0, 10, 20, 100},
        {"ID_2", 2, "ID_50102", {"ID_15", "ID_16", "ID_21"}, 800, 486, {"ID_2", "ID_4", "ID_6"}, 70, "ID_2", 15, 12, 12, 12, 30, 0, 18, 18, 0},
        {"ID_3", 3, "ID_50103", {"ID_22", "ID_16", "ID_23"}, 1100, 555, {"ID_7", "ID_8", "ID_9", "ID_10"}, 80, "ID_6", 15, 15, 15, 10, 30, 0, 9, 18, 0},
    };
    for (const Stage& s : stages) {
        const MapInfoRow* m = c.MapInfo.find(s.key);
        // Ends the test at a missing row, since the lines below read through the pointer.
        ASSERT_NE(m, nullptr) << s.key;
        EXPECT_EQ(m->LEVEL, s.level);
        EXPECT_EQ(m->MAP_ID, s.map);
        EXPECT_EQ(m->ICON, "ID_50001");
        EXPECT_EQ(m->EN_ICONS, s.icons);
        EXPECT_EQ(m->EXP, s.exp);
        EXPECT_EQ(m->GLOD, s.gold);
        EXPECT_EQ(m->DROP_ID, s.drops);
        EXPECT_EQ(m->DROP_CHANCE, 50);
        EXPECT_EQ(m->TIME, s.time);
        EXPECT_EQ(m->ENEMY_ID, s.enemy);
        // Pairs with want by position. The index in a failure message counts from 0, so "addition
        // 3" is A_END and "addition 8" is A_HIT.
        const double adds[] = {m->A_STR, m->A_AGI, m->A_INT, m->A_END, m->A_HP, m->A_MP, m->A_MIN_ATK, m->A_MAX_ATK, m->A_HIT};
        const double want[] = {s.str, s.agi, s.intel, s.end, s.hp, s.mp, s.minAtk, s.maxAtk, s.hit};
        // Exact comparison of doubles is sound here because these are small whole numbers, which a
        // double holds exactly.
        for (int i = 0; i < 9; ++i) EXPECT_EQ(adds[i], want[i]) << s.key << " addition " << i;
        // The remaining additions are read by column name through addition(), which also tests
        // that it knows these names.
        for (const char* col : {"A_DODGE", "A_TENACITY", "A_CRITICAL", "A_PD", "A_MD"}) EXPECT_EQ(*m->addition(col), 0) << col;
    }
    // Stages come in tens per region: 27 is (27-1)/10+1 = 3 and (27-1)%10+1 = 7. Stage 50 tests
    // the edge, where plain 50/10 and 50%10 would give 5 and 0 instead of 5 and 10.
    EXPECT_EQ(c.MapInfo.find("ID_27")->BIG_ID, 3);
    EXPECT_EQ(c.MapInfo.find("ID_27")->SMALL_ID, 7);
    EXPECT_EQ(c.MapInfo.find("ID_50")->BIG_ID, 5);
    EXPECT_EQ(c.MapInfo.find("ID_50")->SMALL_ID, 10);

    // Slot -> hero of the first ten line-ups; every other slot is "ID_0".
    const std::vector<std::vector<std::pair<int, const char*>>> lineups = {
        {{1, "ID_15"}, {5, "ID_16"}, {6, "ID_15"}},
        {{1, "ID_16"}, {2, "ID_15"}, {3, "ID_15"}, {4, "ID_21"}},
        {{1, "ID_16"}, {2, "ID_16"}, {3, "ID_16"}, {4, "ID_15"}},
        {{1, "ID_16"}, {2, "ID_16"}, {3, "ID_16"}, {5, "ID_17"}, {6, "ID_17"}},
        {{1, "ID_15"}, {2, "ID_18"}, {3, "ID_15"}, {4, "ID_23"}, {8, "ID_52"}},
        {{1, "ID_22"}, {2, "ID_22"}, {3, "ID_22"}, {5, "ID_16"}, {6, "ID_23"}},
        {{1, "ID_16"}, {2, "ID_16"}, {3, "ID_16"}, {4, "ID_23"}, {5, "ID_23"}},
        {{1, "ID_24"}, {2, "ID_17"}, {3, "ID_17"}, {8, "ID_21"}, {9, "ID_21"}},
        {{1, "ID_24"}, {2, "ID_51"}, {3, "ID_24"}, {5, "ID_23"}, {6, "ID_23"}},
        {{1, "ID_19"}, {2, "ID_19"}, {3, "ID_19"}, {4, "ID_45"}, {5, "ID_22"}, {6, "ID_21"}},
    };
    for (size_t n = 0; n < lineups.size(); ++n) {
        // Line-ups are numbered from 1 while the list starts at 0, hence n + 1 in the lookup and
        // the messages.
        const BattleArrayInfoRow* row = c.BattleArrayInfo.find(int64_t(n + 1));
        ASSERT_NE(row, nullptr) << n + 1;
        // Ten entries so that slots 1 to 9 can be used as the index directly; entry 0 is never
        // compared. Starting from "ID_0" everywhere means a hero in a slot not listed above is
        // reported as well.
        std::vector<std::string> expected(10, "ID_0");
        for (const auto& [slot, hero] : lineups[n]) expected[size_t(slot)] = hero;
        for (int slot = 1; slot <= 9; ++slot) EXPECT_EQ(row->enemy(slot), expected[size_t(slot)]) << n + 1 << "/" << slot;
    }
    // Reads the column's field directly instead of going through enemy(). The first line-up fills
    // slots 1, 5 and 6, so slot 4 must be empty.
    EXPECT_EQ(c.BattleArrayInfo.find("ID_1")->ENEMEYS_4, "ID_0");
}

TEST(ShippedDesignRows, SpecialChallengeLevelsFollowTheirRule) {
    ASSERT_EQ(ShippedTables::get().error, "");
    // The levels are computed from their number, so a changed rule must be changed here and in all
    // fifteen rows together.
    for (int n = 1; n <= 15; ++n) {
        const SpPveInfoRow* r = catalogue().SpPveInfo.find(int64_t(n));
        ASSERT_NE(r, nullptr) << n;
        EXPECT_EQ(r->LEVEL, n);
        EXPECT_EQ(r->NAME, "第" + std::to_string(n) + "关");
        // Levels 1 to 14 have a boss of their own number; level 15 goes back to boss ID_1.
        EXPECT_EQ(r->BOSS_ID, rowKey(n <= 14 ? n : 1));
        EXPECT_EQ(r->GK_DES, "关卡描述");
        EXPECT_EQ(r->MAP_ID, "ID_50104");
        EXPECT_EQ(r->ENEMY_ID, rowKey(n));
        // Starts at 500 and grows by 10 per level, counted from level 1, so level 3 pays 520.
        // Experience starts at the same 500 but grows by 20.
        EXPECT_EQ(r->GLOD, 500 + 10 * (n - 1));
        EXPECT_EQ(r->EXP, 500 + 20 * (n - 1));
        EXPECT_EQ(r->DIAMONDS, 10 * n);
        // Four goods are the same at each level; the fifth moves along, from ID_5 at level 1 to
        // ID_19 at level 15.
        EXPECT_EQ(r->GOODS_ID, (Keys{"ID_1", "ID_2", "ID_3", "ID_4", rowKey(n + 4)}));
        // Belongs to GOODS_ID by position, so the two lists must have equal length and order. The
        // fifth count equals the number in the fifth key: at level 3 it is 7 of ID_7.
        EXPECT_EQ(r->GOODS_SUM, (std::vector<int>{1, 2, 3, 4, n + 4}));
    }
    // The last row once more in plain numbers, so that a slip in the formulas above cannot pass
    // unnoticed: 500+10*14 = 640, 500+20*14 = 780 and 10*15 = 150.
    const SpPveInfoRow* last = catalogue().SpPveInfo.find("ID_15");
    EXPECT_EQ(last->GLOD, 640);
    EXPECT_EQ(last->EXP, 780);
    EXPECT_EQ(last->DIAMONDS, 150);
    EXPECT_EQ(last->GOODS_ID.back(), "ID_19");
    EXPECT_EQ(last->GOODS_SUM.back(), 19);
}

TEST(ShippedDesignRows, GuildDungeonsFollowTheirRule) {
    ASSERT_EQ(ShippedTables::get().error, "");
    // Listed one by one because no single step fits: the value stays for two dungeons at a time up
    // to 50, then rises by 10 with each dungeon to 100.
    const int contribution[] = {10, 10, 20, 20, 30, 30, 40, 40, 50, 50, 60, 70, 80, 90, 100};
    for (int n = 1; n <= 15; ++n) {
        const UnionPveInfoRow* r = catalogue().UnionPveInfo.find(int64_t(n));
        ASSERT_NE(r, nullptr) << n;
        // Every dungeon opens two levels after the one before it, from 32 for the first to 60 for
        // the fifteenth.
        EXPECT_EQ(r->LEVEL, 32 + 2 * (n - 1));
        // Runs from 1 to 5 and starts again. Subtracting 1 before the remainder and adding it
        // afterwards keeps 0 out: dungeon 5 gives 4%5+1 = 5, dungeon 6 gives 5%5+1 = 1.
        EXPECT_EQ(r->HERO_NUMBER, (n - 1) % 5 + 1);
        EXPECT_EQ(r->BOSS_ID, rowKey(n));
        EXPECT_EQ(r->GK_DES, "关卡描述");
        EXPECT_EQ(r->ICON, "ID_50001");
        EXPECT_EQ(r->MAP_ID, "ID_50104");
        EXPECT_EQ(r->ENEMY_ID, rowKey(n));
        EXPECT_EQ(r->GLOD, 500 + 10 * (n - 1));
        EXPECT_EQ(r->C_VALUE, contribution[n - 1]);
        // Unlike in the challenge levels, the fifth key stays ID_5 and just its count grows, from
        // 5 in the first dungeon to 19 in the last.
        EXPECT_EQ(r->GOODS_ID, (Keys{"ID_1", "ID_2", "ID_3", "ID_4", "ID_5"}));
        EXPECT_EQ(r->GOODS_SUM, (std::vector<int>{1, 2, 3, 4, n + 4}));
        // Looks only for the digits anywhere in the name, so the words around them can change
        // without breaking the test.
        EXPECT_NE(r->NAME.find(std::to_string(n)), std::string::npos) << "a boss name followed by " << n;
    }
    // Plain numbers at the points where the cycle of five starts again and ends, and at the last
    // level, as a check on the formulas in the loop.
    EXPECT_EQ(catalogue().UnionPveInfo.find("ID_6")->HERO_NUMBER, 1);
    EXPECT_EQ(catalogue().UnionPveInfo.find("ID_10")->HERO_NUMBER, 5);
    EXPECT_EQ(catalogue().UnionPveInfo.find("ID_15")->LEVEL, 60);
    // Challenge levels and dungeons fight on the one backdrop, a file of "res/image/map/".
    const std::string* backdrop = ShippedTables::get().images.fileName("ID_50104");
    // A MAP_ID is a key of the image table, so a key without a row there would leave both kinds of
    // fight without a backdrop. The pointer must be tested before it is read.
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(*backdrop, "map_bg_tiaozhan.png");
}

TEST(ShippedDesignRows, ItemsThatOtherTablesAndScreensName) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const CombatInfo& c = catalogue();
    // Holds what differs between the six items; the values they share are written as constants in
    // the loop.
    struct Equip {
        int id, slot, cls;
        const char* icon;
        int minAtk, maxAtk, hit, gold, diamond;
    };
    // The rows come in pairs per O_TYPE: odd ids have TYPE 1 with attack 5 to 10, even ids have
    // TYPE 2 with hit 10 and a lower price.
    for (const Equip& e : {Equip{1, 1, 1, "ID_90003", 5, 10, 0, 4000, 4}, Equip{2, 2, 1, "ID_90004", 0, 0, 10, 3000, 3},
                           Equip{3, 1, 2, "ID_90005", 5, 10, 0, 4000, 4}, Equip{4, 2, 2, "ID_90006", 0, 0, 10, 3000, 3},
                           Equip{5, 1, 3, "ID_90007", 5, 10, 0, 4000, 4}, Equip{6, 2, 3, "ID_90008", 0, 0, 10, 3000, 3}}) {
        const EquipInfoRow* r = c.EquipInfo.find(int64_t(e.id));
        ASSERT_NE(r, nullptr) << e.id;
        EXPECT_EQ(r->TYPE, e.slot);
        EXPECT_EQ(r->O_TYPE, e.cls);
        EXPECT_EQ(r->ICON, e.icon);
        EXPECT_EQ(r->MIN_ATK, e.minAtk);
        EXPECT_EQ(r->MAX_ATK, e.maxAtk);
        EXPECT_EQ(r->B_HIT, e.hit);
        // Everything the items do not grant must be an explicit 0. Reading through number() also
        // tests that each of these column names is known to it.
        for (const char* col : {"B_DODGE", "B_PD", "B_MD", "B_HP", "B_TENACITY", "B_CRITICAL", "B_MP"}) EXPECT_EQ(*r->number(col), 0);
        EXPECT_EQ(r->COLOR, 1);
        EXPECT_EQ(r->STAR, 1);
        EXPECT_EQ(r->GLOD, e.gold);
        EXPECT_EQ(r->DIAMOND, e.diamond);
        EXPECT_EQ(r->DROP, 1);
        // HERO_ID is a list of keys, so even a lone "ID_0" is compared as a list of one.
        EXPECT_EQ(r->HERO_ID, Keys{"ID_0"});
    }
    // These three arrays hold one entry per gem level from 1 to 14, read with level - 1.
    const int number[] = {10, 15, 20, 30, 50, 80, 120, 170, 230, 300, 390, 500, 650, 850};
    const int lucky[] = {0, 0, 0, 0, 0, 50, 100, 150, 200, 250, 350, 450, 550, 750};
    const int chance[] = {100, 100, 100, 100, 100, 90, 85, 80, 75, 70, 60, 50, 40, 20};
    for (int level = 1; level <= 14; ++level) {
        // The level can serve as the id because the gems of type 1 come first in the table; other
        // types need an offset of 15 per type.
        const GemInfoRow* g = c.GemInfo.find(int64_t(level));
        EXPECT_EQ(g->NUMBER, number[level - 1]) << level;
        EXPECT_EQ(g->LUCKY, lucky[level - 1]) << level;
        EXPECT_EQ(g->CHANCE, chance[level - 1]) << level;
        EXPECT_EQ(g->ICON, "ID_99001");
        // The price doubles from 500 up to level 12, where 500 << 11 is 1024000. The rule must not
        // be extended: level 14 costs 2048000, which is 500 << 12 and not 500 << 13.
        if (level <= 12) {
            EXPECT_EQ(g->GOLD, 500 << (level - 1)) << level;
        }
    }
    EXPECT_EQ(c.GemInfo.find("ID_6")->GOLD, 16000);
    EXPECT_EQ(c.GemInfo.find("ID_14")->GOLD, 2048000);
    // Fixes the numbering of 15 levels per type, id = (type-1)*15 + level. ID_30 is type 2 at
    // level 15 and ID_31 is type 3 at level 1, so adding a level would shift the ids of all later
    // types.
    EXPECT_EQ(c.GemInfo.find("ID_15")->TYPE, 1);
    EXPECT_EQ(c.GemInfo.find("ID_30")->TYPE, 2);
    EXPECT_EQ(c.GemInfo.find("ID_30")->LEVEL, 15);
    EXPECT_EQ(c.GemInfo.find("ID_31")->TYPE, 3);
    EXPECT_EQ(c.GemInfo.find("ID_31")->LEVEL, 1);

    struct Prop {
        int id, type, number, color;
        const char* icon;
        int gold, diamond;
    };
    // ID_1 to ID_7 are of type 1, and type 2 starts at ID_8. NUMBER has no common scale: it runs
    // from 1 to 250000 among the type 1 rows alone.
    for (const Prop& p : {Prop{1, 1, 5000, 2, "ID_80002", 5000, 5}, Prop{2, 1, 25000, 3, "ID_80003", 50000, 10},
                          Prop{3, 1, 250000, 4, "ID_80004", 500000, 100}, Prop{4, 1, 10000, 4, "ID_80005", 500000, 100},
                          Prop{5, 1, 1, 4, "ID_80006", 1000000, 200}, Prop{6, 1, 1, 4, "ID_80007", 1000000, 200},
                          Prop{7, 1, 1, 4, "ID_80008", 1000000, 200}, Prop{8, 2, 1, 2, "ID_80009", 5000, 5},
                          Prop{9, 2, 5, 3, "ID_80010", 150000, 30}}) {
        const PropInfoRow* r = c.PropInfo.find(int64_t(p.id));
        ASSERT_NE(r, nullptr) << p.id;
        EXPECT_EQ(r->TYPE, p.type) << p.id;
        EXPECT_EQ(r->NUMBER, p.number) << p.id;
        EXPECT_EQ(r->COLOR, p.color) << p.id;
        EXPECT_EQ(r->ICON, p.icon) << p.id;
        EXPECT_EQ(r->GLOD, p.gold) << p.id;
        EXPECT_EQ(r->DIAMOND, p.diamond) << p.id;
        // The column holds the four letters "null" as text; a JSON null in its place would not
        // match.
        EXPECT_EQ(r->ITEMID, "null") << p.id;
    }
    EXPECT_EQ(c.PropInfo.find("ID_4")->NUMBER * 5, 50000);  // one skill-potion use
    EXPECT_EQ(c.PropInfo.find("ID_10")->TYPE, 2);
    EXPECT_EQ(c.PropInfo.find("ID_11")->TYPE, 2);
}

TEST(ShippedDesignRows, ShopsExchangesAndStore) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const CombatInfo& c = catalogue();
    // Shop row n sells equipment n, so the two tables have to keep the same order for these ids.
    for (int n = 1; n <= 13; ++n) {
        const ShopInfoRow* s = c.ShopInfo.find(int64_t(n));
        ASSERT_NE(s, nullptr) << n;
        EXPECT_EQ(s->TYPE, 1);
        EXPECT_EQ(s->LEVEL_MIN, 1);
        EXPECT_EQ(s->LEVEL_MAX, 12);
        EXPECT_EQ(s->EQUIP_ID, rowKey(n));
        EXPECT_EQ(s->ITEM_ID, "ID_0");
        EXPECT_EQ(s->CHANCE, 10);
        EXPECT_EQ(s->VIP1, 1);
        // A range is enough for all thirteen rows; the first six are compared exactly below.
        EXPECT_TRUE(3000 <= s->GLOD && s->GLOD <= 8000) << n;
        EXPECT_TRUE(3 <= s->DIAMOND && s->DIAMOND <= 8) << n;
        // Rows 1 to 6 must ask the same price as the equipment table, so a price changed in one
        // table has to be changed in the other. The loop relies on those six equipment rows being
        // present.
        if (n <= 6) {
            EXPECT_EQ(s->GLOD, c.EquipInfo.find(int64_t(n))->GLOD);
            EXPECT_EQ(s->DIAMOND, c.EquipInfo.find(int64_t(n))->DIAMOND);
        }
    }
    // The keys advance by six, from 17 to 17+9*6 = 71.
    const char* equips[] = {"ID_17", "ID_23", "ID_29", "ID_35", "ID_41", "ID_47", "ID_53", "ID_59", "ID_65", "ID_71"};
    for (int n = 1; n <= 10; ++n) {
        const PvpShopInfoRow* s = c.PvpShopInfo.find(int64_t(n));
        // Rows 1 to 10 sell equipment and rows 11 to 16 props. The column that does not apply
        // holds "ID_0" rather than being left empty, and both columns are checked in each half.
        EXPECT_EQ(s->EPUIQ_ID, equips[n - 1]);
        EXPECT_EQ(s->ITEM_ID, "ID_0");
        EXPECT_EQ(s->BUY_COUNT, 1);
        EXPECT_EQ(s->NEED_PRESTIGE, 1000);
    }
    struct Exchange {
        const char* prop;
        int count, prestige;
    };
    // Entry 0 belongs to row 11, hence n - 11 in the loop. The loop bounds and the number of
    // entries must change together.
    const Exchange props[] = {{"ID_3", 3, 200}, {"ID_9", 5, 100}, {"ID_10", 10, 600}, {"ID_5", 2, 400}, {"ID_6", 2, 400}, {"ID_7", 2, 400}};
    for (int n = 11; n <= 16; ++n) {
        const PvpShopInfoRow* s = c.PvpShopInfo.find(int64_t(n));
        EXPECT_EQ(s->ITEM_ID, props[n - 11].prop);
        EXPECT_EQ(s->EPUIQ_ID, "ID_0");
        EXPECT_EQ(s->BUY_COUNT, props[n - 11].count);
        EXPECT_EQ(s->NEED_PRESTIGE, props[n - 11].prestige);
    }
    struct Store {
        int number;
        Keys goods;
        int price, level;
    };
    // Both ends are included, so pool(181, 190) yields ten keys in rising order. The order counts,
    // since whole lists are compared.
    auto pool = [](int first, int last) {
        Keys keys;
        for (int e = first; e <= last; ++e) keys.push_back(rowKey(e));
        return keys;
    };
    // Entry 0 is row 1. The first eleven rows each offer one prop and the next six a pool of ten
    // items each. Keys are compared exactly as spelled, including the lower-case d in the last
    // row.
    const Store store[] = {
        {5, {"ID_1"}, 100, 0}, {3, {"ID_2"}, 200, 1}, {2, {"ID_3"}, 2000, 4}, {2, {"ID_4"}, 2000, 2},
        {1, {"ID_5"}, 4000, 5}, {1, {"ID_6"}, 4000, 5}, {1, {"ID_7"}, 4000, 5}, {5, {"ID_8"}, 100, 0},
        {2, {"ID_9"}, 600, 3}, {5, {"ID_10"}, 3000, 7}, {1, {"ID_11"}, 8000, 10},
        {1, pool(181, 190), 1500, 1}, {1, pool(191, 200), 1600, 3}, {1, pool(201, 210), 1700, 5},
        {1, pool(211, 220), 1800, 7}, {1, pool(221, 230), 1900, 9}, {1, pool(231, 240), 2000, 10},
        {1, {"ID_10001", "Id_10301"}, 50000, 10},
    };
    for (int n = 1; n <= 18; ++n) {
        const UnionStoreInfoRow* s = c.UnionStoreInfo.find(int64_t(n));
        const Store& e = store[n - 1];
        EXPECT_EQ(s->NUMBER, e.number) << n;
        // sellsProp() decides which of the two columns is taken as the goods. The next check
        // demands that the other holds nothing but "ID_0", so a row that filled both, or a wrong
        // answer from sellsProp(), would fail.
        EXPECT_EQ(s->sellsProp() ? s->ITEM_ID : s->EPUIQ_ID, e.goods) << n;
        EXPECT_EQ(s->sellsProp() ? s->EPUIQ_ID : s->ITEM_ID, Keys{"ID_0"}) << n;
        EXPECT_EQ(s->PRICE, e.price) << n;
        EXPECT_EQ(s->LEVEL_MIN, e.level) << n;
    }
}

TEST(ShippedDesignRows, ArenaAwardRows) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const auto& awards = catalogue().PvpAwardInfo;
    // Compared as text and not by value: a rewritten formula with equal results would fail here.
    const std::string formula = "math.floor((1000-rank)/500)*8+16";
    // The amounts are texts even where they are plain numbers, since the table keeps every award
    // as a formula text.
    struct Row {
        int id, kind, min, max;
        std::string fame, diamond, gold;
    };
    // The only row of kind 3. Its range starts at 0, while the other two kinds start at rank 1.
    std::vector<Row> rows = {{0, 3, 0, 1000000, "10", "0", "0"}};
    for (int n = 1; n <= 10; ++n) {
        // Rank 1 gives 1050-50 = 1000, and each further rank 50 less, down to 550 at rank 10.
        std::string text = std::to_string(1050 - 50 * n);
        rows.push_back({n, 1, n, n, text, text, text});
    }
    // Both kinds use these ranges after their ten single ranks. Each starts one above the end of
    // the one before, so from 1 to 1000000 every rank has one row per kind, without gap or
    // overlap.
    const std::pair<int, int> ranges[] = {{11, 100}, {101, 1000}, {1001, 10000}, {10001, 100000}, {100001, 1000000}};
    for (int i = 0; i < 5; ++i) rows.push_back({11 + i, 1, ranges[i].first, ranges[i].second, formula, formula, formula});
    // Ranks 1 to 10 of kind 2, shifted by 15 because ids 0 to 15 are taken: ID_16 is rank 1 and
    // ID_25 is rank 10.
    for (int n = 16; n <= 25; ++n) rows.push_back({n, 2, n - 15, n - 15, formula, formula, formula});
    for (int i = 0; i < 5; ++i) rows.push_back({26 + i, 2, ranges[i].first, ranges[i].second, formula, formula, formula});
    // 1+10+5+10+5 makes 31 rows. The loop below looks only for expected ids, so this count is what
    // reveals a surplus row.
    ASSERT_EQ(awards.size(), rows.size());
    for (const Row& r : rows) {
        const PvpAwardInfoRow* a = awards.find(int64_t(r.id));
        ASSERT_NE(a, nullptr) << r.id;
        EXPECT_EQ(a->A_TYPE, r.kind) << r.id;
        EXPECT_EQ(a->MIN_RANK, r.min) << r.id;
        EXPECT_EQ(a->MAX_RANK, r.max) << r.id;
        EXPECT_EQ(a->FAME.text(), r.fame) << r.id;
        EXPECT_EQ(a->DIAMOND.text(), r.diamond) << r.id;
        EXPECT_EQ(a->GOLD.text(), r.gold) << r.id;
    }
}

TEST(ShippedDesignRows, TasksChestsAndSignIn) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const CombatInfo& c = catalogue();
    struct Task {
        int finish, number, liveness;
        const char* openui;
    };
    const Task tasks[] = {{1, 1, 10, "juntuan"}, {2, 3, 10, "map_big"}, {3, 5, 10, "smelt"}, {4, 2, 20, "store"},
                          {5, 3, 20, "pvp_ui"}, {6, 1, 20, "dekaron"}, {7, 1, 10, "map_big"}};
    // Adds up what a player gets for finishing every daily task: 10+10+10+20+20+20+10.
    int liveness = 0;
    for (int n = 1; n <= 7; ++n) {
        const DayTaskInfoRow* t = c.DayTaskInfo.find(int64_t(n));
        EXPECT_EQ(t->FINISH_TYPE, tasks[n - 1].finish);
        EXPECT_EQ(t->NUMBER, tasks[n - 1].number);
        EXPECT_EQ(t->LIVENESS, tasks[n - 1].liveness);
        EXPECT_EQ(t->OPENUI, tasks[n - 1].openui);
        liveness += t->LIVENESS;
    }
    EXPECT_EQ(liveness, 100);  // the threshold of the last chest
    EXPECT_EQ(c.DayTaskInfo.find("ID_99"), nullptr);

    struct Achievement {
        int type, number;
        const char* next;
        Keys items;
        const char* openui;
    };
    // Entry i is row 100+i, and NEXT_ID links each row to its successor. The seven rows of type 1
    // form one chain that ends with "ID_0" at 50; the last entry opens the chain of type 2. A
    // reward of several equal props is written by repeating its key.
    const Achievement achievements[] = {
        {1, 1, "ID_101", {"ID_1"}, "map_big"}, {1, 5, "ID_102", {"ID_1", "ID_1", "ID_1"}, "map_big"},
        {1, 10, "ID_103", {"ID_2"}, "map_big"}, {1, 20, "ID_104", {"ID_2", "ID_2", "ID_2"}, "map_big"},
        {1, 30, "ID_105", {"ID_3"}, "map_big"}, {1, 40, "ID_106", {"ID_3", "ID_3", "ID_3"}, "map_big"},
        {1, 50, "ID_0", {"ID_3", "ID_3", "ID_3", "ID_3", "ID_3"}, "map_big"}, {2, 1, "ID_108", {"ID_8"}, "dekaron"},
    };
    for (int i = 0; i < 8; ++i) {
        const AchievementsTaskInfoRow* a = c.AchievementsTaskInfo.find(int64_t(100 + i));
        ASSERT_NE(a, nullptr) << 100 + i;
        EXPECT_EQ(a->TYPE, achievements[i].type);
        EXPECT_EQ(a->NUMBER, achievements[i].number);
        EXPECT_EQ(a->NEXT_ID, Keys{achievements[i].next});
        // Order and repetition count: three times "ID_1" is not the same as one "ID_1".
        EXPECT_EQ(a->ITEM_ID, achievements[i].items);
        EXPECT_EQ(a->EQUIP_ID, Keys{"ID_0"});
        EXPECT_EQ(a->DIAMOND + a->FAME + a->GLOD, 0);
        EXPECT_EQ(a->OPENUI, achievements[i].openui);
    }
    // Raising the last threshold above 100 would put that chest out of reach unless the tasks give
    // more, as their sum is checked above.
    const int chests[] = {20, 40, 70, 100};
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(c.DayTaskRewardInfo.find(int64_t(n))->LIVENESS, chests[n - 1]);

    // One expected day. The kind letter tells which columns of the row must be filled; prop is
    // used only for 'P'.
    struct Day {
        int vip;
        char kind;  // 'G' gold, 'D' diamonds, 'P' prop
        int amount;
        const char* prop;
    };
    // Entry 0 is day 1. VIP levels 1 to 13 fall on the even days up to day 26, and levels 14 and
    // 15 on days 27 and 28, so the pattern breaks at the end; the other days have 0.
    const Day days[] = {
        {0, 'G', 1000, ""}, {1, 'D', 100, ""}, {0, 'P', 5, "ID_10"}, {2, 'D', 200, ""}, {0, 'G', 10000, ""},
        {3, 'P', 10, "ID_10"}, {0, 'P', 10, "ID_3"}, {4, 'D', 200, ""}, {0, 'P', 3, "ID_11"}, {5, 'G', 50000, ""},
        {0, 'P', 20, "ID_3"}, {6, 'D', 200, ""}, {0, 'P', 10, "ID_10"}, {7, 'G', 100000, ""}, {0, 'P', 5, "ID_11"},
        {8, 'G', 200000, ""}, {0, 'P', 5, "ID_11"}, {9, 'D', 200, ""}, {0, 'P', 30, "ID_3"}, {10, 'P', 10, "ID_10"},
        {0, 'P', 10, "ID_11"}, {11, 'D', 200, ""}, {0, 'P', 50, "ID_3"}, {12, 'G', 500000, ""}, {0, 'P', 15, "ID_11"},
        {13, 'G', 1000000, ""}, {14, 'D', 400, ""}, {15, 'D', 500, ""},
    };
    const SignInInfo& signIn = ShippedTables::get().signIn;
    for (int n = 1; n <= 28; ++n) {
        const SignInInfoRow* d = signIn.find(int64_t(n));
        const Day& e = days[n - 1];
        ASSERT_NE(d, nullptr) << n;
        EXPECT_EQ(d->VIP, e.vip) << n;
        // A reward that is not given must be absent, not 0. Day 3 is 'P' with 5 of ID_10: GOLD and
        // DIAMOND have no value, PROP is "ID_10" and NUM is 5. Checking all four columns also
        // proves that no day carries a second reward.
        EXPECT_EQ(d->GOLD, e.kind == 'G' ? std::optional<int>(e.amount) : std::nullopt) << n;
        EXPECT_EQ(d->DIAMOND, e.kind == 'D' ? std::optional<int>(e.amount) : std::nullopt) << n;
        EXPECT_EQ(d->PROP, e.kind == 'P' ? std::optional<std::string>(e.prop) : std::nullopt) << n;
        EXPECT_EQ(d->NUM, e.kind == 'P' ? std::optional<int>(e.amount) : std::nullopt) << n;
    }
}

TEST(ShippedDesignRows, SkillLevelsAndTheExampleRows) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const CombatInfo& c = catalogue();
    // One entry per level from 1; the first level needs no experience.
    const int exp[] = {0, 10000, 50000, 150000, 500000};
    for (int level = 1; level <= 5; ++level) {
        // These keys start with "LEVEL_" and not "ID_", so the key is built here instead of using
        // the lookup by number.
        const SkillUpInfoRow* r = c.SkillUpInfo.find("LEVEL_" + std::to_string(level));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->LEVEL, level);
        EXPECT_EQ(r->EXP, exp[level - 1]);
    }

    // The leader hero 1 carries the numbers of the worked combat-power example.
    const HeroInfoRow* h = c.HeroInfo.find("ID_1");
    // Column names with their values, read through number(). A changed value here also means that
    // the worked example no longer fits the hero.
    const std::pair<const char*, double> heroNumbers[] = {
        {"B_STR", 15}, {"B_AGI", 12}, {"B_INT", 10}, {"B_END", 13}, {"D_STR", 5}, {"D_AGI", 2}, {"D_INT", 2},
        {"D_END", 4}, {"MIN_DAMAGE", 4}, {"MAX_DAMAGE", 8}, {"B_PD", 5}, {"B_MD", 5}, {"B_HIT", 10}, {"B_DODGE", 5},
        {"B_CRITICAL", 10}, {"B_TENACITY", 10}, {"D_MINDAMAGE", 4}, {"D_MAXDAMAGE", 4}, {"D_PD", 3}, {"D_MD", 3},
        {"D_HIT", 2}, {"D_DODGE", 1}, {"D_CRITICAL", 3}, {"D_TENACITY", 3}, {"B_MP", 160}, {"D_MP", 20}, {"B_HP", 100},
        {"D_HP", 10},
    };
    // number() returns an optional, so a column name it does not know fails the comparison instead
    // of passing as 0.
    for (const auto& [column, value] : heroNumbers) EXPECT_EQ(h->number(column), value) << column;
    // GLOD is a field of the row, as the check below shows, but number() does not offer it. A
    // caller therefore has to be ready for an empty result even for a column that exists.
    EXPECT_EQ(h->number("GLOD"), std::nullopt);
    EXPECT_EQ(h->OCCUPATION_TYPE, 1);
    EXPECT_EQ(h->SKILL_ODDS, 100);
    EXPECT_EQ(h->S_MP, 1);
    EXPECT_EQ(h->GLOD, 0);
    EXPECT_EQ(h->ICON, "ID_1001");
    EXPECT_EQ(h->IMAGE, "ID_5011");
    EXPECT_EQ(h->AVATAR, "ID_1");
    EXPECT_EQ(c.HeroInfo.find("ID_2")->ICON, "ID_1002");
    EXPECT_EQ(c.HeroInfo.find("ID_2")->IMAGE, "ID_5012");
    EXPECT_EQ(c.HeroInfo.find("ID_2")->AVATAR, "ID_2");
    // The hero's AVATAR key, here "ID_1", has a row of the same key in the image table.
    EXPECT_EQ(*ShippedTables::get().images.fileName("ID_1"), "hero_1.png");

    // A basic attack.
    const SkillInfoRow* basic = c.SkillInfo.find(h->COM_ATK);
    // The row is reached through the hero's COM_ATK, so giving the hero another basic attack would
    // make the checks below read another skill.
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->MP, 0);
    EXPECT_EQ(basic->CD, 19);
    EXPECT_EQ(basic->PUBLIC_CD, 0);
    EXPECT_EQ(basic->ATK_BREAK, 1);
    EXPECT_EQ(basic->BE_ATK_BREAK, 999);
    EXPECT_EQ(basic->D_OVER, 11);
    EXPECT_EQ(basic->B_MOVE, 1);
    EXPECT_EQ(basic->ATK_AV_ID, "ID_0");
    // Names an action sequence of the AvaterInfo table; the sequence itself is checked in the last
    // test.
    EXPECT_EQ(basic->BEATK_AV_ID, "ID_rotate30");
    EXPECT_EQ(basic->T_LOCK, 1);
    EXPECT_EQ(basic->EFF1, "ID_1");
    EXPECT_EQ(basic->T_EFF2, 1);
    // The text "0" and not "ID_0" as in other columns without an entry. Code that tests for "ID_0"
    // alone would take it for a key.
    EXPECT_EQ(basic->EFF2, "0");
    EXPECT_EQ(basic->EFF3, "ID_2");
    EXPECT_EQ(basic->T_BUF, Keys{"ID_0"});
    EXPECT_EQ(basic->NEXT_ID, "ID_0");
    EXPECT_EQ(basic->LEVEL, 1);

    // The self-buff skill and its second level.
    const SkillInfoRow* buffSkill = c.SkillInfo.find("ID_2");
    EXPECT_EQ(buffSkill->MP, 150);
    EXPECT_EQ(buffSkill->CD, 300);
    EXPECT_EQ(buffSkill->D_ATK, 5);
    EXPECT_EQ(buffSkill->D_OVER, 24);
    EXPECT_EQ(buffSkill->B_MOVE, 0);
    EXPECT_EQ(buffSkill->BEATK_AV_ID, "ID_shake");
    EXPECT_EQ(buffSkill->T_LOCK, 14);
    EXPECT_EQ(buffSkill->T_SKILL, 0);
    EXPECT_EQ(buffSkill->EFF1, "ID_5");
    EXPECT_EQ(buffSkill->T_EFF2, 3);
    EXPECT_EQ(buffSkill->EFF2, "ID_807");
    EXPECT_EQ(buffSkill->EFF3, "ID_0");
    EXPECT_EQ(buffSkill->T_LOCK_BUF, 14);
    // Two buffs on one skill; the list is compared in order.
    EXPECT_EQ(buffSkill->T_BUF, (Keys{"ID_3001", "ID_3011"}));
    // NEXT_ID leads from one level of a skill to the next: ID_2, then ID_201, then ID_202. The
    // rows of the levels are linked only by this column, not by their numbers.
    EXPECT_EQ(buffSkill->NEXT_ID, "ID_201");
    const SkillInfoRow* second = c.SkillInfo.find("ID_201");
    EXPECT_EQ(second->MP, 200);
    // Each level names buffs of its own, here one higher in the key than at the first level.
    EXPECT_EQ(second->T_BUF, (Keys{"ID_3002", "ID_3012"}));
    EXPECT_EQ(second->NEXT_ID, "ID_202");
    EXPECT_EQ(second->LEVEL, 2);
    // "ID_70002" is the icon of this skill and must not exist as a skill. The same key form is
    // used in all tables, so only the column tells which table a key belongs to.
    EXPECT_EQ(c.SkillInfo.find("ID_70002"), nullptr);
    EXPECT_EQ(buffSkill->ICON, "ID_70002");

    // The first talent and its repeated levels.
    const TalentInfoRow* talent = c.TalentInfo.find("ID_1");
    EXPECT_EQ(talent->UNLOCK_LV, 1);
    // A list of numbers, which the higher levels below must repeat unchanged.
    EXPECT_EQ(talent->INDEX, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(talent->BE_ATK, 0);
    EXPECT_EQ(talent->DHP, 100);
    EXPECT_EQ(talent->T_LOCK, 14);
    EXPECT_EQ(talent->T_BUF, Keys{"ID_10001"});
    EXPECT_EQ(talent->EFFECT_ID, "ID_0");
    // The seven further levels have rows of their own from ID_1001 to ID_1007.
    for (int step = 1; step <= 7; ++step) {
        const TalentInfoRow* level = c.TalentInfo.find(int64_t(1000 + step));
        ASSERT_NE(level, nullptr);
        // Step 1 is level 2, because level 1 is the row ID_1 itself; the last step is level 8.
        EXPECT_EQ(level->LEVEL, step + 1);
        EXPECT_EQ(level->T_BUF, Keys{"ID_10001"});
        EXPECT_EQ(level->INDEX, talent->INDEX);
        EXPECT_EQ(level->DHP, 100);
    }

    // The first block of buffs.
    struct Buff {
        int kind, exist;
        double data;
    };
    // The kind serves as the row number as well. Kind 2 is left out of the list, and kind 9 stands
    // apart with a negative value and a shorter EXIST.
    for (const Buff& b : {Buff{1, 50, 1}, Buff{3, 50, 0.2}, Buff{4, 50, 0.2}, Buff{5, 50, 0.2}, Buff{6, 50, 0.2},
                          Buff{7, 50, 0.2}, Buff{8, 50, 0.2}, Buff{9, 30, -0.9}, Buff{10, 50, 500}, Buff{11, 50, 500},
                          Buff{12, 50, 500}, Buff{13, 50, 500}, Buff{14, 50, 500}}) {
        const BuffInfoRow* r = c.BuffInfo.find(int64_t(b.kind));
        EXPECT_EQ(r->BUF, b.kind);
        EXPECT_EQ(r->EXIST, b.exist) << b.kind;
        // Compared with a small tolerance because 0.2 and -0.9 have no exact binary form; the
        // whole numbers around it are compared exactly.
        EXPECT_DOUBLE_EQ(r->DATA, b.data) << b.kind;
        EXPECT_EQ(r->INTERVAL, 0) << b.kind;
        EXPECT_EQ(r->EFF, "ID_0") << b.kind;
        EXPECT_EQ(r->B_DELETE, 1) << b.kind;
    }

    // The effect rows of the basic attack and the common skill start.
    struct Effect {
        // The expected start of an effect: number of frames, first frame and sound. The names of
        // the later frames are not checked here.
        const char* key;
        int fps;
        double scale;
        size_t frames;
        const char* first;
        const char* sound;
    };
    for (const Effect& e : {Effect{"ID_1", 31, 2, 7, "atk_1_1.png", "1.wav"}, Effect{"ID_2", 24, 2, 9, "be_atk_1_1.png", "b1.wav"},
                            Effect{"ID_3", 24, 1, 12, "atk_0_1.png", "2.wav"}, Effect{"ID_4", 8, 2.5, 12, "be_atk_2_1.png", "b2.wav"}}) {
        const EffectInfoRow* r = c.EffectInfo.find(e.key);
        ASSERT_NE(r, nullptr) << e.key;
        EXPECT_EQ(r->FRAME_DATA, e.fps) << e.key;
        EXPECT_EQ(r->SCALE, e.scale) << e.key;
        EXPECT_EQ(r->SELF_F_NAMES.size(), e.frames) << e.key;
        EXPECT_EQ(r->SELF_F_NAMES.front(), e.first) << e.key;
        EXPECT_EQ(r->SOUND, e.sound) << e.key;
        EXPECT_EQ(r->TYPE, 0) << e.key;
        EXPECT_EQ(r->LOOPS, 1) << e.key;
    }
    EXPECT_EQ(c.EffectInfo.find("ID_1")->DZ, 1001);
}

TEST(ShippedDesignRows, ActionSequences) {
    ASSERT_EQ(ShippedTables::get().error, "");
    struct Step {
        // What a, b and c mean depends on the type: for 1 they are dx and dy, for 2 a is r, for 3
        // a is s, and for 7 they are the three colour values. Types 4, 5 and 6 use only the time.
        int type;
        double time, a, b, c;
    };
    struct Sequence {
        const char* key;
        std::vector<Step> steps;
        // Three states: true, false, or no value when the row does not set the column. ID_blowUp
        // is explicitly false, which must not be confused with the rows that leave it out.
        std::optional<bool> shake;
    };
    std::vector<Step> shake = {{1, 0.05, 5, 5, 0}};
    // Nine swings that start and end with -10, so five go back and four forward: together -10.
    // With the 5 before and the 5 after them the sum is 0, and the target stands where it began.
    // An even number of swings would leave it displaced.
    for (int i = 0; i < 9; ++i) shake.push_back(i % 2 == 0 ? Step{1, 0.05, -10, -10, 0} : Step{1, 0.05, 10, 10, 0});
    shake.push_back({1, 0.05, 5, 5, 0});
    // The shifts are relative, which is why the middle steps are twice as large as the outer ones:
    // in ID_around_shake 20, -40, 40, -20 goes to 20, -20, 20 and back to 0.
    const Sequence sequences[] = {
        {"ID_shake", shake, true},
        {"ID_magic", {{1, 0.05, 40, 0, 0}, {1, 0.05, -80, 0, 0}, {1, 0.05, 80, 0, 0}, {1, 0.05, -80, 0, 0},
                      {1, 0.05, 80, 0, 0}, {1, 0.05, -80, 0, 0}, {1, 0.05, 80, 0, 0}, {1, 0.05, -40, 0, 0}}, std::nullopt},
        {"ID_miss", {{5, 1, 0, 0, 0}, {4, 1, 0, 0, 0}, {6, 1, 0, 0, 0}}, true},
        {"ID_rotate30", {{2, 0.1, 45, 0, 0}, {2, 0.2, -45, 0, 0}}, true},
        {"ID_JZ_beAtk", {{2, 0.1, 45, 0, 0}, {2, 0.2, -45, 0, 0}}, true},
        {"ID_around_shake", {{1, 0.05, 20, 0, 0}, {1, 0.05, -40, 0, 0}, {1, 0.05, 40, 0, 0}, {1, 0.05, -20, 0, 0}}, true},
        {"ID_0", {{1, 0.05, 40, 0, 0}, {1, 0.05, -80, 0, 0}, {1, 0.05, 80, 0, 0}, {1, 0.05, -40, 0, 0}}, std::nullopt},
        {"ID_back", {{1, 0.1, 0, 80, 0}, {1, 0.2, 0, -80, 0}}, true},
        {"ID_blowUp", {{3, 0.2, 1.5, 0, 0}, {3, 0.2, 1.0, 0, 0}}, false},
        {"ID_DEF", {{1, 1, 10, 10, 0}, {2, 1, 45, 0, 0}, {3, 1, 1.8, 0, 0}, {4, 1, 0, 0, 0}, {5, 1, 0, 0, 0},
                    {6, 1, 0, 0, 0}, {7, 1, 255, 0, 0}}, std::nullopt},
    };
    for (const Sequence& s : sequences) {
        const AvaterInfoRow* row = catalogue().AvaterInfo.find(s.key);
        ASSERT_NE(row, nullptr) << s.key;
        EXPECT_EQ(row->bShakeScreen, s.shake) << s.key;
        // Must stop the test on a difference, since the loop below indexes both lists by the same
        // i.
        ASSERT_EQ(row->steps.size(), s.steps.size()) << s.key;
        double dx = 0, dy = 0, r = 0;
        for (size_t i = 0; i < s.steps.size(); ++i) {
            const ActionStep& got = row->steps[i];
            const Step& want = s.steps[i];
            EXPECT_EQ(got._type, want.type) << s.key << " step " << i + 1;
            EXPECT_DOUBLE_EQ(got.time, want.time) << s.key << " step " << i + 1;
            // Only the fields that belong to the step's type are compared; the table's values for
            // the others have no counterpart in the expected step.
            if (want.type == 1) {
                EXPECT_EQ(got.dx, want.a);
                EXPECT_EQ(got.dy, want.b);
            }
            if (want.type == 2) {
                EXPECT_EQ(got.r, want.a);
            }
            if (want.type == 3) {
                EXPECT_EQ(got.s, want.a);
            }
            if (want.type == 7) {
                // The colour is fixed at 255, 0, 0 instead of taken from the expected step, so
                // another type 7 step with a different colour would need this line changed.
                EXPECT_EQ((std::vector<double>{got.dr, got.dg, got.db}), (std::vector<double>{255, 0, 0}));
            }
            // Adds the fields of every step whatever its type, so the sums also need the unused
            // ones to be 0: a rotation step with a stray dx would show up as a displacement below.
            dx += got.dx, dy += got.dy, r += got.r;
        }
        // The key is turned into a std::string because == on two char pointers would compare
        // addresses. ID_DEF moves by 10, 10 and turns by 45 without going back, so its sums are
        // not 0.
        if (std::string(s.key) != "ID_DEF") {
            // Every sequence but the unused one ends where it began.
            EXPECT_EQ(dx, 0) << s.key;
            // Whole numbers add up exactly in doubles, so the sums can be compared with 0
            // directly. The scale is not part of this check; ID_blowUp returns to it by its last
            // step, 1.0.
            EXPECT_EQ(dy, 0) << s.key;
            EXPECT_EQ(r, 0) << s.key;
        }
    }
}
