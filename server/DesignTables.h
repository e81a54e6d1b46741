// The few design-table figures the stand-in server's rules need (hero prices and
// classes, skill and talent level chains, equipment slots), read from the client's own
// data files under res/data when they are there, with fallbacks that follow the tables'
// documented key patterns when they are not. Read once at start; never changes.
#pragma once

#include "server/Doc.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace herogrid::server {

class DesignTables {
public:
    // Reads every "<Table>.json" the rules use from `dataFolder`; a missing or broken
    // file leaves that table empty (one log line). A table is {"columns": [...], "rows":
    // [[...], ...]} with a "key" column, a list of rows each naming its own "key", or an
    // object from row key to row.
    void load(const std::filesystem::path& dataFolder);
    // Tests put rows in directly (either form).
    void setTable(const std::string& name, const Value& rows);

    const Value* row(const std::string& table, const std::string& key) const;

    // The heroes a new player may lead, and the partners a role can recruit, in id order
    // (HeroInfo HERO_TYPE 1 and 2; the rules' own lists without the table).
    std::vector<int64_t> leaderHeroes() const;
    std::vector<int64_t> partnerHeroes() const;
    // A leader's skills at level 1: its SKILL_ATK and the skills numbered after it.
    std::vector<std::string> leaderSkills(int64_t heroId) const;
    int64_t heroPrice(int64_t heroId) const;
    int64_t heroClass(int64_t heroId) const;  // RowClass 1 to 3
    std::string heroSkill(int64_t heroId) const;
    std::vector<std::string> heroTalents(int64_t heroId) const;
    // The next level's key of a skill at `level`, or empty at the top.
    std::string nextSkillKey(const std::string& key, int64_t level) const;
    // The next level's key of a talent, or empty at the top.
    std::string nextTalentKey(const std::string& key) const;
    int64_t talentLevel(const std::string& key) const;
    // Gems: the level of a gem id, and the id of the gem one level up or down of the
    // same kind (0 when there is none). Without the table: fifteen levels a kind.
    int64_t gemLevel(int64_t gemId) const;
    int64_t gemStep(int64_t gemId, int64_t step) const;
    int64_t equipSlot(int64_t equipId) const;   // EquipSlot 1 to 6
    int64_t equipClass(int64_t equipId) const;  // O_TYPE: RowClass or 4
    int64_t equipColor(int64_t equipId) const;  // Rarity 1 to 5

private:
    std::map<std::string, Value> tables_;
};

}  // namespace herogrid::server
