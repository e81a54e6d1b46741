// The shared table loader: what it accepts, what it rejects and how it says so, and the
// three ways readers reach rows (by key, by counting up, by scanning).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commonData/ImageInfo.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "commonData/combatInfo/SignInInfo.h"
#include "game/commonData/combatInfo/ShippedTables.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A scratch data folder of its own per test, removed afterwards.
class ScratchDir {
public:
    // The folder name joins suite and test name of the running test, so an object can only be
    // built inside a test body; elsewhere gtest has no current test info to read. Two objects
    // alive at once in one test would ask for the same name.
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = herogrid::test::freshTempDir(std::string(info->test_suite_name()) + "_" + info->name());
    }
    // Passing an error_code picks the overload of remove_all that reports failure instead of
    // throwing; an exception leaving a destructor would end the whole test run.
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    // Binary mode keeps the text byte for byte on platforms that translate line ends. An existing
    // file of the same name is replaced, which the reload tests rely on, and the stream closes on
    // return, so a load that follows reads the complete text.
    void write(const std::string& file, const std::string& text) const {
        std::ofstream out(path_ / file, std::ios::binary);
        out << text;
    }

private:
    fs::path path_;
};

// One bad file and the message it must cause. The table name is used twice: to name the file that
// is written and to pick the loader in loadTable.
struct RejectCase {
    const char* what;
    const char* table;  // file name without ".json"
    std::string text;
    // Each piece is searched for on its own, so neither their order nor the wording between them
    // is fixed.
    std::vector<std::string> expected;  // pieces the message must hold
};

// A table file with the given column names and rows of cells.
std::string table(const std::string& columns, const std::vector<std::string>& rows) {
    // Both arguments are pasted in as JSON source, without quoting or checks, so a case can pass a
    // row that is too short or is an object. Columns "key", "LEVEL" and one row ["LEVEL_1", 1]
    // give {"columns": ["key", "LEVEL"], "rows": [["LEVEL_1", 1]]}.
    std::string text = "{\"columns\": [" + columns + "], \"rows\": [";
    for (size_t i = 0; i < rows.size(); ++i) text += (i ? ", " : "") + rows[i];
    return text + "]}";
}

// Builds a new, empty table for each call, so no rows of an earlier case can influence the result.
// The error text is the only thing that outlives the call.
bool loadTable(const std::string& table, const fs::path& dir, std::string* error) {
    if (table == "SkillUpInfo") return SkillUpInfoTable().load(dir, error);
    if (table == "DayTaskRewardInfo") return DayTaskRewardInfoTable().load(dir, error);
    if (table == "PvpAwardInfo") return PvpAwardInfoTable().load(dir, error);
    if (table == "SignInInfo") return SignInInfo().load(dir, error);
    if (table == "AvaterInfo") return AvaterInfoTable().load(dir, error);
    if (table == "ImageInfo") return ImageInfoTable().load(dir, error);
    // The regions go through a free function into a list, because their file is a plain list of
    // records and not the columns-and-rows form of the others.
    if (table == "BigMapInfo") {
        BigMapInfoList list;
        return loadBigMapInfo(dir, list, error);
    }
    // Returning false alone would look like the rejection the caller expects, so an unknown name
    // is also recorded as a test failure.
    ADD_FAILURE() << "no loader for " << table;
    return false;
}

}  // namespace

