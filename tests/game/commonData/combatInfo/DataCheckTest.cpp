// The data check of the shipped design tables: every reference names a row (or "ID_0"
// where a reader skips it), every image key has a catalogue row, every effect frame is
// in an atlas, every go-button key is a screen key, the tables readers count up have no
// gaps and the tables readers scan match one row per filter. The only references that
// name nothing are the few the shipped data is known to carry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Value.h"
#include "game/commonData/combatInfo/ShippedTables.h"
#include "manager/UIManager.h"

namespace {

// Collects every fault so one run lists them all.
class Faults {
public:
    void add(const std::string& where, const std::string& what) { list_.push_back(where + ": " + what); }
    // Prints at most 60 faults and then the number left over, so 75 faults give 60 lines and "...
    // and 15 more". The list itself keeps all of them.
    std::string report() const {
        std::ostringstream out;
        for (size_t i = 0; i < list_.size() && i < 60; ++i) out << "\n  " << list_[i];
        if (list_.size() > 60) out << "\n  ... and " << list_.size() - 60 << " more";
        return out.str();
    }
    bool empty() const { return list_.empty(); }

private:
    std::vector<std::string> list_;
};

// The tables are shared by all tests here. Tests first assert that ShippedTables reports no load
// error, because checks over tables that failed to load would say nothing about the data.
const CombatInfo& catalogue() { return ShippedTables::get().combat; }

// A reference column of one row, checked against the table it names.
template <typename Table>
void ref(Faults& f, const Table& table, const std::string& where, const std::string& key, bool noneAllowed) {
    // "ID_0" passes unseen only where the caller says the reader skips it. Elsewhere it is looked
    // up like any other key, so it still passes in a table that really has such a row, as
    // AvaterInfo does.
    if (key == NO_ROW && noneAllowed) return;
    if (!table.find(key)) f.add(where, "\"" + key + "\" names no row");
}

// Builds the place text of a fault: at("HeroInfo", "ID_3", "COM_ATK") gives "HeroInfo ID_3
// COM_ATK".
std::string at(std::string_view table, const std::string& key, std::string_view column) {
    return std::string(table) + " " + key + " " + std::string(column);
}

// Screen keys of the router: the keys it holds, read from it rather than copied here.
std::set<std::string> screenKeys() {
    // The keys are copied into a local vector before the temporary UIManager is gone.
    const std::vector<std::string> keys = UIManager().keys();
    return {keys.begin(), keys.end()};
}

// Frame lists to read, without their extension. A frame in a list not named here counts as being
// in no atlas.
const char* const ATLASES[] = {"xhSkillEff", "atkImgEff_1", "atkImgEff_2", "beAtkImgEff_1", "beAtkImgEff_2",
                               "TalentImgEff", "uiImgEff", "buffImgEff"};

// Frame name -> atlas file, from the frame lists under res/image/eff/.
std::map<std::string, std::string> loadFrames(Faults& f) {
    std::map<std::string, std::string> frames;
    const auto dir = std::filesystem::path(HEROGRID_SOURCE_DIR) / "res" / "image" / "eff";
    for (const char* atlas : ATLASES) {
        const std::string file = std::string("res/image/eff/") + atlas + ".plist";
        // Reading through rdbuf leaves the state of the stream alone, so the !in test below still
        // tells whether the file could be opened.
        std::ifstream in(dir / (std::string(atlas) + ".plist"));
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto parsed = engine::Value::fromJson(text.str(), &error);
        // An unreadable list is noted and skipped, so the other atlases are still checked in the
        // same run. Its frames are then missing from the map, and effects that use them are
        // reported as well.
        if (!in || !parsed || !parsed->isMap()) {
            f.add(file, "not a readable frame list " + error);
            continue;
        }
        // Each frame lies on the atlas's sheet or on one it names itself.
        auto named = [](const engine::Value& t) { return t.isText() && !t.asText().empty(); };
        const bool atlasSheet = named((*parsed)["texture"]);
        for (const auto& [k, v] : (*parsed)["frames"].asMap()) {
            // Map keys of a Value need not be text; entries under other keys are no frame names
            // and are passed over.
            const auto* name = std::get_if<std::string>(&k);
            if (!name) continue;
            if (!atlasSheet && !named(v["texture"])) f.add(file, "frame " + *name + " lies on no sheet");
            const auto& rect = v["rect"];
            // Lists are indexed from 1 here, so entries 3 and 4 are the last two of the four
            // numbers, and both must be above zero. The size is tested first, so a short list is
            // reported without looking at them.
            if (rect.size() != 4 || rect[3].asInt() <= 0 || rect[4].asInt() <= 0)
                f.add(file, "frame " + *name + " has no proper rect");
            // emplace keeps the first entry, so a frame found twice stays with the atlas that
            // comes earlier in ATLASES, and the fault names both files.
            if (!frames.emplace(*name, file).second) f.add(file, "frame " + *name + " is also in " + frames[*name]);
        }
    }
    return frames;
}

}  // namespace

