// Rules the shipped content keeps beyond plain references: level chains of skills and
// talents, value domains the battle relies on, the coverage the screens need (every
// class, slot, rarity, gem level, shop type and level range), chains of achievements,
// and the effects used as travelling effects carrying their travel data.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "game/commonData/combatInfo/ShippedTables.h"

namespace {

const CombatInfo& catalogue() { return ShippedTables::get().combat; }

// Both ends count as inside: inRange(5, 1, 5) is true.
bool inRange(int v, int lo, int hi) { return lo <= v && v <= hi; }

}  // namespace

TEST(DesignContent, SkillLevelsChainFromTheBaseKeyToLevelFive) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const auto& skills = catalogue().SkillInfo;
    // Collects the keys visited from all base rows; comparing its size with the table at the end
    // finds rows that no chain leads to.
    std::set<std::string> reached;
    for (const auto& [k, s] : skills) {
        // Numbers from 100 up belong to level rows. The test on numbers and level keys further
        // down holds base rows under that limit.
        if (s.ID >= 100) continue;  // a level row, reached from its base below
        EXPECT_EQ(s.LEVEL, 1) << k;
        const SkillInfoRow* row = &s;
        std::string rowKeyText = k;
        // The loop has no condition of its own. It ends at "ID_0", or by the assertion on level 5,
        // which also stops a chain that runs in a circle.
        for (int level = 1;; ++level) {
            reached.insert(rowKeyText);
            EXPECT_EQ(row->LEVEL, level) << rowKeyText;
            EXPECT_EQ(row->NAME, s.NAME) << rowKeyText;
            EXPECT_EQ(row->UNLOCK_LEVEL, s.UNLOCK_LEVEL) << rowKeyText;
            if (row->NEXT_ID == NO_ROW) break;
            ASSERT_LT(level, 5) << k << " goes beyond level 5";
            // The next key is the base number times 100 plus the current level. Base 7 leads from
            // ID_7 to ID_701 for level 2 and on to ID_704 for level 5.
            EXPECT_EQ(row->NEXT_ID, rowKey(s.ID * 100 + level)) << rowKeyText;
            rowKeyText = row->NEXT_ID;
            row = skills.find(rowKeyText);
            ASSERT_NE(row, nullptr) << rowKeyText;
        }
        // A skill either has no further levels or has all five; a chain that breaks off at level
        // 2, 3 or 4 is refused.
        EXPECT_TRUE(row->LEVEL == 1 || row->LEVEL == 5) << k << " stops at level " << row->LEVEL;
    }
    EXPECT_EQ(reached.size(), skills.size()) << "a level row no base reaches";
}

// Works like the skill chain, but talents have no short form: every base must reach exactly level
// ten.
TEST(DesignContent, TalentLevelsChainFromTheBaseKeyToLevelTen) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const auto& talents = catalogue().TalentInfo;
    size_t reached = 0;
    for (const auto& [k, t] : talents) {
        if (t.ID >= 1000) continue;
        const TalentInfoRow* row = &t;
        for (int level = 1; level <= 10; ++level) {
            // Checks the row found at the end of the previous pass, so a broken link is reported
            // with the level it should have led to.
            ASSERT_NE(row, nullptr) << k << " level " << level;
            ++reached;
            EXPECT_EQ(row->LEVEL, level) << k;
            EXPECT_EQ(row->UNLOCK_LV, t.UNLOCK_LV) << k;
            EXPECT_EQ(row->NAME, t.NAME) << k;
            if (level == 10) {
                EXPECT_EQ(row->NEXT_ID, NO_ROW) << k;
                break;
            }
            // The factor is 1000 here: talent 12 goes from ID_12 to ID_12001 for level 2 and ends
            // at ID_12009 for level 10.
            EXPECT_EQ(row->NEXT_ID, rowKey(t.ID * 1000 + level)) << k;
            row = talents.find(row->NEXT_ID);
        }
    }
    // Each base adds ten, so an orphaned level row makes the table larger than the count.
    EXPECT_EQ(reached, talents.size());
}

