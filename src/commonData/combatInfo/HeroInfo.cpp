/*
 * Loads a hero row and serves its attributes by name from one list of names and member pointers.
 * `read` walks the list to fill the `double` columns, and `number` later searches the same list,
 * so each of them that is loaded can also be asked for. The text and whole-number columns are read
 * one by one and can't be reached through `number`.
 */
#include "commonData/combatInfo/HeroInfo.h"

#include <utility>

namespace {

using Column = std::pair<std::string_view, double HeroInfoRow::*>;

// Every numeric column, in the order the row declares them.
constexpr Column NUMBER_COLUMNS[] = {
    {"B_STR", &HeroInfoRow::B_STR},
    {"B_AGI", &HeroInfoRow::B_AGI},
    {"B_INT", &HeroInfoRow::B_INT},
    {"B_END", &HeroInfoRow::B_END},
    {"D_STR", &HeroInfoRow::D_STR},
    {"D_AGI", &HeroInfoRow::D_AGI},
    {"D_INT", &HeroInfoRow::D_INT},
    {"D_END", &HeroInfoRow::D_END},
    {"MIN_DAMAGE", &HeroInfoRow::MIN_DAMAGE},
    {"MAX_DAMAGE", &HeroInfoRow::MAX_DAMAGE},
    {"B_PD", &HeroInfoRow::B_PD},
    {"B_MD", &HeroInfoRow::B_MD},
    {"B_HIT", &HeroInfoRow::B_HIT},
    {"B_DODGE", &HeroInfoRow::B_DODGE},
    {"B_CRITICAL", &HeroInfoRow::B_CRITICAL},
    {"B_TENACITY", &HeroInfoRow::B_TENACITY},
    {"D_MINDAMAGE", &HeroInfoRow::D_MINDAMAGE},
    {"D_MAXDAMAGE", &HeroInfoRow::D_MAXDAMAGE},
    {"D_PD", &HeroInfoRow::D_PD},
    {"D_MD", &HeroInfoRow::D_MD},
    {"D_HIT", &HeroInfoRow::D_HIT},
    {"D_DODGE", &HeroInfoRow::D_DODGE},
    {"D_CRITICAL", &HeroInfoRow::D_CRITICAL},
    {"D_TENACITY", &HeroInfoRow::D_TENACITY},
    {"B_MP", &HeroInfoRow::B_MP},
    {"D_MP", &HeroInfoRow::D_MP},
    {"B_HP", &HeroInfoRow::B_HP},
    {"D_HP", &HeroInfoRow::D_HP},
};

}  // namespace

// Compares names exactly, one after another: "B_STR" yields its value, even when that is 0, while
// "SKILL_ODDS" yields nothing because it is an `int` outside the list.
std::optional<double> HeroInfoRow::number(std::string_view column) const {
    for (const auto& [name, member] : NUMBER_COLUMNS)
        if (name == column) return this->*member;
    return std::nullopt;
}

// The table loader calls this on a fresh row, then `finish`, then checks `ID` against the key, so
// ID 7 must stand under "ID_7".
void HeroInfoRow::read(RowReader& r, HeroInfoRow& row) {
    r.column("ID", row.ID);
    r.column("NAME", row.NAME);
    r.column("DESCRIBE", row.DESCRIBE);
    r.column("OCCUPATION_TYPE", row.OCCUPATION_TYPE);
    r.column("OCCUPATION_NUMBER", row.OCCUPATION_NUMBER);
    r.column("HERO_TYPE", row.HERO_TYPE);
    r.column("TALENT_IDS", row.TALENT_IDS);
    for (const auto& [name, member] : NUMBER_COLUMNS) r.column(name, row.*member);
    r.column("COM_ATK", row.COM_ATK);
    r.column("SKILL_ATK", row.SKILL_ATK);
    r.column("SKILL_ODDS", row.SKILL_ODDS);
    r.column("S_MP", row.S_MP);
    r.column("ICON", row.ICON);
    r.column("IMAGE", row.IMAGE);
    r.column("AVATAR", row.AVATAR);
    r.column("GLOD", row.GLOD);
}
