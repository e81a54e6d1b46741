/*
 * Turns server values into guild ranking rows and keeps the stored guild list in step with the
 * player's position. Rows are decoded one by one, and one unusable field drops its row with a log
 * line. The list helpers work on 1-based positions and leave holes in place, so a position stays
 * valid after a guild is cleared. Taking a new list replaces the stored one first and then derives
 * the player's index from it.
 */
#include "ui/union/UnionRecords.h"

#include <algorithm>
#include <utility>

#include "commonData/ArenaRecords.h"
#include "commonData/GameData.h"
#include "engine/Log.h"
#include "tools/UITool.h"

using engine::Value;

namespace {

// A whole number, or a digit text; nothing for anything else.
std::optional<int64_t> looseInt(const Value& v) {
    // Booleans are refused before the conversion, so a true or false never passes as a count.
    if (v.isBool()) return std::nullopt;
    return v.toInt();
}

// Reads an optional field: absent keeps the default, present must be usable.
bool optInt(const Value& record, const char* name, int64_t& out) {
    const Value* v = record.find(name);
    if (!v || v->isNil()) return true;
    auto n = looseInt(*v);
    if (!n) return false;
    out = *n;
    return true;
}

bool optText(const Value& record, const char* name, std::string& out) {
    const Value* v = record.find(name);
    if (!v || v->isNil()) return true;
    if (v->isBool() || v->isMap() || v->isList()) return false;
    auto t = v->toText();
    if (!t) return false;
    out = *t;
    return true;
}

void dropped(const char* what, const char* field) { engine::log("guild: a ", what, " was dropped (", field, ")"); }

}  // namespace

std::optional<UnionRankEntry> UnionRankEntry::decode(const Value& v) {
    // The guild board's row as the server writes it.
    using Row = arena::GuildBoardRow;
    const char* unionName = records::name(&Row::mUnionName);
    const char* masterName = records::name(&Row::mMasterName);
    if (!v.isMap()) return dropped("ranking row", "not a record"), std::nullopt;
    UnionRankEntry e;
    if (!v.find(unionName) || !optText(v, unionName, e.mUnionName)) return dropped("ranking row", unionName), std::nullopt;
    if (!optInt(v, records::name(&Row::mLevel), e.mLevel) ||
        !optInt(v, records::name(&Row::mCurMemberCount), e.mCurMemberCount) ||
        !optInt(v, records::name(&Row::mMaxMemberCount), e.mMaxMemberCount))
        return dropped("ranking row", "a count"), std::nullopt;
    if (!optText(v, masterName, e.mMasterName)) return dropped("ranking row", masterName), std::nullopt;
    return e;
}

std::vector<UnionRankEntry> UnionRankEntry::decodeRows(const Value& rows) {
    std::vector<UnionRankEntry> out;
    auto take = [&](const Value& row) {
        // A row that fails is skipped, so a result's place can be lower than its place in the
        // reply.
        if (auto e = decode(row)) out.push_back(std::move(*e));
    };
    if (rows.isList())
        for (const auto& row : rows.asList()) take(row);
    else if (rows.isMap())
        for (const auto& [key, row] : rows.asMap()) take(row);
    return out;
}

namespace guild {

int64_t positionOf(const std::vector<UnionSummary>& list, int64_t unionId) {
    if (unionId == 0) return 0;
    int64_t found = 0;
    // The scan runs to the end without stopping, so the last match wins: ids 7, 0, 7 searched for
    // 7 give 3.
    for (size_t i = 0; i < list.size(); ++i)
        if (!isHole(list[i]) && list[i].mUnionID == unionId) found = int64_t(i + 1);
    return found;
}

const UnionSummary* entryAt(const std::vector<UnionSummary>& list, int64_t position) {
    if (position < 1 || position > int64_t(list.size())) return nullptr;
    const UnionSummary& u = list[size_t(position - 1)];
    return isHole(u) ? nullptr : &u;
}

UnionSummary* entryAt(std::vector<UnionSummary>& list, int64_t position) {
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting the const away is sound because the caller's list is mutable.
    return const_cast<UnionSummary*>(entryAt(std::as_const(list), position));
}

bool makeHole(std::vector<UnionSummary>& list, int64_t position) {
    if (position < 1 || position > int64_t(list.size())) return false;
    // The entry is overwritten, not erased, because erasing would shift every later guild down one
    // position.
    list[size_t(position - 1)] = UnionSummary{};
    return true;
}

int64_t levelStart(int level) {
    static constexpr int64_t kStarts[] = {0, 2000, 10000, 20000, 40000, 80000, 160000, 320000, 640000, 1000000};
    return kStarts[std::clamp(level, 1, 10) - 1];
}

double barFill(int64_t exp) {
    int level = UITool::GetUnionLevel(exp);
    // The top level has no next start: levelStart(11) clamps to level 10, and the division below
    // would be by zero. Below it, 6000 experience at level 2 gives (6000 - 2000) / (10000 - 2000)
    // = 0.5.
    if (level >= 10) return 1.0;
    int64_t from = levelStart(level), to = levelStart(level + 1);
    double f = double(exp - from) / double(to - from);
    return std::clamp(f, 0.0, 1.0);
}

int64_t playerUnionId(const GameData& data) { return data.USER_MSG ? data.USER_MSG->mUnionID : 0; }
int64_t playerEntityId(const GameData& data) { return data.USER_MSG ? data.USER_MSG->mEntityID : 0; }

void forgetApplicants(GameData& data) { data.JOIN_PERSON_VALUE.clear(); }

bool takeList(GameData& data, const engine::Value& list) {
    auto decoded = records::decodeUnionList(list);
    if (!decoded) {
        engine::log("guild: list reply dropped");
        return false;
    }
    // Pointers from entryAt into the old list must not be used after this.
    data.UNION_SHUXING = std::move(*decoded);
    // The index is a list position the guild messages send.
    data.GET_UNION_INDEX = positionOf(data.UNION_SHUXING, playerUnionId(data));
    return true;
}

}  // namespace guild