TEST(DesignDataCheck, ShippedTablesLoad) {
    const auto& t = ShippedTables::get();
    ASSERT_EQ(t.error, "");
    // The counts are pinned, so adding or removing a row means changing the number here too. Fifty
    // stages are five chapters of ten, and sixty gems are four types of fifteen levels.
    EXPECT_EQ(t.combat.BigMapInfo.size(), 5u);
    EXPECT_EQ(t.combat.MapInfo.size(), 50u);
    EXPECT_EQ(t.combat.SpPveInfo.size(), 15u);
    EXPECT_EQ(t.combat.UnionPveInfo.size(), 15u);
    EXPECT_EQ(t.combat.GemInfo.size(), 60u);
    EXPECT_EQ(t.combat.SkillUpInfo.size(), 5u);
    EXPECT_EQ(t.combat.PvpShopInfo.size(), 16u);
    EXPECT_EQ(t.combat.UnionStoreInfo.size(), 18u);
    EXPECT_EQ(t.combat.PvpAwardInfo.size(), 31u);
    EXPECT_EQ(t.combat.DayTaskInfo.size(), 7u);
    EXPECT_EQ(t.combat.DayTaskRewardInfo.size(), 4u);
    EXPECT_EQ(t.combat.AvaterInfo.size(), 10u);
    EXPECT_EQ(t.signIn.size(), 28u);
    // Only a lower bound: props may be added without touching this test, but the first nineteen
    // are looked up by number in the content tests.
    EXPECT_GE(t.combat.PropInfo.size(), 19u);
}

