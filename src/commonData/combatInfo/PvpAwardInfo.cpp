/*
 * Loads the award rows and answers which award a rank earns. Amount texts are compiled while a row
 * is read, so a lookup only scans for the row and evaluates its three formulas.
 */
#include "commonData/combatInfo/PvpAwardInfo.h"

#include <string>

namespace {

void readFormula(RowReader& r, std::string_view column, RankFormula& out) {
    std::string text;
    r.column(column, text);
    // After a failed read `text` may hold nothing useful, so it is not compiled.
    if (!r.ok()) return;
    std::string why;
    auto formula = RankFormula::compile(text, &why);
    if (!formula) return r.fail(column, "not a rank formula (" + why + "): \"" + text + "\"");
    out = std::move(*formula);
}

}  // namespace

void PvpAwardInfoRow::read(RowReader& r, PvpAwardInfoRow& row) {
    r.column("ID", row.ID);
    r.column("A_TYPE", row.A_TYPE);
    r.column("MIN_RANK", row.MIN_RANK);
    r.column("MAX_RANK", row.MAX_RANK);
    readFormula(r, "FAME", row.FAME);
    readFormula(r, "DIAMOND", row.DIAMOND);
    readFormula(r, "GOLD", row.GOLD);
    if (r.ok() && row.MIN_RANK > row.MAX_RANK) r.fail("MAX_RANK", "the range ends before it starts");
}

const PvpAwardInfoRow* PvpAwardInfoTable::rowFor(int awardKind, int64_t rank) const {
    // Where ranges of one kind overlap, the first row in entry order wins.
    for (const auto& e : entries())
        if (e.row.covers(awardKind, rank)) return &e.row;
    return nullptr;
}

ArenaAward PvpAwardInfoTable::awardForRank(int awardKind, int64_t rank) const {
    const PvpAwardInfoRow* row = rowFor(awardKind, rank);
    if (!row) return {};
    return ArenaAward{row->FAME.amount(rank), row->DIAMOND.amount(rank), row->GOLD.amount(rank)};
}

ArenaAward PvpAwardInfoTable::awardByRank(int64_t ownRank, std::optional<int64_t> opponentRank) const {
    if (!opponentRank) return awardForRank(2, ownRank);
    // Own rank 5 against 9 gives kind 3 at rank 9; 9 against 5, or equal ranks, gives kind 1.
    return awardForRank(ownRank < *opponentRank ? 3 : 1, *opponentRank);
}
