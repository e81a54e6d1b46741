#include "server/DesignTables.h"

#include "engine/Log.h"
#include "server/Rules.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace herogrid::server {
namespace {

std::string rowKey(int64_t id) { return "ID_" + std::to_string(id); }

// The number after "ID_", if the key has that form.
std::optional<int64_t> keyNumber(const std::string& key) {
    if (key.rfind("ID_", 0) != 0) return std::nullopt;
    return Value(key.substr(3)).toInt();
}

}  // namespace

void DesignTables::load(const std::filesystem::path& dataFolder) {
    for (const char* name : {"HeroInfo", "SkillInfo", "TalentInfo", "EquipInfo", "GemInfo"}) {
        auto file = dataFolder / (std::string(name) + ".json");
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = Value::fromJson(text.str());
        if (!parsed || (!parsed->isMap() && !parsed->isList())) {
            engine::log("server: design table ", file.string(), " is unreadable; rules use their defaults");
            continue;
        }
        setTable(name, *parsed);
    }
}

void DesignTables::setTable(const std::string& name, const Value& table) {
    Value byKey = Value(Value::Map{});
    const Value& columns = table["columns"];
    if (columns.isList() && table["rows"].isList()) {
        // Columnar: a list of column names and rows of values in that order.
        for (const auto& values : table["rows"].asList()) {
            Value row;
            for (size_t i = 1; i <= columns.size() && i <= values.size(); ++i)
                if (columns[int64_t(i)].isText()) at(row, columns[int64_t(i)].asText()) = values[int64_t(i)];
            if (row["key"].isText()) at(byKey, row["key"].asText()) = std::move(row);
        }
    } else if (table.isList()) {
        for (const auto& row : table.asList())
            if (row["key"].isText()) at(byKey, row["key"].asText()) = row;
    } else {
        byKey = table;
    }
    tables_[name] = std::move(byKey);
}