TEST(DesignContent, BattleValuesStayInTheirDomains) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const CombatInfo& c = catalogue();
    for (const auto& [k, h] : c.HeroInfo) {
        EXPECT_TRUE(inRange(h.OCCUPATION_TYPE, 1, 3)) << k;
        EXPECT_TRUE(inRange(h.HERO_TYPE, 1, 4)) << k;
        EXPECT_TRUE(inRange(h.SKILL_ODDS, 1, 100)) << k;
        // Hit and crit rolls divide by the target's dodge and tenacity.
        EXPECT_GT(h.B_DODGE, 0) << k;
        // Zero would pass as an ordinary number in the table but fail as a divisor in battle,
        // hence strictly above zero.
        EXPECT_GT(h.B_TENACITY, 0) << k;
        EXPECT_GT(h.B_HP, 0) << k;
        EXPECT_LE(h.MIN_DAMAGE, h.MAX_DAMAGE) << k;
        EXPECT_LE(h.TALENT_IDS.size(), 6u) << k;  // the talent screen shows six
    }
    for (const auto& [k, s] : c.SkillInfo) {
        EXPECT_TRUE(inRange(s.T_LOCK, 1, 14)) << k;
        EXPECT_TRUE(inRange(s.T_LOCK_BUF, 1, 14)) << k;
        EXPECT_TRUE(inRange(s.T_SKILL, 0, 3)) << k;
        EXPECT_TRUE(inRange(s.T_EFF2, 1, 6)) << k;
        EXPECT_TRUE(inRange(s.B_MOVE, 0, 2)) << k;
        EXPECT_TRUE(inRange(s.LEVEL, 1, 5)) << k;
        EXPECT_GT(s.CD, 0) << k;
        EXPECT_LE(s.D_ATK, s.D_OVER) << k << " would end before it resolves";
        EXPECT_LE(s.D_EFF2, s.D_OVER) << k;
        // Only skills that show a warning need the strict order: the mark must come at least one
        // tick before the hit. Without the flag, equal times are fine.
        if (s.WARN == 1) {
            EXPECT_LT(s.D_EFF1, s.D_ATK) << k << " marks and lifts on the same tick";
        }
        if (s.T_SKILL == 3) {
            EXPECT_EQ(s.T_LOCK, 13) << k << " summons onto a free own cell";
        }
        if (s.T_EFF2 == 1 || s.T_EFF2 == 4) {
            // EFF2 may name no effect, and then there is nothing to travel. A key that should
            // exist but does not is left to the reference check.
            const EffectInfoRow* e = c.EffectInfo.find(s.EFF2);
            if (e) {
                EXPECT_EQ(e->DATA.size(), 2u) << k << " travels " << s.EFF2 << " without speed and time";
            }
        }
        // These two kinds spread over an area and read SPECIAL_DATA as the radius. The same field
        // is a hero number for summoning skills.
        if (s.T_EFF2 == 2 || s.T_EFF2 == 5) {
            EXPECT_GT(s.SPECIAL_DATA, 0) << k << " showers with no radius";
        }
    }
    for (const auto& [k, b] : c.BuffInfo) {
        EXPECT_TRUE(inRange(b.BUF, 1, 31)) << k;
        EXPECT_GE(b.EXIST, 0) << k;
        if (b.BUF == 21 || b.BUF == 22 || b.BUF == 29) {
            EXPECT_GE(b.INTERVAL, 0) << k;
        }
        EXPECT_TRUE(inRange(b.B_DELETE, 0, 1)) << k;
    }
    // Row n of the first block has kind n, so each of the 31 kinds is known to have a row that can
    // be found by its number.
    for (int kind = 1; kind <= 31; ++kind) {
        const BuffInfoRow* row = c.BuffInfo.find(int64_t(kind));
        ASSERT_NE(row, nullptr) << kind;
        EXPECT_EQ(row->BUF, kind);  // the first block: kind equals number
    }
    for (const auto& [k, t] : c.TalentInfo) {
        EXPECT_TRUE(inRange(t.DHP, 0, 100)) << k;
        EXPECT_TRUE(inRange(t.BE_ATK, 0, 1)) << k;
        EXPECT_TRUE(inRange(t.T_LOCK, 1, 14)) << k;
        // The list is tested for being empty first, since the loop below would accept an empty one
        // without a word.
        EXPECT_FALSE(t.INDEX.empty()) << k;
        for (int slot : t.INDEX) EXPECT_TRUE(inRange(slot, 1, 9)) << k;
    }
    for (const auto& [k, e] : c.EffectInfo) {
        EXPECT_TRUE(inRange(e.TYPE, 0, 2)) << k;
        EXPECT_GT(e.FRAME_DATA, 0) << k;
        EXPECT_GT(e.SCALE, 0) << k;
        // What an effect must carry depends on its type: type 0 needs a positive loop count, and
        // type 2 needs exactly three entries in DATA.
        if (e.TYPE == 0) {
            EXPECT_GT(e.LOOPS, 0) << k;
        }
        if (e.TYPE == 2) {
            EXPECT_EQ(e.DATA.size(), 3u) << k;
        }
        EXPECT_LE(e.ID, 807) << k;
    }
    // Every step of a sequence must take some time; zero and negative durations are refused.
    for (const auto& [k, a] : c.AvaterInfo)
        for (const auto& step : a.steps) EXPECT_GT(step.time, 0) << k;
    for (const auto& [k, u] : c.UnionPveInfo) EXPECT_TRUE(inRange(u.HERO_NUMBER, 1, 5)) << k;
}