TEST(DesignTableLoader, RejectsMalformedFilesNamingFileRowAndColumn) {
    // Shared header lists. A case that passes one of these unchanged has its fault in the rows.
    const std::string level = R"("key", "LEVEL", "EXP")";
    const std::string award = R"("key", "ID", "A_TYPE", "MIN_RANK", "MAX_RANK", "FAME", "DIAMOND", "GOLD")";
    // A well-formed region that two cases below damage by position: the id digit must stay at
    // index 7 of the text, and the first "[]" must stay the prop list of award_10. Reordering or
    // respacing these fields would make the cases damage something else.
    const std::string region = R"({"id": 1, "name": "a", "x": 1, "y": 2, "award_10": {"gold": 0, "exp": 0, "diamond": 0, "prop": []},
        "award_20": {"gold": 0, "exp": 0, "diamond": 0, "prop": []}, "award_30": {"gold": 0, "exp": 0, "diamond": 0, "prop": []}})";
    // Messages name a row by its key, or as "row 1 of the list" when no key can be read; rows and
    // steps count from 1, so the first step is steps[1]. In the two damaged regions, one becomes
    // id 2 in first position and the other gets the pair ["ID_1"] without a count. The award text
    // with os.exit(1) needs the raw-string delimiter j, since its own )" would otherwise end the
    // literal.
    const std::vector<RejectCase> cases = {
        {"broken JSON", "SkillUpInfo", R"({"columns": ["key"], "rows": [)", {"SkillUpInfo.json", "not valid JSON"}},
        {"rows without columns", "SkillUpInfo", R"([["LEVEL_1", 1, 0]])", {"SkillUpInfo.json", "\"columns\""}},
        {"first column not the key", "SkillUpInfo", table(R"("LEVEL", "key", "EXP")", {R"([1, "LEVEL_1", 0])"}),
         {"SkillUpInfo.json", "first column", "key"}},
        {"column written twice", "SkillUpInfo", table(R"("key", "LEVEL", "EXP", "LEVEL")", {R"(["LEVEL_1", 1, 0, 1])"}),
         {"SkillUpInfo.json", "column LEVEL", "twice"}},
        {"row without key", "SkillUpInfo", table(level, {R"([null, 1, 0])"}), {"SkillUpInfo.json", "row 1 of the list", "key"}},
        {"row of the wrong width", "SkillUpInfo", table(level, {R"(["LEVEL_1", 1])"}),
         {"SkillUpInfo.json", "row LEVEL_1", "2 cells for 3 columns"}},
        {"row that is no list", "SkillUpInfo", table(level, {R"({"key": "LEVEL_1"})"}), {"SkillUpInfo.json", "row 1 of the list"}},
        {"missing column", "SkillUpInfo", table(R"("key", "LEVEL")", {R"(["LEVEL_1", 1])"}),
         {"SkillUpInfo.json", "row LEVEL_1", "column EXP", "missing column"}},
        {"empty cell", "SkillUpInfo", table(level, {R"(["LEVEL_1", 1, null])"}), {"row LEVEL_1", "column EXP", "no value"}},
        {"text for a number", "SkillUpInfo", table(level, {R"(["LEVEL_1", 1, "many"])"}),
         {"SkillUpInfo.json", "row LEVEL_1", "column EXP", "expected a whole number", "text"}},
        {"fraction for a whole number", "SkillUpInfo", table(level, {R"(["LEVEL_1", 1, 1.5])"}),
         {"row LEVEL_1", "column EXP", "expected a whole number"}},
        {"misspelt column", "SkillUpInfo", table(R"("key", "LEVEL", "EXP", "EPX")", {R"(["LEVEL_1", 1, 0, 3])"}),
         {"SkillUpInfo.json", "row LEVEL_1", "column EPX", "unknown column"}},
        {"key not repeating the level", "SkillUpInfo", table(level, {R"(["LEVEL_2", 1, 0])"}), {"row LEVEL_2", "column LEVEL"}},
        {"key written twice", "SkillUpInfo",
         table(level, {R"(["LEVEL_1", 1, 0])", R"(["LEVEL_2", 2, 5])", R"(["LEVEL_1", 1, 9])"}),
         {"SkillUpInfo.json", "row LEVEL_1", "twice"}},
        {"key in another letter case", "ImageInfo", table(R"("key", "ID", "NAME", "DESCRIBE")", {R"(["Id_1", 1, "a.png", ""])"}),
         {"ImageInfo.json", "row Id_1", "column ID"}},
        {"list element of the wrong type", "DayTaskRewardInfo",
         table(R"("key", "ID", "LIVENESS", "ITEM_ID", "GLOD", "DIAMOND")", {R"(["ID_1", 1, 20, ["ID_1", 2], 0, 0])"}),
         {"DayTaskRewardInfo.json", "row ID_1", "column ITEM_ID", "list of texts"}},
        {"award text that is code", "PvpAwardInfo", table(award, {R"j(["ID_0", 0, 3, 0, 9, "os.exit(1)", "0", "0"])j"}),
         {"PvpAwardInfo.json", "row ID_0", "column FAME", "not a rank formula"}},
        {"award range backwards", "PvpAwardInfo", table(award, {R"(["ID_1", 1, 1, 9, 1, "1", "0", "0"])"}),
         {"row ID_1", "column MAX_RANK"}},
        {"sign-in day with two rewards", "SignInInfo",
         table(R"("key", "ID", "VIP", "GOLD", "DIAMOND")", {R"(["ID_1", 1, 0, 5, 5])"}),
         {"SignInInfo.json", "row ID_1", "exactly one reward"}},
        {"sign-in day without a reward", "SignInInfo",
         table(R"("key", "ID", "VIP", "GOLD", "DIAMOND")", {R"(["ID_1", 1, 0, null, null])"}),
         {"SignInInfo.json", "row ID_1", "exactly one reward"}},
        {"step field of another kind", "AvaterInfo",
         table(R"("key", "steps")", {R"(["ID_x", [{"_type": 2, "time": 0.1, "dx": 3}]])"}),
         {"AvaterInfo.json", "row ID_x", "steps[1].dx"}},
        {"step kind out of range", "AvaterInfo", table(R"("key", "steps")", {R"(["ID_x", [{"_type": 9, "time": 0.1}]])"}),
         {"row ID_x", "steps[1]._type"}},
        {"region out of position", "BigMapInfo", "[" + std::string(region).replace(7, 1, "2") + "]",
         {"BigMapInfo.json", "row 1", "column id"}},
        {"chest with a bad prop pair", "BigMapInfo",
         "[" + std::string(region).replace(region.find("[]"), 2, R"([["ID_1"]])") + "]",
         {"BigMapInfo.json", "row 1", "award_10.prop"}},
        {"regions as an object", "BigMapInfo", R"({"1": {}})", {"BigMapInfo.json", "expected a list of records"}},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that the folder of one case is removed before the next case
        // asks for the same name; a file left behind could otherwise be read by a later case.
        ScratchDir dir;
        dir.write(std::string(c.table) + ".json", c.text);
        std::string error;
        EXPECT_FALSE(loadTable(c.table, dir.path(), &error)) << c.what;
        for (const auto& piece : c.expected) EXPECT_NE(error.find(piece), std::string::npos) << c.what << ": " << error;
    }
}

