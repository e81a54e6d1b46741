/*
 * Loads the region list from its JSON file. readListFile walks the records and hands each to the
 * lambda below, which reads the plain columns, lets readAward unpack the three nested awards, and
 * checks the id. Rows gather in a local list that replaces the caller's only after the whole file
 * has passed.
 */
#include "commonData/combatInfo/BigMapInfo.h"

#include "commonData/combatInfo/DesignTable.h"
#include "engine/Value.h"

namespace {

// Unpacks one award column into its parts. False means the reader already holds an error, so the
// caller may ignore the result and test r.ok() once at the end.
bool readAward(RowReader& r, std::string_view column, BigMapAward& award) {
    const engine::Value* v = r.nested(column);
    if (!v) return false;
    const std::string where(column);
    if (!v->isMap()) {
        r.fail(column, "expected an award record");
        return false;
    }
    // finish() sees only the record's own columns, so unknown names inside an award are refused
    // here.
    for (const auto& [k, e] : v->asMap()) {
        const auto* name = std::get_if<std::string>(&k);
        if (!name || (*name != "gold" && *name != "exp" && *name != "diamond" && *name != "prop")) {
            r.fail(where + "." + (name ? *name : std::string("?")), "unknown field");
            return false;
        }
    }
    const engine::Value* gold = v->find("gold");
    const engine::Value* exp = v->find("exp");
    const engine::Value* diamond = v->find("diamond");
    const engine::Value* prop = v->find("prop");
    if (!gold || !exp || !diamond || !prop) {
        r.fail(column, "an award holds gold, exp, diamond and prop");
        return false;
    }
    if (!r.wholeNumber(*gold, where + ".gold", award.gold) || !r.wholeNumber(*exp, where + ".exp", award.exp) ||
        !r.wholeNumber(*diamond, where + ".diamond", award.diamond))
        return false;
    if (!prop->isList()) {
        r.fail(where + ".prop", "expected a list of [key, count] pairs");
        return false;
    }
    for (const auto& pair : prop->asList()) {
        std::pair<std::string, int> entry;
        // The Value index counts from 1: ["ID_5", 2] gives key pair[1] = "ID_5" and count pair[2]
        // = 2. The size test comes first so neither index can miss.
        if (!pair.isList() || pair.size() != 2 || !r.text(pair[1], where + ".prop", entry.first) ||
            !r.wholeNumber(pair[2], where + ".prop", entry.second)) {
            // A pair of the wrong shape has set no error yet; a bad key or count has, with a more
            // exact message.
            if (r.ok()) r.fail(where + ".prop", "expected a list of [key, count] pairs");
            return false;
        }
        award.prop.push_back(std::move(entry));
    }
    return true;
}

}  // namespace

bool loadBigMapInfo(const std::filesystem::path& dataDir, BigMapInfoList& out, std::string* error) {
    BigMapInfoList rows;
    bool ok = readListFile(dataDir, BigMapInfoRow::TABLE,
                           [&rows](size_t position, const engine::Value& item, const std::string& file,
                                   std::string* why) {
        RowReader r(file, std::to_string(position), item);
        BigMapInfoRow row;
        // Set before the column reads, so this message is the one kept rather than a complaint
        // about a missing column.
        if (!item.isMap()) r.fail("", "expected a record");
        r.column("id", row.id);
        r.column("name", row.name);
        r.column("x", row.x);
        r.column("y", row.y);
        readAward(r, "award_10", row.award_10);
        readAward(r, "award_20", row.award_20);
        readAward(r, "award_30", row.award_30);
        // finish() must follow all the reads, or columns still to be read would count as unknown.
        // The third record must then hold id 3, since regions are found by position.
        if (r.finish() && row.id != int(position)) r.fail("id", "the id must repeat the position in the list");
        if (!r.ok()) {
            if (why) *why = r.error();
            return false;
        }
        rows.push_back(std::move(row));
        return true;
    }, error);
    if (!ok) return false;
    out = std::move(rows);
    return true;
}