// Level keys are built by multiplying, so base numbers must stay below the smallest product. The
// lowest skill level row is 1 * 100 + 1 = 101 and the lowest talent level row is 1001; a base
// number up there could take the key of a level row.
TEST(DesignContent, SkillAndTalentNumbersKeepLevelKeysApart) {
    ASSERT_EQ(ShippedTables::get().error, "");
    for (const auto& [k, s] : catalogue().SkillInfo)
        if (s.LEVEL == 1) {
            EXPECT_LT(s.ID, 100) << k;
        }
    for (const auto& [k, t] : catalogue().TalentInfo)
        if (t.LEVEL == 1) {
            EXPECT_LT(t.ID, 1000) << k;
        }
}

TEST(DesignContent, UnusedSequenceIsNamedByNothing) {
    ASSERT_EQ(ShippedTables::get().error, "");
    // The row must be there, or the loop would pass simply because the name exists nowhere.
    ASSERT_NE(catalogue().AvaterInfo.find("ID_DEF"), nullptr);
    for (const auto& [k, s] : catalogue().SkillInfo) {
        EXPECT_NE(s.ATK_AV_ID, "ID_DEF") << k;
        EXPECT_NE(s.BEATK_AV_ID, "ID_DEF") << k;
    }
}

TEST(DesignContent, HeroesCoverEveryClassAndTheFourLeaders) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const CombatInfo& c = catalogue();
    // The first four heroes have fixed numbers and must be leaders without a price and with a full
    // set of six talents.
    for (int leader = 1; leader <= 4; ++leader) {
        const HeroInfoRow* row = c.HeroInfo.find(int64_t(leader));
        ASSERT_NE(row, nullptr) << leader;
        EXPECT_EQ(row->HERO_TYPE, 1) << leader;
        EXPECT_EQ(row->GLOD, 0) << leader;
        EXPECT_EQ(row->TALENT_IDS.size(), 6u) << leader;
    }
    // Counts heroes by class and type. Reading a pair that was never counted creates it with 0, so
    // a missing combination fails the comparisons below. Type 4 is a valid type but is not
    // required in each class.
    std::map<std::pair<int, int>, int> byClassAndType;
    for (const auto& [k, h] : c.HeroInfo) ++byClassAndType[{h.OCCUPATION_TYPE, h.HERO_TYPE}];
    for (int cls = 1; cls <= 3; ++cls) {
        EXPECT_GT((byClassAndType[{cls, 1}]), 0) << "no leader of class " << cls;
        EXPECT_GT((byClassAndType[{cls, 2}]), 0) << "no partner of class " << cls;
        EXPECT_GT((byClassAndType[{cls, 3}]), 0) << "no monster of class " << cls;
    }
    for (const auto& [k, h] : c.HeroInfo)
        if (h.HERO_TYPE == 2) {
            EXPECT_GT(h.GLOD, 0) << k << " has no recruiting price";
        }
}

