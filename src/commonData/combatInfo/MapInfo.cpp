/*
 * Fills a stage row and hands out its enemy additions by name, both driven by the same list of
 * names and member pointers. `read` takes the stage's other columns singly and leaves the `A_`
 * columns to the list.
 */
#include "commonData/combatInfo/MapInfo.h"

#include <utility>

namespace {

using Column = std::pair<std::string_view, double MapInfoRow::*>;

constexpr Column ADDITION_COLUMNS[] = {
    {"A_STR", &MapInfoRow::A_STR},           {"A_AGI", &MapInfoRow::A_AGI},
    {"A_INT", &MapInfoRow::A_INT},           {"A_END", &MapInfoRow::A_END},
    {"A_HP", &MapInfoRow::A_HP},             {"A_MP", &MapInfoRow::A_MP},
    {"A_MIN_ATK", &MapInfoRow::A_MIN_ATK},   {"A_MAX_ATK", &MapInfoRow::A_MAX_ATK},
    {"A_HIT", &MapInfoRow::A_HIT},           {"A_DODGE", &MapInfoRow::A_DODGE},
    {"A_TENACITY", &MapInfoRow::A_TENACITY}, {"A_CRITICAL", &MapInfoRow::A_CRITICAL},
    {"A_PD", &MapInfoRow::A_PD},             {"A_MD", &MapInfoRow::A_MD},
};

}  // namespace

// The prefix is part of the name: "A_STR" matches, "STR" does not. An empty result means an
// unknown name, whereas a listed column holding 0 gives 0.
std::optional<double> MapInfoRow::addition(std::string_view column) const {
    for (const auto& [name, member] : ADDITION_COLUMNS)
        if (name == column) return this->*member;
    return std::nullopt;
}

void MapInfoRow::read(RowReader& r, MapInfoRow& row) {
    r.column("ID", row.ID);
    r.column("LEVEL", row.LEVEL);
    r.column("NAME", row.NAME);
    r.column("MAP_ID", row.MAP_ID);
    r.column("ICON", row.ICON);
    r.column("EN_ICONS", row.EN_ICONS);
    r.column("BIG_ID", row.BIG_ID);
    r.column("SMALL_ID", row.SMALL_ID);
    r.column("GK_DES", row.GK_DES);
    r.column("EXP", row.EXP);
    r.column("GLOD", row.GLOD);
    r.column("DROP_ID", row.DROP_ID);
    r.column("DROP_CHANCE", row.DROP_CHANCE);
    r.column("TIME", row.TIME);
    r.column("ENEMY_ID", row.ENEMY_ID);
    // All fourteen additions are required, so a stage that adds nothing still writes 0 in each.
    for (const auto& [name, member] : ADDITION_COLUMNS) r.column(name, row.*member);
}
