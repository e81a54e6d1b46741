/*
 * Fills an equipment row and answers for its slot values by name, both through one list of names
 * and member pointers, so loading and lookup cover the same value columns.
 */
#include "commonData/combatInfo/EquipInfo.h"

#include <utility>

namespace {

using Column = std::pair<std::string_view, int EquipInfoRow::*>;

// A new value column needs a member and an entry here; without the entry `finish` rejects the file
// for an unread column.
constexpr Column VALUE_COLUMNS[] = {
    {"MIN_ATK", &EquipInfoRow::MIN_ATK}, {"MAX_ATK", &EquipInfoRow::MAX_ATK},
    {"B_HIT", &EquipInfoRow::B_HIT},     {"B_DODGE", &EquipInfoRow::B_DODGE},
    {"B_PD", &EquipInfoRow::B_PD},       {"B_MD", &EquipInfoRow::B_MD},
    {"B_HP", &EquipInfoRow::B_HP},       {"B_TENACITY", &EquipInfoRow::B_TENACITY},
    {"B_CRITICAL", &EquipInfoRow::B_CRITICAL}, {"B_MP", &EquipInfoRow::B_MP},
};

}  // namespace

// "STAR" is an `int` column too but is not listed, so it yields nothing.
std::optional<int> EquipInfoRow::number(std::string_view column) const {
    for (const auto& [name, member] : VALUE_COLUMNS)
        if (name == column) return this->*member;
    return std::nullopt;
}

void EquipInfoRow::read(RowReader& r, EquipInfoRow& row) {
    r.column("ID", row.ID);
    r.column("NAME", row.NAME);
    r.column("ICON", row.ICON);
    r.column("TYPE", row.TYPE);
    r.column("O_TYPE", row.O_TYPE);
    r.column("HERO_ID", row.HERO_ID);
    for (const auto& [name, member] : VALUE_COLUMNS) r.column(name, row.*member);
    r.column("COLOR", row.COLOR);
    r.column("STAR", row.STAR);
    r.column("GLOD", row.GLOD);
    r.column("DIAMOND", row.DIAMOND);
    r.column("DROP", row.DROP);
    // Skipped after an earlier fault, which may itself have left the list empty.
    if (r.ok() && row.HERO_ID.empty()) r.fail("HERO_ID", "holds {\"ID_0\"} when the piece is not exclusive");
}
