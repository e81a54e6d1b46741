// The server's copy of the client's typed design tables: what its lookups make of the
// rows, that a broken folder leaves it with no table at all, and its fallbacks without.

#include "Harness.h"

#include "arenaprotocol.h"
#include "server/DesignTables.h"
#include "server/Player.h"
#include "server/Rules.h"
#include "support/TempDir.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using engine::Value;
using herogrid::server::DesignTables;
using herogrid::test::Harness;
namespace rules = herogrid::server::rules;

Value readJson(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Value::fromJson(text.str()).value_or(Value());
}

// A scratch data folder per test. Its tables keep the shipped files' columns: each row
// is a copy of the shipped table's first row with the given cells changed, so a fixture
// names only the cells it is about.
class Fixture {
public:
    Fixture() {
        path_ = herogrid::test::freshTempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

    using Cells = std::map<std::string, Value>;
    void table(const std::string& name, const std::vector<Cells>& rows) const {
        Value shipped = readJson(Harness::shippedDesignFolder() / (name + ".json"));
        const Value& columns = shipped["columns"];
        Value out;
        out.set("columns", columns);
        Value list = Value(Value::List{});
        for (const Cells& cells : rows) {
            Value row = shipped["rows"][1];
            for (size_t i = 1; i <= columns.size(); ++i) {
                auto it = cells.find(columns[int64_t(i)].asText());
                if (it != cells.end()) at(row, int64_t(i)) = it->second;
            }
            // The key repeats the row's number, as the loader demands.
            if (auto id = cells.find("ID"); id != cells.end()) at(row, int64_t(1)) = rowKey(id->second.asInt());
            list.push(std::move(row));
        }
        out.set("rows", std::move(list));
        std::ofstream(path_ / (name + ".json"), std::ios::binary) << out.toJson();
    }

private:
    static Value& at(Value& list, int64_t i) { return list.list()[size_t(i - 1)]; }
    fs::path path_;
};

// The tree ships the tables; a missing or unreadable one fails the test that reads them.
::testing::AssertionResult haveShippedTables() {
    if (!Harness::shippedDesignProblem().empty())
        return ::testing::AssertionFailure() << "the shipped design tables: " << Harness::shippedDesignProblem();
    if (Harness::shippedDesign().combat().HeroInfo.empty()) return ::testing::AssertionFailure() << "the hero table is empty";
    return ::testing::AssertionSuccess();
}

TEST(DesignTables, ReadsTheTypedRowsOfAFixtureTable) {
    ASSERT_TRUE(fs::exists(Harness::shippedDesignFolder() / "HeroInfo.json")) << "the shipped hero table is missing";
    Fixture f;
    f.table("HeroInfo", {{{"ID", Value(7)}, {"HERO_TYPE", Value(1)}, {"GLOD", Value(0)}, {"OCCUPATION_TYPE", Value(1)}},
                         {{"ID", Value(9)}, {"HERO_TYPE", Value(2)}, {"GLOD", Value(1234)}, {"OCCUPATION_TYPE", Value(3)},
                          {"SKILL_ATK", Value("ID_90")}, {"TALENT_IDS", Value(Value::List{Value("ID_0"), Value("ID_93")})}}});
    DesignTables d;
    std::string error;
    ASSERT_TRUE(d.combat().HeroInfo.load(f.path(), &error)) << error;
    EXPECT_EQ(d.leaderHeroes(), std::vector<int64_t>{7});
    EXPECT_EQ(d.partnerHeroes(), std::vector<int64_t>{9});
    EXPECT_EQ(d.heroPrice(9), 1234);
    EXPECT_EQ(d.heroPrice(7), 0);
    EXPECT_EQ(d.heroClass(9), 3);
    EXPECT_EQ(d.heroSkill(9), "ID_90");
    EXPECT_EQ(d.heroTalents(9), std::vector<std::string>{"ID_93"});  // "ID_0" names none
    // A hero without a row keeps the rules' figures.
    EXPECT_EQ(d.heroPrice(8), 5000);
    EXPECT_EQ(d.heroClass(8), 2);
}

TEST(DesignTables, FallsBackToTheKeyPatternsWithoutTables) {
    DesignTables none;
    EXPECT_EQ(none.leaderHeroes(), (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(none.nextSkillKey("ID_2", 1), "ID_201");
    EXPECT_EQ(none.nextSkillKey("ID_201", 2), "ID_202");
    EXPECT_EQ(none.nextSkillKey("ID_204", 5), "");
    EXPECT_EQ(none.nextTalentKey("ID_1"), "ID_1001");
    EXPECT_EQ(none.nextTalentKey("ID_1001"), "ID_1002");
    EXPECT_EQ(none.nextTalentKey("ID_1009"), "");
    EXPECT_EQ(none.talentLevel("ID_1005"), 6);
    // Sign-in keeps the rules' own cycle; nothing is sold without the shop tables.
    ASSERT_TRUE(none.signInReward(7).has_value());
    EXPECT_EQ(none.signInReward(7)->gold, rules::signInGold(7));
    EXPECT_EQ(none.signInReward(7)->diamonds, rules::signInDiamonds(7));
    EXPECT_FALSE(none.signInReward(rules::kSignInDays + 1).has_value());
    EXPECT_TRUE(none.shopGoods(1, 1).empty());
    EXPECT_EQ(none.equipId("ID_1"), 0);
    EXPECT_TRUE(none.unionStock().empty());
    // Smelting gives back what lies below orange, by the colours of the key pattern.
    EXPECT_TRUE(none.smeltingGives(1));
    EXPECT_TRUE(none.smeltingGives(24));   // purple
    EXPECT_FALSE(none.smeltingGives(25));  // orange
    EXPECT_FALSE(none.smeltingGives(0));
}

// With the table, the rows say what smelting may give (DROP), and no orange row may.
TEST(DesignTables, SmeltingGivesNoOrangePieceAndNothingWithoutARow) {
    ASSERT_TRUE(haveShippedTables());
    const DesignTables& d = Harness::shippedDesign();
    int orange = 0, others = 0;
    for (int64_t id = 1; id <= 1000; ++id) {
        const auto* row = d.combat().EquipInfo.find(id);
        if (!row) {
            EXPECT_FALSE(d.smeltingGives(id)) << id;
            continue;
        }
        EXPECT_EQ(d.smeltingGives(id), row->DROP == 1) << id;
        if (row->COLOR == 5) {
            EXPECT_FALSE(d.smeltingGives(id)) << id;
            ++orange;
        } else {
            others += d.smeltingGives(id);
        }
    }
    EXPECT_GT(orange, 0);
    EXPECT_GT(others, 0);
}

// All or nothing: one bad file, or one missing, and the server holds no table at all.
TEST(DesignTables, AFolderWithOneFaultLeavesEveryTableEmpty) {
    ASSERT_TRUE(haveShippedTables());
    for (const char* fault : {"broken ShopInfo", "no SignInInfo"}) {
        SCOPED_TRACE(fault);
        Fixture f;
        for (const auto& file : fs::directory_iterator(Harness::shippedDesignFolder()))
            fs::copy_file(file.path(), f.path() / file.path().filename());
        if (std::string(fault) == "no SignInInfo") fs::remove(f.path() / "SignInInfo.json");
        else std::ofstream(f.path() / "ShopInfo.json") << "{\"columns\": [\"key\"], \"rows\": [[";
        DesignTables d;
        EXPECT_FALSE(d.load(f.path()));
        EXPECT_TRUE(d.combat().HeroInfo.empty());
        EXPECT_TRUE(d.signIn().empty());
        EXPECT_EQ(d.leaderHeroes(), (std::vector<int64_t>{1, 2, 3, 4}));
    }
}

TEST(DesignTables, TheShippedTablesGiveARoleItsRealHeroesAndSkills) {
    ASSERT_TRUE(haveShippedTables());
    const DesignTables& tables = Harness::shippedDesign();
    int64_t clock = 1717243200;
    auto options = Harness::ephemeral(&clock);
    options.designFolder = Harness::shippedDesignFolder();
    Harness h(options);
    int64_t leader = tables.leaderHeroes().front();
    auto es = h.enterNewRole("tables", "pw-tables", "表", leader);
    ASSERT_FALSE(es.empty());
    ASSERT_EQ(es.back().name, "OnEnterComplete");
    Value skills = Harness::value(es, MSG_ID::protoLoginSkillData, 0);
    ASSERT_GE(skills.size(), 1u);
    for (const auto& s : skills.asList()) EXPECT_TRUE(tables.combat().SkillInfo.contains(s[1].asText())) << s[1].asText();
    Value roster = Harness::value(es, MSG_ID::protoLoadGeneral, 0);
    auto partners = tables.partnerHeroes();
    for (const char* group : {"HaveGetGenral", "NoHave"})
        for (const auto& hero : roster[group].asList())
            EXPECT_NE(std::find(partners.begin(), partners.end(), hero["heroid"].asInt()), partners.end());
}

// A new role's three pieces: the main hand and off hand the guide's one-click step puts
// on its leader, of the leader's own class, and one main hand of another class left in
// the bag; without the equipment table, pieces 1 to 3.
TEST(DesignTables, ANewRolesStartingPiecesSuitItsLeader) {
    EXPECT_EQ(DesignTables{}.startingPieces(3), (std::vector<int64_t>{1, 2, 3}));
    ASSERT_TRUE(haveShippedTables());
    const DesignTables& tables = Harness::shippedDesign();
    for (int64_t leader : tables.leaderHeroes()) {
        SCOPED_TRACE("leader " + std::to_string(leader));
        std::vector<int64_t> pieces = tables.startingPieces(leader);
        ASSERT_EQ(pieces.size(), 3u);
        const int64_t rowClass = tables.heroClass(leader);
        EXPECT_EQ(tables.equipSlot(pieces[0]), 1);
        EXPECT_EQ(tables.equipSlot(pieces[1]), 2);
        EXPECT_EQ(tables.equipClass(pieces[0]), rowClass);
        EXPECT_EQ(tables.equipClass(pieces[1]), rowClass);
        EXPECT_NE(tables.equipClass(pieces[2]), rowClass);
        auto role = herogrid::server::newRole(1, "新", leader, "20240601", 1717243200, tables);
        std::vector<int64_t> inBag;
        for (const auto& [key, item] : role.bag)
            if (item.mType == 1) inBag.push_back(item.mItemID);
        EXPECT_EQ(inBag, pieces);
    }
    // The strength leader keeps the pieces it always had.
    EXPECT_EQ(tables.startingPieces(1), (std::vector<int64_t>{1, 2, 3}));
}

// Each sign-in day pays its row's one reward, the one the popup draws.
TEST(DesignTables, ASignInDayPaysItsCalendarRow) {
    ASSERT_TRUE(haveShippedTables());
    const DesignTables& d = Harness::shippedDesign();
    EXPECT_EQ(d.signInDays(), 28);
    struct Day {
        int64_t day, gold, diamonds, propId, count;
    };
    for (const Day& want : {Day{1, 1000, 0, 0, 0}, Day{2, 0, 100, 0, 0}, Day{3, 0, 0, 10, 5}, Day{9, 0, 0, 11, 3},
                            Day{16, 200000, 0, 0, 0}}) {
        SCOPED_TRACE(want.day);
        auto r = d.signInReward(want.day);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->gold, want.gold);
        EXPECT_EQ(r->diamonds, want.diamonds);
        EXPECT_EQ(r->propId, want.propId);
        EXPECT_EQ(r->count, want.count);
    }
    EXPECT_FALSE(d.signInReward(0).has_value());
    EXPECT_FALSE(d.signInReward(29).has_value());
}

TEST(DesignTables, ASignInDayBeyondTheCalendarOrWithAnUnknownPropPaysNothing) {
    ASSERT_TRUE(haveShippedTables());
    Fixture f;
    // Days 1 and 2, then a gap: day 4 is not part of the cycle the popup counts up.
    f.table("SignInInfo", {{{"ID", Value(1)}, {"GOLD", Value(5)}, {"DIAMOND", Value()}, {"PROP", Value()}, {"NUM", Value()}},
                           {{"ID", Value(2)}, {"GOLD", Value()}, {"PROP", Value("ID_999")}, {"NUM", Value(2)}},
                           {{"ID", Value(4)}, {"GOLD", Value(7)}}});
    f.table("PropInfo", {{{"ID", Value(1)}}});
    DesignTables d;
    std::string error;
    ASSERT_TRUE(d.signIn().load(f.path(), &error)) << error;
    ASSERT_TRUE(d.combat().PropInfo.load(f.path(), &error)) << error;
    EXPECT_EQ(d.signInDays(), 2);
    ASSERT_TRUE(d.signInReward(1).has_value());
    EXPECT_EQ(d.signInReward(1)->gold, 5);
    EXPECT_FALSE(d.signInReward(2).has_value());  // "ID_999" has no prop row
    EXPECT_FALSE(d.signInReward(4).has_value());
}

TEST(DesignTables, ShopGoodsAreTheShopsOwnEntriesForTheLeadersLevel) {
    ASSERT_TRUE(haveShippedTables());
    const DesignTables& d = Harness::shippedDesign();
    struct Case {
        int64_t type, level;
        size_t count;
    };
    for (const Case& c : {Case{1, 1, 13}, Case{1, 12, 13}, Case{1, 13, 12}, Case{2, 1, 8}, Case{2, 60, 8}, Case{3, 30, 8},
                          Case{1, 61, 0}}) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.level));
        auto goods = d.shopGoods(c.type, c.level);
        EXPECT_EQ(goods.size(), c.count);
        for (const ShopInfoRow* r : goods) {
            EXPECT_EQ(r->TYPE, c.type);
            EXPECT_LE(r->LEVEL_MIN, c.level);
            EXPECT_GE(r->LEVEL_MAX, c.level);
            EXPECT_GT(c.type == 2 ? d.propId(r->ITEM_ID) : d.equipId(r->EQUIP_ID), 0);
        }
    }
}