TEST(DesignDataCheck, EveryReferenceNamesARow) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const CombatInfo& c = catalogue();
    // Faults are gathered over all tables and reported once at the end, so one broken row does not
    // hide the next.
    Faults f;
    for (const auto& [k, h] : c.HeroInfo) {
        ref(f, c.SkillInfo, at("HeroInfo", k, "COM_ATK"), h.COM_ATK, false);
        ref(f, c.SkillInfo, at("HeroInfo", k, "SKILL_ATK"), h.SKILL_ATK, false);
        // The last argument of ref states whether "ID_0" may stand in the column. A hero's attacks
        // and talents must be real rows, so it is false for all three.
        for (const auto& t : h.TALENT_IDS) ref(f, c.TalentInfo, at("HeroInfo", k, "TALENT_IDS"), t, false);
    }
    for (const auto& [k, s] : c.SkillInfo) {
        ref(f, c.AvaterInfo, at("SkillInfo", k, "ATK_AV_ID"), s.ATK_AV_ID, false);  // "ID_0" is a real sequence
        ref(f, c.AvaterInfo, at("SkillInfo", k, "BEATK_AV_ID"), s.BEATK_AV_ID, false);
        for (const auto* col : {"EFF1", "EFF2", "EFF3"}) {
            // The fourth character of the column name, its digit, picks the field: "EFF2" gives
            // EFF2.
            const std::string& e = col[3] == '1' ? s.EFF1 : col[3] == '2' ? s.EFF2 : s.EFF3;
            // These columns have two ways of naming no effect: "0" is passed over here, and "ID_0"
            // is allowed by ref.
            if (e != "0") ref(f, c.EffectInfo, at("SkillInfo", k, col), e, true);  // "0" shows nothing
        }
        for (const auto& b : s.T_BUF) ref(f, c.BuffInfo, at("SkillInfo", k, "T_BUF"), b, true);
        // "ID_0" ends a level chain, so the highest level, or a skill without further levels,
        // holds it here.
        ref(f, c.SkillInfo, at("SkillInfo", k, "NEXT_ID"), s.NEXT_ID, true);
        // For this kind of skill SPECIAL_DATA is the number of a hero and not a key. rowKey turns
        // it into one, 12 into "ID_12", so it can be checked like a reference.
        if (s.T_SKILL == 3) ref(f, c.HeroInfo, at("SkillInfo", k, "SPECIAL_DATA"), rowKey(int64_t(s.SPECIAL_DATA)), false);
    }
    for (const auto& [k, b] : c.BuffInfo) {
        ref(f, c.EffectInfo, at("BuffInfo", k, "EFF"), b.EFF, true);
        // These two buff kinds carry a skill number in DATA; for the other kinds DATA is no
        // reference and is not checked.
        if (b.BUF == 30 || b.BUF == 31) ref(f, c.SkillInfo, at("BuffInfo", k, "DATA"), rowKey(int64_t(b.DATA)), false);
    }
    for (const auto& [k, t] : c.TalentInfo) {
        // Unlike a skill's buff list, a talent's list may not hold "ID_0".
        for (const auto& b : t.T_BUF) ref(f, c.BuffInfo, at("TalentInfo", k, "T_BUF"), b, false);
        ref(f, c.TalentInfo, at("TalentInfo", k, "NEXT_ID"), t.NEXT_ID, true);
        ref(f, c.EffectInfo, at("TalentInfo", k, "EFFECT_ID"), t.EFFECT_ID, true);
    }
    for (const auto& r : c.BigMapInfo)
        for (const auto* award : {&r.award_10, &r.award_20, &r.award_30})
            for (const auto& [p, n] : award->prop) ref(f, c.PropInfo, "BigMapInfo " + std::to_string(r.id), p, false);
    // A stage refers to its enemies twice, by the icons it shows and by the line-up it fights.
    // Here both need only exist; the content tests check that they agree.
    for (const auto& [k, m] : c.MapInfo) {
        for (const auto& h : m.EN_ICONS) ref(f, c.HeroInfo, at("MapInfo", k, "EN_ICONS"), h, false);
        for (const auto& e : m.DROP_ID) ref(f, c.EquipInfo, at("MapInfo", k, "DROP_ID"), e, false);
        ref(f, c.BattleArrayInfo, at("MapInfo", k, "ENEMY_ID"), m.ENEMY_ID, false);
    }
    // All nine cells of a line-up are read, and "ID_0" marks an empty one.
    for (const auto& [k, b] : c.BattleArrayInfo)
        for (int slot = 1; slot <= 9; ++slot)
            ref(f, c.HeroInfo, at("BattleArrayInfo", k, "ENEMEYS_" + std::to_string(slot)), b.enemy(slot), true);
    for (const auto& [k, s] : c.SpPveInfo) {
        ref(f, c.HeroInfo, at("SpPveInfo", k, "BOSS_ID"), s.BOSS_ID, false);
        ref(f, c.BattleArrayInfo, at("SpPveInfo", k, "ENEMY_ID"), s.ENEMY_ID, false);
        for (const auto& g : s.GOODS_ID) ref(f, c.PropInfo, at("SpPveInfo", k, "GOODS_ID"), g, false);
    }
    for (const auto& [k, u] : c.UnionPveInfo) {
        ref(f, c.HeroInfo, at("UnionPveInfo", k, "BOSS_ID"), u.BOSS_ID, false);
        ref(f, c.BattleArrayInfo, at("UnionPveInfo", k, "ENEMY_ID"), u.ENEMY_ID, false);
        for (const auto& g : u.GOODS_ID) ref(f, c.PropInfo, at("UnionPveInfo", k, "GOODS_ID"), g, false);
    }
    for (const auto& [k, e] : c.EquipInfo)
        for (const auto& h : e.HERO_ID) ref(f, c.HeroInfo, at("EquipInfo", k, "HERO_ID"), h, true);
    for (const auto& [k, p] : c.PropInfo) {
        // ITEMID is a reference for type 3 alone, where it names the equipment the fragment
        // belongs to. Other props must hold the text "null", so a stray key in the column is
        // reported.
        if (p.TYPE == 3) ref(f, c.EquipInfo, at("PropInfo", k, "ITEMID"), p.ITEMID, false);
        else if (p.ITEMID != "null") f.add(at("PropInfo", k, "ITEMID"), "a prop that is no fragment holds \"null\"");
    }
    for (const auto& [k, s] : c.ShopInfo) {
        ref(f, c.EquipInfo, at("ShopInfo", k, "EQUIP_ID"), s.EQUIP_ID, true);
        ref(f, c.PropInfo, at("ShopInfo", k, "ITEM_ID"), s.ITEM_ID, true);
        // The two tests are equal when both columns name goods or neither does, and both cases are
        // faults.
        if ((s.EQUIP_ID == NO_ROW) == (s.ITEM_ID == NO_ROW)) f.add("ShopInfo " + k, "sells exactly one of equipment or prop");
    }
    for (const auto& [k, s] : c.PvpShopInfo) {
        // Entry 10 is the last that sells equipment and entry 11 the first that sells a prop. The
        // flag then decides which of the two columns may hold "ID_0".
        bool equipment = s.ID <= 10;  // the arena screen decides the kind by the entry number
        ref(f, c.EquipInfo, at("PvpShopInfo", k, "EPUIQ_ID"), s.EPUIQ_ID, !equipment);
        ref(f, c.PropInfo, at("PvpShopInfo", k, "ITEM_ID"), s.ITEM_ID, equipment);
        // The column of the other kind must be exactly "ID_0". A valid key there would pass ref,
        // so it needs this test of its own.
        if ((equipment ? s.ITEM_ID : s.EPUIQ_ID) != NO_ROW) f.add("PvpShopInfo " + k, "holds goods of the other kind");
    }
    int oddKeys = 0;
    for (const auto& [k, s] : c.UnionStoreInfo) {
        // Goods are lists in this table, and sellsProp() decides which list must hold real keys;
        // the other may hold "ID_0".
        for (const auto& p : s.ITEM_ID) ref(f, c.PropInfo, at("UnionStoreInfo", k, "ITEM_ID"), p, !s.sellsProp());
        for (const auto& e : s.EPUIQ_ID) {
            // The one reference known to name nothing is accepted by key and row together, so the
            // same text in another row is still reported.
            if (e == "Id_10301" && k == "ID_18") {
                ++oddKeys;  // shipped so; keys are case-sensitive, so it names no row
                EXPECT_EQ(c.EquipInfo.find(e), nullptr);
                continue;
            }
            ref(f, c.EquipInfo, at("UnionStoreInfo", k, "EPUIQ_ID"), e, s.sellsProp());
        }
        // The unused list must be exactly one "ID_0". An empty list, or "ID_0" beside another key,
        // is a fault.
        if (s.sellsProp() ? s.EPUIQ_ID != std::vector<std::string>{"ID_0"} : s.ITEM_ID != std::vector<std::string>{"ID_0"})
            f.add("UnionStoreInfo " + k, "holds goods of the other kind");
    }
    // Pins the exception to a single occurrence. If the shipped key changes, this fails and the
    // special case above has to go with it.
    EXPECT_EQ(oddKeys, 1);
    for (const auto& [k, a] : c.AchievementsTaskInfo) {
        // Chains may end with "ID_0" and equipment rewards may be absent, but the prop list must
        // name real rows throughout.
        for (const auto& n : a.NEXT_ID) ref(f, c.AchievementsTaskInfo, at("AchievementsTaskInfo", k, "NEXT_ID"), n, true);
        for (const auto& p : a.ITEM_ID) ref(f, c.PropInfo, at("AchievementsTaskInfo", k, "ITEM_ID"), p, false);
        for (const auto& e : a.EQUIP_ID) ref(f, c.EquipInfo, at("AchievementsTaskInfo", k, "EQUIP_ID"), e, true);
    }
    for (const auto& [k, d] : c.DayTaskRewardInfo)
        for (const auto& p : d.ITEM_ID) ref(f, c.PropInfo, at("DayTaskRewardInfo", k, "ITEM_ID"), p, false);
    for (const auto& [k, s] : ShippedTables::get().signIn)
        if (s.PROP) ref(f, c.PropInfo, at("SignInInfo", k, "PROP"), *s.PROP, false);
    for (const auto& [k, e] : c.EffectInfo)
        if (e.SOUND != "nil" && e.SOUND.find('.') == std::string::npos) f.add(at("EffectInfo", k, "SOUND"), "not a sound file");
    EXPECT_TRUE(f.empty()) << f.report();
}

