// What the guild screens read of the center server's guild data beyond the list entry:
// the rows of the guild ranking (the detail of one guild with its members is a record of
// commonData/Records.h, which the server writes from the same field lists); plus the
// rules every guild screen shares for finding a guild in the stored list.
//
// The stored list keeps the positions the server sent: a dissolved guild leaves a hole
// (an entry whose mUnionID is 0) so the guilds after it keep the index the server knows
// them by. Every scan over the list goes through these helpers, which skip holes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commonData/Records.h"
#include "engine/Value.h"

struct GameData;

// One row of the guild ranking. Required: mUnionName; `mLevel` holds experience.
struct UnionRankEntry {
    std::string mUnionName;
    int64_t mLevel = 0;
    int64_t mCurMemberCount = 0;
    int64_t mMaxMemberCount = 0;
    std::string mMasterName;

    static std::optional<UnionRankEntry> decode(const engine::Value& v);
    // The rows of a reply that decode, in the order sent.
    static std::vector<UnionRankEntry> decodeRows(const engine::Value& rows);
};

namespace guild {

// A dissolved guild's place in the stored list.
inline bool isHole(const UnionSummary& u) { return u.mUnionID == 0; }

// The last 1-based position holding the guild, 0 when the list has none (a hole never
// matches, not even for a player in no guild).
int64_t positionOf(const std::vector<UnionSummary>& list, int64_t unionId);

// The entry at a 1-based position, null outside the list or on a hole.
const UnionSummary* entryAt(const std::vector<UnionSummary>& list, int64_t position);
UnionSummary* entryAt(std::vector<UnionSummary>& list, int64_t position);

// Clears the entry at a 1-based position; false (and nothing changed) outside the list.
bool makeHole(std::vector<UnionSummary>& list, int64_t position);

// Level start of a guild level 1 to 10; the fill of the home's experience bar (0 to 1).
int64_t levelStart(int level);
double barFill(int64_t exp);

// The player's guild id and entity id in a mirror, 0 without a player record.
int64_t playerUnionId(const GameData& data);
int64_t playerEntityId(const GameData& data);

// Leaving, dissolving and losing the leadership end the applicants the player saw as
// leader.
void forgetApplicants(GameData& data);

// Takes the guild list reply's first value into the mirror: the list replaces the stored
// one and the player's index follows it (0 when the player's guild is not in it, so no
// other guild's position is left behind). False, and the mirror untouched, for a list
// that does not decode.
bool takeList(GameData& data, const engine::Value& list);

}  // namespace guild
