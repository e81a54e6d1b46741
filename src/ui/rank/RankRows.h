// The rows of the ranking boards as the client accepts them, and the widgets the boards,
// the hub and the arena's ranking tab share: a hero's head in its frame and the place
// badge (a medal for the first three, digits after). A row's place is its position in
// the server's list; a row dropped for bad data keeps the others' places as sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Value.h"

struct CombatInfo;

struct RankEntry {
    int64_t place = 0;  // 1-based position in the reply
    std::string mName;
    int64_t mLevel = 0;
    int64_t mFraction = 0;
    int64_t mCapality = 0;
};

struct RankSummaryEntry {
    int64_t mType = 0;  // 1 combat power, 2 arena, 3 guild
    int64_t mFraction = 0;
    std::string mName;       // types 1 and 2
    std::string mUnionName;  // type 3
    int64_t mCapality = 0;   // types 1 and 2
    int64_t mLevel = 0;      // type 3: the guild's experience
};

namespace rankrows {

// Rows with a name, a hero known to `tables` and a power; any other row is logged and
// left out.
std::vector<RankEntry> decodeBoard(const engine::Value& rows, const CombatInfo& tables);
// Summary rows of type 1 to 3 with a known hero; others are logged and left out.
std::vector<RankSummaryEntry> decodeSummary(const engine::Value& rows, const CombatInfo& tables);

// The head frame with the hero's head inside; `pressable` makes the frame a button that
// only clicks. Null when the hero has no row in `tables`.
engine::NodePtr heroHead(const CombatInfo& tables, int64_t heroId, bool pressable);
// A name on the name plate, the plate stretched to the text; anchored at its left end.
engine::NodePtr namePlate(const std::string& text, float fontSize);
// The medal of places 1 to 3, else the place in the bitmap digits on a small plate.
engine::NodePtr placeBadge(int64_t place);

}  // namespace rankrows