TEST(DesignTables, AShopEntryWhoseGoodsHaveNoRowIsNeverOffered) {
    ASSERT_TRUE(haveShippedTables());
    Fixture f;
    f.table("ShopInfo", {{{"ID", Value(1)}, {"TYPE", Value(1)}, {"EQUIP_ID", Value("ID_1")}},
                         {{"ID", Value(2)}, {"TYPE", Value(1)}, {"EQUIP_ID", Value("ID_77777")}},
                         {{"ID", Value(3)}, {"TYPE", Value(2)}, {"EQUIP_ID", Value("ID_1")}, {"ITEM_ID", Value("ID_0")}}});
    f.table("EquipInfo", {{{"ID", Value(1)}}});
    DesignTables d;
    std::string error;
    ASSERT_TRUE(d.combat().ShopInfo.load(f.path(), &error)) << error;
    ASSERT_TRUE(d.combat().EquipInfo.load(f.path(), &error)) << error;
    auto goods = d.shopGoods(1, 1);
    ASSERT_EQ(goods.size(), 1u);
    EXPECT_EQ(goods[0]->ID, 1);
    EXPECT_TRUE(d.shopGoods(2, 1).empty());  // a diamond-shop entry without a prop
}

TEST(DesignTables, TheGuildStockOffersEveryEntryWithGoods) {
    ASSERT_TRUE(haveShippedTables());
    const auto stock = Harness::shippedDesign().unionStock();
    EXPECT_EQ(stock.size(), 18u);
    EXPECT_EQ(stock.at("ID_1"), (UnionStock{"ID_1", 5}));
    EXPECT_EQ(stock.at("ID_12"), (UnionStock{"ID_181", 1}));
    EXPECT_EQ(stock.at("ID_18").itemid, "ID_10001");
}

}  // namespace