TEST(DesignDataCheck, EveryImageKeyHasACatalogueRow) {
    const auto& t = ShippedTables::get();
    ASSERT_EQ(t.error, "");
    const CombatInfo& c = t.combat;
    Faults f;
    // Looks an image key up and checks the file name behind it, so a missing row and a row with an
    // unusable name give different faults.
    auto image = [&](const std::string& where, const std::string& key) {
        const std::string* file = t.images.fileName(key);
        if (!file) f.add(where, "image \"" + key + "\" has no ImageInfo row");
        else if (file->size() < 5 || (file->substr(file->size() - 4) != ".png" && file->substr(file->size() - 4) != ".jpg"))
            f.add(where, "image \"" + key + "\" names no image file");
    };
    for (const auto& [k, h] : c.HeroInfo) {
        image(at("HeroInfo", k, "ICON"), h.ICON);
        image(at("HeroInfo", k, "IMAGE"), h.IMAGE);
        image(at("HeroInfo", k, "AVATAR"), h.AVATAR);
    }
    for (const auto& [k, s] : c.SkillInfo) {
        image(at("SkillInfo", k, "ICON"), s.ICON);
        image(at("SkillInfo", k, "BATTLE_ICON"), s.BATTLE_ICON);
    }
    for (const auto& [k, s] : c.TalentInfo) image(at("TalentInfo", k, "ICON"), s.ICON);
    for (const auto& [k, m] : c.MapInfo) {
        // MAP_ID is an image key here, like ICON, and not a reference to another table.
        image(at("MapInfo", k, "MAP_ID"), m.MAP_ID);
        image(at("MapInfo", k, "ICON"), m.ICON);
    }
    for (const auto& [k, s] : c.SpPveInfo) image(at("SpPveInfo", k, "MAP_ID"), s.MAP_ID);
    for (const auto& [k, u] : c.UnionPveInfo) {
        image(at("UnionPveInfo", k, "MAP_ID"), u.MAP_ID);
        image(at("UnionPveInfo", k, "ICON"), u.ICON);
    }
    for (const auto& [k, e] : c.EquipInfo) image(at("EquipInfo", k, "ICON"), e.ICON);
    for (const auto& [k, g] : c.GemInfo) image(at("GemInfo", k, "ICON"), g.ICON);
    for (const auto& [k, p] : c.PropInfo) image(at("PropInfo", k, "ICON"), p.ICON);
    // Keys the readers name themselves: the arena backdrop and the guided battle's.
    image("arena battle", "ID_50201");
    // No table column holds this key or the one above, so the loops would not notice if their rows
    // went missing.
    image("guided first battle", "ID_50101");
    EXPECT_TRUE(f.empty()) << f.report();
    // These rows are looked up by number, and the thirty must all be present.
    for (int n = 1; n <= 30; ++n) EXPECT_NE(t.images.find(int64_t(n)), nullptr) << n;
}

