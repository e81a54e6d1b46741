/*
 * Chooses the cells that an attack, buff or talent reaches, as an ordered list that is empty when
 * nothing fits. targets switches on the kind: 1 to 8 scan the opposing side, 9 to 12 the unit's
 * own side, 13 looks for a free cell there and 14 returns the unit's own cell. The order matters,
 * since startAttack dashes to the first entry. Scan takes row before column, while CellRef is
 * built from side, column, row.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "battle/Battlefield.h"
#include "commonData/combatInfo/CombatInfo.h"

// The targeting rules: one of the fourteen target kinds and an acting combatant give an
// ordered list of cells, scanned over the living units of the field.
namespace battle {

namespace {

// (row, column) pairs of the fixed reach tables, by the acting unit's own (row, column).
using Cells = std::vector<std::pair<int, int>>;

// Both indices must be 1 to 3, so callers test inGrid first. The reach shrinks with the row: row
// 1, column 1 reaches seven cells, while a unit in row 3 reaches only row 1 of its own column.
const Cells& reachOfKind8(int row, int column) {
    static const Cells table[3][3] = {
        {{{1, 2}, {1, 1}, {1, 3}, {2, 2}, {2, 1}, {2, 3}, {3, 1}},
         {{1, 2}, {1, 1}, {1, 3}, {2, 2}, {2, 1}, {3, 2}},
         {{1, 2}, {1, 1}, {1, 3}, {2, 1}, {2, 3}, {3, 3}}},
        {{{1, 2}, {1, 1}, {1, 3}, {2, 1}}, {{1, 2}, {1, 1}, {2, 2}}, {{1, 1}, {1, 3}, {2, 3}}},
        {{{1, 1}}, {{1, 2}}, {{1, 3}}},
    };
    return table[row - 1][column - 1];
}

// Cells in order of preference, with the acting unit's own cell left out. From row 1, column 1 the
// first choice is row 1, column 2. The indices have the same limits as in reachOfKind8.
const Cells& summonPlaces(int row, int column) {
    static const Cells table[3][3] = {
        {{{1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}},
         {{1, 1}, {2, 2}, {2, 1}, {1, 3}, {3, 2}, {2, 3}, {3, 1}, {3, 3}},
         {{1, 1}, {2, 3}, {2, 1}, {1, 2}, {3, 3}, {2, 2}, {3, 1}, {3, 2}}},
        {{{1, 1}, {3, 1}, {2, 2}, {2, 3}, {1, 2}, {1, 3}, {3, 2}, {3, 3}},
         {{1, 2}, {2, 1}, {3, 2}, {1, 1}, {2, 3}, {3, 1}, {1, 3}, {3, 3}},
         {{1, 3}, {2, 1}, {3, 3}, {1, 1}, {2, 2}, {3, 1}, {1, 2}, {3, 2}}},
        {{{3, 2}, {2, 1}, {3, 3}, {2, 2}, {1, 1}, {2, 3}, {1, 2}, {1, 3}},
         {{2, 2}, {3, 1}, {2, 1}, {1, 2}, {3, 3}, {1, 1}, {2, 3}, {1, 3}},
         {{3, 1}, {2, 3}, {2, 1}, {3, 2}, {1, 3}, {2, 2}, {1, 1}, {1, 2}}},
    };
    return table[row - 1][column - 1];
}

bool inGrid(const Combatant& a) { return a.x >= 1 && a.x <= 3 && a.y >= 1 && a.y <= 3; }

struct Scan {
    const Battlefield& f;

    Combatant* living(bool benemy, int row, int column) const { return f.living(CellRef{benemy, column, row}); }

    // Skips a cell already listed, so a target put first keeps its place when a later scan meets
    // it again.
    void pushLiving(std::vector<CellRef>& out, bool benemy, int row, int column) const {
        if (Combatant* r = living(benemy, row, column)) {
            CellRef c = r->cell();
            for (const CellRef& have : out)
                if (have == c) return;
            out.push_back(c);
        }
    }

    // The first living opposing unit of a scan over (row, columns) orders.
    Combatant* firstOf(bool side, const std::array<std::array<int, 3>, 3>& columnsByRow) const {
        for (int row = 1; row <= 3; ++row)
            for (int column : columnsByRow[size_t(row - 1)])
                if (Combatant* r = living(side, row, column)) return r;
        return nullptr;
    }

    // Tries the acting unit's column first in each row, and finishes a row before going deeper:
    // from column 3, a unit at row 1, column 1 is found before one at row 2, column 3.
    Combatant* frontScan(const Combatant& a) const {
        std::array<int, 3> order = a.x == 2 ? std::array<int, 3>{2, 1, 3}
                                   : a.x == 3 ? std::array<int, 3>{3, 1, 2}
                                              : std::array<int, 3>{1, 2, 3};
        return firstOf(!a.benemy, {order, order, order});
    }

    // Only the first row starts from the acting unit's column. From column 3, with row 1 empty and
    // units at columns 1 and 3 of row 2, this returns column 1 where frontScan returns column 3.
    Combatant* rowWrapScan(const Combatant& a) const {
        std::array<int, 3> first = a.x == 2 ? std::array<int, 3>{2, 3, 1}
                                   : a.x == 3 ? std::array<int, 3>{3, 1, 2}
                                              : std::array<int, 3>{1, 2, 3};
        std::array<int, 3> plain{1, 2, 3};
        return firstOf(!a.benemy, {first, plain, plain});
    }

    // Neighbours of a cell: on its column in the next rows, then on its row in the next columns.
    void pushNeighbours(std::vector<CellRef>& out, bool side, int row, int column) const {
        if (row == 2) {
            pushLiving(out, side, 1, column);
            pushLiving(out, side, 3, column);
        } else {
            pushLiving(out, side, 2, column);
        }
        if (column == 1) {
            pushLiving(out, side, row, 2);
            pushLiving(out, side, row, 3);
        } else {
            pushLiving(out, side, row, 1);
        }
    }

    // Slots start at 1, so the default leaveOut of 0 skips nothing.
    std::vector<CellRef> everyLiving(bool side, int leaveOut = 0) const {
        std::vector<CellRef> out;
        for (int slot = 1; slot <= 9; ++slot) {
            if (slot == leaveOut) continue;
            pushLiving(out, side, gridRow(slot), gridColumn(slot));
        }
        return out;
    }
};

}  // namespace

std::vector<CellRef> Battlefield::targets(int kind, const Combatant& a) const {
    Scan s{*this};
    switch (kind) {
    case 1:
        if (Combatant* p = s.frontScan(a)) return {p->cell()};
        return {};
    case 2:
    case 3:
    case 6: {
        Combatant* p = s.rowWrapScan(a);
        if (!p) return {};
        // The scanned unit goes in first: if it stands in column 2 of a full row, kind 2 gives
        // columns 2, 1, 3.
        std::vector<CellRef> out{p->cell()};
        if (kind == 2)
            for (int column = 1; column <= 3; ++column) s.pushLiving(out, p->benemy, p->y, column);
        else if (kind == 3)
            for (int row = 1; row <= 3; ++row) s.pushLiving(out, p->benemy, row, p->x);
        else
            s.pushNeighbours(out, p->benemy, p->y, p->x);
        return out;
    }
    case 4: {
        std::vector<CellRef> all = s.everyLiving(!a.benemy);
        if (all.empty()) return {};
        // Drawn even for a single candidate, but not for an empty list. The method is const yet
        // uses up a draw, so an extra call changes later rolls.
        int64_t pick = draw(1, int64_t(all.size()));
        return {all[size_t(pick - 1)]};
    }
    case 5: return s.everyLiving(!a.benemy);
    case 7: return s.everyLiving(!a.benemy, 4);
    case 8: {
        std::vector<CellRef> out;
        if (!inGrid(a)) return out;
        for (auto [row, column] : reachOfKind8(a.y, a.x)) s.pushLiving(out, !a.benemy, row, column);
        return out;
    }
    case 9: {
        std::vector<CellRef> out;
        for (int column = 1; column <= 3; ++column) s.pushLiving(out, a.benemy, a.y, column);
        return out;
    }
    case 10: {
        std::vector<CellRef> out;
        if (!inGrid(a)) return out;
        s.pushNeighbours(out, a.benemy, a.y, a.x);
        // Added last and without a living test, so the list is never empty here.
        out.push_back(a.cell());
        return out;
    }
    case 11: {
        Combatant* best = nullptr;
        double bestRatio = 0;
        for (int slot = 1; slot <= 9; ++slot) {
            Combatant* r = living(CellRef{a.benemy, gridColumn(slot), gridRow(slot)});
            if (!r) continue;
            double ratio = r->mAllHp > 0 ? r->mHp / r->mAllHp : 0;
            // Strictly lower, so on a tie the lower slot wins; the acting unit competes too while
            // it lives.
            if (!best || ratio < bestRatio) {
                best = r;
                bestRatio = ratio;
            }
        }
        if (!best) return {};
        return {best->cell()};
    }
    case 12: return s.everyLiving(a.benemy);
    case 13: {
        if (!inGrid(a)) return {};
        for (auto [row, column] : summonPlaces(a.y, a.x)) {
            CellRef cell{a.benemy, column, row};
            // Tests for an occupant, not a living unit, so a cell still held by a fading one isn't
            // offered.
            if (!occupant(cell.tag())) return {cell};
        }
        return {};
    }
    case 14: return {a.cell()};
    default: return {};
    }
}

std::vector<CellRef> Battlefield::attackTargets(const Combatant& a, const SkillInfoRow* row) const {
    if (!row) return {};
    // Applies to own-side kinds too: with no living opponent, healing and summons don't start
    // either.
    if (livingCount(!a.benemy) <= 0) return {};
    if (a.bDie) return {};
    if (row->T_LOCK < 1 || row->T_LOCK > 14) return {};
    return targets(row->T_LOCK, a);
}

}  // namespace battle