TEST(DesignContent, ItemsCoverEverySlotRarityAndGemLevel) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const CombatInfo& c = catalogue();
    // Six slots times five rarities make 30 pairs. A set counts a pair once however many items
    // share it, so 30 means that each combination has at least one item.
    std::set<std::pair<int, int>> slotRarity;
    std::set<int> anyClassSlots;
    for (const auto& [k, e] : c.EquipInfo) {
        EXPECT_TRUE(inRange(e.TYPE, 1, 6)) << k;
        EXPECT_TRUE(inRange(e.O_TYPE, 1, 4)) << k;
        EXPECT_TRUE(inRange(e.COLOR, 1, 5)) << k;
        EXPECT_TRUE(inRange(e.STAR, 1, 5)) << k;
        EXPECT_FALSE(e.HERO_ID.empty()) << k;
        slotRarity.insert({e.TYPE, e.COLOR});
        // Type 4 fits any class, and each of the six slots must have at least one such item.
        if (e.O_TYPE == 4) anyClassSlots.insert(e.TYPE);
        // The slot's main value is there.
        const char* main[] = {"", "MAX_ATK", "B_HIT", "B_HP", "B_PD", "B_MP", "B_MD"};
        EXPECT_GT(*e.number(main[e.TYPE]), 0) << k;
    }
    EXPECT_EQ(slotRarity.size(), 30u);
    EXPECT_EQ(anyClassSlots.size(), 6u);
    for (int type = 1; type <= 4; ++type) {
        std::string icon;
        for (int level = 1; level <= 15; ++level) {
            // gemId builds the number from type and level, and gemType and gemLevel must take it
            // apart again into the same two values, for all sixty gems.
            const GemInfoRow* g = c.GemInfo.find(int64_t(gemId(type, level)));
            ASSERT_NE(g, nullptr) << type << "/" << level;
            EXPECT_EQ(g->TYPE, type);
            EXPECT_EQ(g->LEVEL, level);
            EXPECT_EQ(gemType(g->ID), type);
            EXPECT_EQ(gemLevel(g->ID), level);
            // Level 1 sets the icon for its type, and the fourteen levels after it are compared
            // with that.
            if (level == 1) icon = g->ICON;
            EXPECT_EQ(g->ICON, icon) << "all levels of a type share one icon";
        }
    }
    int fragments = 0, boxes = 0;
    for (const auto& [k, p] : c.PropInfo) {
        EXPECT_TRUE(inRange(p.TYPE, 1, 3)) << k;
        EXPECT_TRUE(inRange(p.COLOR, 1, 5)) << k;
        // A comparison adds 1 when it holds and 0 otherwise, so this counts the rows of the type.
        fragments += p.TYPE == 3;
        boxes += p.TYPE == 2;
    }
    EXPECT_GT(fragments, 0);
    EXPECT_GE(boxes, 4);  // two gem bags and two chests
    for (int id = 1; id <= 19; ++id) EXPECT_NE(c.PropInfo.find(int64_t(id)), nullptr) << id;
}

TEST(DesignContent, ShopPoolsCoverEveryShopAndLevel) {
    ASSERT_EQ(ShippedTables::get().error, "");
    for (int type = 1; type <= 4; ++type) {
        // Goes through each level from 1 to 60 instead of checking the ranges, so a level that
        // falls between two ranges is found. Both ends of a range count: an offer for levels 10 to
        // 20 is there at 10 and at 20.
        for (int level = 1; level <= 60; ++level) {
            int offers = 0;
            for (const auto& [k, s] : catalogue().ShopInfo)
                offers += s.TYPE == type && s.LEVEL_MIN <= level && level <= s.LEVEL_MAX;
            // At least eight different offers must be open to each shop type at each level.
            EXPECT_GE(offers, 8) << "shop " << type << " at level " << level;
        }
    }
    for (const auto& [k, s] : catalogue().ShopInfo) {
        EXPECT_TRUE(inRange(s.TYPE, 1, 4)) << k;
        // The three types below have rules on goods and price; type 4 is left free.
        if (s.TYPE == 1) {
            EXPECT_TRUE(s.ITEM_ID == NO_ROW && s.GLOD > 0) << k << ": the gold shop sells equipment for gold";
        }
        if (s.TYPE == 2) {
            EXPECT_TRUE(s.EQUIP_ID == NO_ROW && s.DIAMOND > 0) << k << ": the diamond shop sells props";
        }
        if (s.TYPE == 3) {
            EXPECT_TRUE(s.ITEM_ID == NO_ROW && s.GLOD > 0 && s.DIAMOND > 0) << k << ": discount offers";
        }
    }
}