TEST(DesignDataCheck, EveryEffectFrameIsInItsAtlas) {
    ASSERT_EQ(ShippedTables::get().error, "");
    Faults f;
    // Faults from reading the atlases go into the same list, so the report shows an unreadable
    // atlas before the frames that are missing because of it.
    const auto frames = loadFrames(f);
    for (const auto& [k, e] : catalogue().EffectInfo) {
        for (const auto& name : e.SELF_F_NAMES) {
            // Two things can be wrong with a frame: it is in no atlas, or it is in another atlas
            // than the one the effect's PLIST names. The second fault says where the frame really
            // lies.
            auto it = frames.find(name);
            if (it == frames.end()) f.add(at("EffectInfo", k, "SELF_F_NAMES"), "frame " + name + " is in no atlas");
            else if (it->second != e.PLIST) f.add(at("EffectInfo", k, "PLIST"), "frame " + name + " lies in " + it->second);
        }
    }
    // Frames drawn by name outside the effect table: the hero-picture sparkles and the
    // image of process effect kind 5.
    for (int n = 10001; n <= 10016; ++n)
        if (!frames.count(std::to_string(n) + ".png")) f.add("sparkles", std::to_string(n) + ".png is in no atlas");
    if (!frames.count("skill_83_1.png")) f.add("process effect 5", "skill_83_1.png is in no atlas");
    EXPECT_TRUE(f.empty()) << f.report();
}

