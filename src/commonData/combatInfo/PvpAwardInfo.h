// The arena awards by rank. A row covers one AwardKind over a rank range and gives its
// prestige, diamonds and gold as RankFormula texts. The table is only ever scanned for
// the row of a kind whose range holds the lookup rank; a rank no row covers awards
// nothing, and no amount is ever below 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "commonData/combatInfo/DesignTable.h"
#include "commonData/combatInfo/RankFormula.h"

// The award of an arena challenge or ranking: prestige, diamonds, gold.
struct ArenaAward {
    int64_t sw = 0;
    int64_t zs = 0;
    int64_t jb = 0;
    bool operator==(const ArenaAward&) const = default;
};

struct PvpAwardInfoRow {
    static constexpr std::string_view TABLE = "PvpAwardInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    int A_TYPE = 0;  // AwardKind: 1 won against an equal or better rank, 2 ranking, 3 won against a worse rank
    int MIN_RANK = 0, MAX_RANK = 0;  // both ends included
    RankFormula FAME;
    RankFormula DIAMOND;
    RankFormula GOLD;

    bool covers(int awardKind, int64_t rank) const {
        return A_TYPE == awardKind && MIN_RANK <= rank && rank <= MAX_RANK;
    }

    int keyNumber() const { return ID; }
    static void read(RowReader& r, PvpAwardInfoRow& row);
};

class PvpAwardInfoTable : public DesignTable<PvpAwardInfoRow> {
public:
    // The row of that kind whose range holds the rank, or nullptr.
    const PvpAwardInfoRow* rowFor(int awardKind, int64_t rank) const;
    // The award of that kind at that rank: each text evaluated with `rank` bound to it,
    // rounded down and never below 0; all zeros when no row covers the rank.
    ArenaAward awardForRank(int awardKind, int64_t rank) const;
    // The arena's choice of kind and lookup rank: without an opponent, the ranking award
    // (kind 2) at the own rank; against a worse-ranked opponent (own rank number
    // smaller) kind 3, otherwise kind 1, both at the opponent's rank.
    ArenaAward awardByRank(int64_t ownRank, std::optional<int64_t> opponentRank) const;
};
