// The server's reading of the client's design tables, and its fallbacks without them.

#include "Harness.h"

#include "arenaprotocol.h"
#include "server/DesignTables.h"

namespace {

using engine::Value;
using herogrid::server::DesignTables;
using herogrid::test::Harness;

Value row(const char* key, std::initializer_list<std::pair<const char*, Value>> fields) {
    Value r;
    r.set("key", Value(key));
    for (const auto& [f, v] : fields) r.set(f, v);
    return r;
}

TEST(DesignTables, ReadsEveryTableFormAlike) {
    Value list = Value(Value::List{row("ID_7", {{"ID", Value(7)}, {"HERO_TYPE", Value(1)}, {"GLOD", Value(0)}}),
                                   row("ID_9", {{"ID", Value(9)}, {"HERO_TYPE", Value(2)}, {"GLOD", Value(1234)},
                                                {"OCCUPATION_TYPE", Value(3)}})});
    DesignTables fromList;
    fromList.setTable("HeroInfo", list);
    Value map;
    map.set("ID_7", list[1]);
    map.set("ID_9", list[2]);
    DesignTables fromMap;
    fromMap.setTable("HeroInfo", map);
    Value columnar;
    columnar.set("columns", Value(Value::List{Value("key"), Value("ID"), Value("HERO_TYPE"), Value("GLOD"),
                                              Value("OCCUPATION_TYPE")}));
    columnar.set("rows", Value(Value::List{Value(Value::List{Value("ID_7"), Value(7), Value(1), Value(0), Value(1)}),
                                           Value(Value::List{Value("ID_9"), Value(9), Value(2), Value(1234), Value(3)})}));
    DesignTables fromColumns;
    fromColumns.setTable("HeroInfo", columnar);
    for (const DesignTables* d : {&fromList, &fromMap, &fromColumns}) {
        EXPECT_EQ(d->leaderHeroes(), std::vector<int64_t>{7});
        EXPECT_EQ(d->partnerHeroes(), std::vector<int64_t>{9});
        EXPECT_EQ(d->heroPrice(9), 1234);
        EXPECT_EQ(d->heroClass(9), 3);
    }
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
}

TEST(DesignTables, TheShippedTablesGiveARoleItsRealHeroesAndSkills) {
    std::filesystem::path folder = std::filesystem::path(HEROGRID_SOURCE_DIR) / "res" / "data";
    if (!std::filesystem::exists(folder / "HeroInfo.json") || !std::filesystem::exists(folder / "SkillInfo.json"))
        GTEST_SKIP() << "no design tables in this tree";
    DesignTables tables;
    tables.load(folder);
    int64_t clock = 1717243200;
    auto options = Harness::ephemeral(&clock);
    options.designFolder = folder;
    Harness h(options);
    int64_t leader = tables.leaderHeroes().front();
    auto es = h.enterNewRole("tables", "pw-tables", "表", leader);
    ASSERT_FALSE(es.empty());
    ASSERT_EQ(es.back().name, "OnEnterComplete");
    Value skills = Harness::value(es, MSG_ID::protoLoginSkillData, 0);
    ASSERT_GE(skills.size(), 1u);
    for (const auto& s : skills.asList()) EXPECT_NE(tables.row("SkillInfo", s[1].asText()), nullptr) << s[1].asText();
    Value roster = Harness::value(es, MSG_ID::protoLoadGeneral, 0);
    auto partners = tables.partnerHeroes();
    for (const char* group : {"HaveGetGenral", "NoHave"})
        for (const auto& hero : roster[group].asList())
            EXPECT_NE(std::find(partners.begin(), partners.end(), hero["heroid"].asInt()), partners.end());
}

}  // namespace