TEST(DesignTableLoader, MissingFileIsAnErrorNamingIt) {
    // Nothing is written here, so the file's absence is the only possible cause of the failure.
    ScratchDir dir;
    std::string error;
    EXPECT_FALSE(SkillUpInfoTable().load(dir.path(), &error));
    EXPECT_NE(error.find("SkillUpInfo.json"), std::string::npos) << error;
}

TEST(DesignTableLoader, FailedLoadKeepsTheRowsItHad) {
    ScratchDir dir;
    dir.write("SkillUpInfo.json", table(R"("key", "LEVEL", "EXP")", {R"(["LEVEL_1", 1, 0])"}));
    SkillUpInfoTable levels;
    std::string error;
    ASSERT_TRUE(levels.load(dir.path(), &error)) << error;
    // Replaces the good file with one that lacks the EXP column, then loads into the same object,
    // so the failure meets a table that already holds a row.
    dir.write("SkillUpInfo.json", table(R"("key", "LEVEL")", {R"(["LEVEL_1", 1])"}));
    EXPECT_FALSE(levels.load(dir.path(), &error));
    // The old row must still be found and be the only one, which rules out both a table cleared
    // before parsing and one filled halfway.
    ASSERT_NE(levels.find("LEVEL_1"), nullptr);
    EXPECT_EQ(levels.size(), 1u);
}

TEST(DesignTableLoader, CatalogueLoadIsAllOrNothing) {
    const auto& shipped = ShippedTables::get();
    ASSERT_EQ(shipped.error, "");
    ScratchDir dir;
    // Working on a copy of the whole data folder leaves every other file valid, so the one
    // replaced below is the only reason to fail.
    for (const auto& entry : fs::directory_iterator(ShippedTables::dataDir()))
        fs::copy_file(entry.path(), dir.path() / entry.path().filename());
    // Must come after the copying: copy_file without an overwrite option throws when the target
    // already exists. The new text keeps the key valid but leaves out columns such as EXIST and
    // DATA.
    dir.write("BuffInfo.json", table(R"("key", "ID", "BUF")", {R"(["ID_1", 1, 1])"}));

    // A copy that already holds all rows; loading into it leaves the shared tables as the other
    // tests need them.
    CombatInfo catalogue = shipped.combat;
    std::string error;
    EXPECT_FALSE(catalogue.load(dir.path(), &error));
    EXPECT_NE(error.find("BuffInfo.json"), std::string::npos) << error;
    EXPECT_NE(error.find("row ID_1"), std::string::npos) << error;
    // Checked for the table whose file is bad and for one whose file is good, since a failure in
    // one table must not leave another emptied.
    EXPECT_EQ(catalogue.BuffInfo.size(), shipped.combat.BuffInfo.size());
    EXPECT_EQ(catalogue.HeroInfo.size(), shipped.combat.HeroInfo.size());
}