TEST(DesignDataCheck, GoButtonsOpenScreenKeys) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const CombatInfo& c = catalogue();
    const std::set<std::string> keys = screenKeys();
    // Stops early on an empty router, which would otherwise make each button below look wrong.
    ASSERT_TRUE(keys.count("map_big")) << "the router holds no keys";
    // Gathers the keys of both tables, so the final check covers daily tasks and achievements
    // together.
    std::set<std::string> used;
    for (const auto& [k, d] : c.DayTaskInfo) {
        EXPECT_TRUE(keys.count(d.OPENUI)) << k << " opens \"" << d.OPENUI << "\"";
        used.insert(d.OPENUI);
    }
    for (const auto& [k, a] : c.AchievementsTaskInfo) {
        EXPECT_TRUE(keys.count(a.OPENUI)) << k << " opens \"" << a.OPENUI << "\"";
        used.insert(a.OPENUI);
    }
    // The go button passes no arguments, so only keys that take none may stand there.
    EXPECT_EQ(used, (std::set<std::string>{"map_big", "dekaron", "pvp_ui", "juntuan", "smelt", "store"}));
}

TEST(DesignDataCheck, GuidedFirstBattleHeroesAndSkillsExist) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const CombatInfo& c = catalogue();
    // Heroes are looked up by number, and the basic attack of each must exist as well, since a
    // hero row alone is not enough to fight with.
    for (int hero : {1, 2, 3, 4, 9, 10, 11, 12, 13, 14}) {
        const HeroInfoRow* row = c.HeroInfo.find(int64_t(hero));
        ASSERT_NE(row, nullptr) << "hero " << hero;
        EXPECT_NE(c.SkillInfo.find(row->COM_ATK), nullptr) << "hero " << hero;
    }
    for (const char* skill : {"ID_1", "ID_2", "ID_8", "ID_10", "ID_14", "ID_18", "ID_22", "ID_24", "ID_26", "ID_28"}) {
        const SkillInfoRow* row = c.SkillInfo.find(skill);
        ASSERT_NE(row, nullptr) << skill;
        // Only the first level of a skill will do here; a key that leads to a higher level row is
        // refused.
        EXPECT_EQ(row->LEVEL, 1) << skill;
    }
    EXPECT_NE(ShippedTables::get().images.find("ID_50101"), nullptr);
}