namespace {

std::vector<int64_t> heroesOfType(const Value* table, int64_t type) {
    std::vector<int64_t> ids;
    if (!table) return ids;
    for (const auto& [key, row] : table->asMap())
        if (num(row, "HERO_TYPE") == type && num(row, "ID") > 0) ids.push_back(num(row, "ID"));
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

std::vector<int64_t> DesignTables::leaderHeroes() const {
    auto t = tables_.find("HeroInfo");
    auto ids = heroesOfType(t == tables_.end() ? nullptr : &t->second, 1);
    if (ids.empty()) ids.assign(rules::kLeaderHeroIds.begin(), rules::kLeaderHeroIds.end());
    return ids;
}

std::vector<int64_t> DesignTables::partnerHeroes() const {
    auto t = tables_.find("HeroInfo");
    auto ids = heroesOfType(t == tables_.end() ? nullptr : &t->second, 2);
    if (ids.empty()) ids.assign(rules::kPartnerHeroIds.begin(), rules::kPartnerHeroIds.end());
    return ids;
}

std::vector<std::string> DesignTables::leaderSkills(int64_t heroId) const {
    std::vector<std::string> keys;
    auto first = keyNumber(heroSkill(heroId));
    if (first && tables_.count("SkillInfo")) {
        for (int64_t n = *first; n < *first + 4; ++n) {
            const Value* r = row("SkillInfo", rowKey(n));
            if (r && num(*r, "LEVEL", 1) == 1) keys.push_back(rowKey(n));
        }
    }
    if (keys.empty()) {
        keys.push_back(heroSkill(heroId));
        for (int64_t i = 1; i <= 2; ++i) keys.push_back(rowKey(heroId * 10 + i));
    }
    return keys;
}

const Value* DesignTables::row(const std::string& table, const std::string& key) const {
    auto t = tables_.find(table);
    if (t == tables_.end()) return nullptr;
    const Value* r = t->second.find(key);
    return r && r->isMap() ? r : nullptr;
}

int64_t DesignTables::heroPrice(int64_t heroId) const {
    if (const Value* r = row("HeroInfo", rowKey(heroId))) return num(*r, "GLOD", 5000);
    return 5000;
}

int64_t DesignTables::heroClass(int64_t heroId) const {
    if (const Value* r = row("HeroInfo", rowKey(heroId))) {
        int64_t c = num(*r, "OCCUPATION_TYPE", 1);
        if (c >= 1 && c <= 3) return c;
    }
    return (heroId - 1) % 3 + 1;
}

std::string DesignTables::heroSkill(int64_t heroId) const {
    if (const Value* r = row("HeroInfo", rowKey(heroId)))
        if ((*r)["SKILL_ATK"].isText()) return (*r)["SKILL_ATK"].asText();
    return rowKey(heroId);
}

std::vector<std::string> DesignTables::heroTalents(int64_t heroId) const {
    std::vector<std::string> keys;
    if (const Value* r = row("HeroInfo", rowKey(heroId))) {
        for (const auto& k : (*r)["TALENT_IDS"].asList())
            if (k.isText() && k.asText() != "ID_0") keys.push_back(k.asText());
        if (!keys.empty()) return keys;
    }
    for (int64_t i = 1; i <= 3; ++i) keys.push_back(rowKey(heroId * 10 + i));
    return keys;
}

std::string DesignTables::nextSkillKey(const std::string& key, int64_t level) const {
    if (level >= 5) return {};
    if (const Value* r = row("SkillInfo", key)) {
        const std::string& next = (*r)["NEXT_ID"].asText();
        return next == "ID_0" ? std::string() : next;
    }
    // "ID_n" is level 1; "ID_n01" to "ID_n04" are levels 2 to 5.
    if (level <= 1) return key + "01";
    if (key.size() < 2) return {};
    return key.substr(0, key.size() - 2) + "0" + std::to_string(level);
}

std::string DesignTables::nextTalentKey(const std::string& key) const {
    if (const Value* r = row("TalentInfo", key)) {
        const std::string& next = (*r)["NEXT_ID"].asText();
        return next == "ID_0" || num(*r, "LEVEL", 1) >= 10 ? std::string() : next;
    }
    int64_t level = talentLevel(key);
    if (level >= 10) return {};
    if (level == 1) return key + "001";
    return key.substr(0, key.size() - 3) + "00" + std::to_string(level);
}

int64_t DesignTables::talentLevel(const std::string& key) const {
    if (const Value* r = row("TalentInfo", key)) return num(*r, "LEVEL", 1);
    // "ID_n001" to "ID_n009" are levels 2 to 10 of talent n; talent numbers stay below 1000.
    auto n = keyNumber(key);
    if (!n || *n < 1000) return 1;
    return *n % 1000 + 1;
}

int64_t DesignTables::gemLevel(int64_t gemId) const {
    if (const Value* r = row("GemInfo", rowKey(gemId))) return num(*r, "LEVEL", 1);
    return gemId >= 1 && gemId <= 45 ? (gemId - 1) % 15 + 1 : 0;
}

int64_t DesignTables::gemStep(int64_t gemId, int64_t step) const {
    int64_t target = gemId + step;
    if (tables_.count("GemInfo")) {
        const Value* from = row("GemInfo", rowKey(gemId));
        const Value* to = row("GemInfo", rowKey(target));
        if (!from || !to || num(*to, "TYPE") != num(*from, "TYPE") || num(*to, "LEVEL") != num(*from, "LEVEL") + step)
            return 0;
        return target;
    }
    int64_t level = gemLevel(gemId) + step;
    return gemLevel(gemId) && level >= 1 && level <= 15 ? target : 0;
}

int64_t DesignTables::equipSlot(int64_t equipId) const {
    if (const Value* r = row("EquipInfo", rowKey(equipId))) {
        int64_t t = num(*r, "TYPE", 1);
        if (t >= 1 && t <= 6) return t;
    }
    return (equipId - 1) % 6 + 1;
}

int64_t DesignTables::equipClass(int64_t equipId) const {
    if (const Value* r = row("EquipInfo", rowKey(equipId))) return num(*r, "O_TYPE", 4);
    return 4;
}

int64_t DesignTables::equipColor(int64_t equipId) const {
    if (const Value* r = row("EquipInfo", rowKey(equipId))) return num(*r, "COLOR", 1);
    return (equipId - 1) / 6 % 5 + 1;
}

}  // namespace herogrid::server