TEST(DesignContent, AchievementChainsEndAndCoverEveryKind) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const auto& table = catalogue().AchievementsTaskInfo;
    std::set<int> kinds;
    // Keys already named as a successor. insert reports false the second time, so two achievements
    // cannot lead into the same one.
    std::set<std::string> named;
    for (const auto& [k, a] : table) {
        EXPECT_GE(a.ID, 100) << k;
        EXPECT_TRUE(inRange(a.TYPE, 1, 7)) << k;
        kinds.insert(a.TYPE);
        // Asserted because the single entry is read by index just below.
        ASSERT_EQ(a.NEXT_ID.size(), 1u) << k;
        if (a.NEXT_ID[0] != NO_ROW) {
            EXPECT_TRUE(named.insert(a.NEXT_ID[0]).second) << a.NEXT_ID[0] << " follows two achievements";
            const auto* next = table.find(a.NEXT_ID[0]);
            ASSERT_NE(next, nullptr) << k;
            EXPECT_EQ(next->TYPE, a.TYPE) << k << " chains into another kind";
        }
        // Walking on from here ends at "ID_0" without a loop.
        const AchievementsTaskInfoRow* row = &a;
        // A chain that visits no row twice takes fewer hops than the table has rows, so reaching
        // the table size means it runs in a circle. A missing row ends the walk, as the assertion
        // above reports it.
        for (size_t steps = 0; row && row->NEXT_ID[0] != NO_ROW; ++steps) {
            ASSERT_LT(steps, table.size()) << k << " chains in a loop";
            row = table.find(row->NEXT_ID[0]);
        }
    }
    // All seven kinds must occur, and no other.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(DesignContent, StageIconsShowTheLineUpsHeroes) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const CombatInfo& c = catalogue();
    for (const auto& [k, m] : c.MapInfo) {
        const auto* lineup = c.BattleArrayInfo.find(m.ENEMY_ID);
        ASSERT_NE(lineup, nullptr) << k;
        // A set, because one hero may stand in several cells but is shown once: a line-up with the
        // same hero in three cells adds one entry.
        std::set<std::string> heroes;
        for (int slot = 1; slot <= 9; ++slot)
            if (lineup->enemy(slot) != NO_ROW) heroes.insert(lineup->enemy(slot));
        // Compared as sets, so the order of the icons does not matter. That also hides a repeated
        // icon, which the size check on the next line finds.
        EXPECT_EQ(std::set<std::string>(m.EN_ICONS.begin(), m.EN_ICONS.end()), heroes) << k;
        EXPECT_EQ(m.EN_ICONS.size(), heroes.size()) << k << " lists a hero twice";
        EXPECT_TRUE(inRange(int(m.DROP_ID.size()), 1, 5)) << k;
        // A line-up of nine empty cells would match an empty icon list, so at least one enemy is
        // asked for.
        EXPECT_FALSE(heroes.empty()) << k;
    }
    // The same limit of one to five goods holds here as for the drops of a stage.
    for (const auto& [k, s] : c.SpPveInfo) EXPECT_TRUE(inRange(int(s.GOODS_ID.size()), 1, 5)) << k;
    for (const auto& [k, u] : c.UnionPveInfo) EXPECT_TRUE(inRange(int(u.GOODS_ID.size()), 1, 5)) << k;
}
