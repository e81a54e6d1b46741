// The arena's answers under the names the server's handlers build them by. The records
// and their field lists are the wire's own (commonData/ArenaRecords.h), which the
// client's arena readers read by; the server writes every fighter's attributes as whole
// numbers.
#pragma once

#include "commonData/ArenaRecords.h"

namespace herogrid::server {

using ArenaOpponentRow = arena::OpponentRow;
using ArenaList = arena::List;
using ArenaSkillKey = arena::SkillKey;
using ArenaLeader = arena::Leader<int64_t>;
using ArenaPartner = arena::Partner<int64_t>;
using ArenaFight = arena::LineUp<int64_t>;
using ArenaWinAward = arena::WinAward;
using BoardRow = arena::BoardRow;
using GuildBoardRow = arena::GuildBoardRow;
using GuildSummaryRow = arena::GuildSummaryRow;

}  // namespace herogrid::server