TEST(DesignDataCheck, CountedUpTablesRunWithoutGaps) {
    const auto& t = ShippedTables::get();
    ASSERT_EQ(t.error, "");
    // Counting starts at the first number and stops at a gap. With rows 1 to 7 and 9 it would find
    // seven of eight, so equal sizes prove that no row lies beyond a hole.
    EXPECT_EQ(t.combat.SpPveInfo.countUp().size(), t.combat.SpPveInfo.size());
    EXPECT_EQ(t.combat.UnionPveInfo.countUp(1000).size(), t.combat.UnionPveInfo.size());
    // The table may not outgrow the 1000 passed to countUp above.
    EXPECT_LE(t.combat.UnionPveInfo.size(), 1000u);
    EXPECT_EQ(t.signIn.countUp().size(), t.signIn.size());
    EXPECT_EQ(t.combat.SpPveInfo.countUp().size(), 15u);  // no level 16: fifteen pages
    EXPECT_EQ(t.signIn.countUp().size(), 28u);
    // Walks the table in its own order and compares the whole key list, so the sixteen entries
    // must also stand in ascending order and not merely exist.
    std::vector<std::string> exchange;
    for (const auto& e : t.combat.PvpShopInfo) exchange.push_back(e.key);
    std::vector<std::string> expected;
    for (int n = 1; n <= 16; ++n) expected.push_back(rowKey(n));
    EXPECT_EQ(exchange, expected);
    // The index starts at 0 and the id at 1, so chapter 1 is at index 0. A reader may therefore
    // take chapter n from index n - 1.
    for (size_t i = 0; i < t.combat.BigMapInfo.size(); ++i) EXPECT_EQ(t.combat.BigMapInfo[i].id, int(i + 1));
    EXPECT_EQ(t.combat.DayTaskInfo.countUp().size(), 7u);
    EXPECT_EQ(t.combat.DayTaskRewardInfo.countUp().size(), 4u);
}

TEST(DesignDataCheck, ScannedTablesMatchOneRowPerFilter) {
    ASSERT_EQ(ShippedTables::get().error, "");
    const CombatInfo& c = catalogue();
    // A chapter panel takes the rows of one BIG_ID and puts each at its SMALL_ID.
    for (int chapter = 1; chapter <= 5; ++chapter) {
        for (int stage = 1; stage <= 10; ++stage) {
            auto rows = c.MapInfo.scan([&](const MapInfoRow& r) { return r.BIG_ID == chapter && r.SMALL_ID == stage; });
            // None would leave a hole in the chapter panel and two would compete for one place.
            // Asserted, because rows[0] is read next.
            ASSERT_EQ(rows.size(), 1u) << "chapter " << chapter << " stage " << stage;
            // The row number must follow from chapter and stage: chapter 2 stage 3 has to be row
            // 13.
            EXPECT_EQ(rows[0]->ID, stageIndex(chapter, stage));
        }
    }
    // No row may lie outside the five chapters. With the fifty stages found above and the pinned
    // table size of 50, the table holds nothing else.
    EXPECT_EQ(c.MapInfo.scan([](const MapInfoRow& r) { return r.BIG_ID < 1 || r.BIG_ID > 5; }).size(), 0u);
    // The award lookup takes the row of one kind whose range holds the rank.
    const auto& rows = c.PvpAwardInfo.entries();
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j) {
            const auto& a = rows[i].row;
            const auto& b = rows[j].row;
            // Ranges of different kinds may overlap freely, since the lookup asks for one kind.
            if (a.A_TYPE != b.A_TYPE) continue;
            // Both ends belong to a range, so one must end before the other begins: 1 to 10 and 11
            // to 20 pass, while 1 to 10 and 10 to 20 both hold rank 10 and fail. Ranks that no row
            // covers are not looked for.
            EXPECT_TRUE(a.MAX_RANK < b.MIN_RANK || b.MAX_RANK < a.MIN_RANK) << rows[i].key << " overlaps " << rows[j].key;
        }
}