TEST(DesignTableLoader, LooksUpByExactKeyCountsUpAndScans) {
    ScratchDir dir;
    // The rows are out of order and have no ID_4, so the same five rows serve to test sorting,
    // counting up to a gap and scanning past it.
    dir.write("ImageInfo.json", table(R"("key", "ID", "NAME", "DESCRIBE")",
                                      {R"(["ID_10", 10, "ten.png", ""])", R"(["ID_2", 2, "two.png", ""])",
                                       R"(["ID_1", 1, "one.png", ""])", R"(["ID_3", 3, "three.png", ""])",
                                       R"(["ID_5", 5, "five.png", "a note"])"}));
    ImageInfoTable images;
    std::string error;
    ASSERT_TRUE(images.load(dir.path(), &error)) << error;
    // The const reference shows that all readers work on an unchangeable table. From here on the
    // name also hides the helper function table() used above.
    const ImageInfoTable& table = images;

    std::vector<std::string> order;
    // Iteration follows the number in the key, not the file order or plain text order, which would
    // put ID_10 directly after ID_1.
    for (const auto& e : table) order.push_back(e.key);
    EXPECT_EQ(order, (std::vector<std::string>{"ID_1", "ID_2", "ID_3", "ID_5", "ID_10"}));

    struct Lookup {
        const char* key;
        const char* file;  // nullptr: no row
    };
    // The misses are near hits: other letter case, a leading zero, a trailing space, a missing
    // number, an absent row and the empty key. None may be normalised into a match.
    for (const Lookup& l : {Lookup{"ID_10", "ten.png"}, Lookup{"ID_1", "one.png"}, Lookup{"Id_1", nullptr},
                            Lookup{"id_1", nullptr}, Lookup{"ID_01", nullptr}, Lookup{"ID_4", nullptr},
                            Lookup{"ID_", nullptr}, Lookup{"", nullptr}, Lookup{"ID_1 ", nullptr}}) {
        const std::string* file = table.fileName(l.key);
        // The two outcomes are checked apart because a std::string must not be compared with a
        // null pointer.
        if (l.file) {
            ASSERT_NE(file, nullptr) << l.key;
            EXPECT_EQ(*file, l.file);
        } else {
            EXPECT_EQ(file, nullptr) << l.key;
        }
    }
    // The number overload finds the row whose key is "ID_" followed by the number, here ID_5.
    EXPECT_EQ(table.find(int64_t(5))->NAME, "five.png");

    auto counted = table.countUp();
    ASSERT_EQ(counted.size(), 3u);  // stops at the missing "ID_4"
    EXPECT_EQ(counted[2]->NAME, "three.png");
    // The argument is an upper limit on the rows returned: two of the three reachable ones.
    EXPECT_EQ(table.countUp(2).size(), 2u);

    // A scan visits every row, so it gets past the gap that stops countUp, and returns its matches
    // in key order: 5 before 10.
    auto scanned = table.scan([](const ImageInfoRow& r) { return r.ID % 5 == 0; });
    ASSERT_EQ(scanned.size(), 2u);
    EXPECT_EQ(scanned[0]->ID, 5);
    EXPECT_EQ(scanned[1]->ID, 10);
}

// The text before the trailing digits is compared first, then the digits by value, so ID_1001
// comes before ID_10001. ID_01 and ID_1 have the same value and still need a fixed order; ID_back
// has no number and follows the numbered ID keys.
TEST(DesignTableLoader, KeyOrderComparesTrailingNumbersAsNumbers) {
    std::vector<std::string> keys = {"LEVEL_2", "ID_back", "ID_10", "ID_0", "ID_9", "ID_10001", "ID_1001", "ID_01", "ID_1"};
    std::sort(keys.begin(), keys.end(), RowKeyLess{});
    EXPECT_EQ(keys, (std::vector<std::string>{"ID_0", "ID_01", "ID_1", "ID_9", "ID_10", "ID_1001", "ID_10001", "ID_back",
                                              "LEVEL_2"}));
    // A key must not be less than itself; std::sort requires such a strict order.
    EXPECT_FALSE(RowKeyLess{}("ID_7", "ID_7"));
}
