// The arena's answers as the server builds them: the challenge list, the opponent's
// line-up a fight hands out, a win's award and the rows of the ranking boards. Each is a
// record with a field list, written by records::encode, so every field is named once and
// a misspelt or retyped one fails to compile. They are the server's own records, not the
// client's: the client keeps less than the wire carries (a partner's skill key without
// its experience, no rank in the line-up, attributes as reals), and reads them with its
// own checked readers, which the tests feed with what these write.
#pragma once

#include "commonData/Records.h"
#include "commonData/combatInfo/PvpAwardInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace herogrid::server {

// One row of the challenge list: [name, rank, combat power, leader hero, level].
struct ArenaOpponentRow {
    std::string name;
    int64_t rank = 0;
    int64_t power = 0;
    int64_t hero = 1;
    int64_t level = 1;

    static constexpr auto fields() {
        using R = ArenaOpponentRow;
        return std::tuple{records::requiredAt(1, &R::name), records::requiredAt(2, &R::rank),
                          records::requiredAt(3, &R::power), records::requiredAt(4, &R::hero),
                          records::requiredAt(5, &R::level)};
    }
};

// The challenge list: the player's own rank and the opponents offered.
struct ArenaList {
    int64_t rank = 0;
    std::vector<ArenaOpponentRow> msg;

    static constexpr auto fields() {
        return std::tuple{records::required("rank", &ArenaList::rank), records::required("msg", &ArenaList::msg)};
    }
};

// A leader's skill as the line-up carries it: its key alone.
struct ArenaSkillKey {
    std::string key;

    static constexpr auto fields() { return std::tuple{records::requiredAt(1, &ArenaSkillKey::key)}; }
};

// The opponent's leader: its name, hero, level, equipped skills, the fourteen attributes
// (whole numbers) and its grid slot.
struct ArenaLeader {
    std::string mName;
    int64_t mFraction = 1;
    int64_t mLevel = 1;
    std::vector<ArenaSkillKey> mSkill;
    std::vector<int64_t> mAttribute;
    int64_t mPos = 1;

    static constexpr auto fields() {
        using R = ArenaLeader;
        using records::required;
        return std::tuple{records::requiredText("mName", &R::mName), required("mFraction", &R::mFraction),
                          required("mLevel", &R::mLevel),         required("mSkill", &R::mSkill),
                          required("mAttribute", &R::mAttribute), required("mPos", &R::mPos)};
    }
};

// A fielded partner of the opponent: its hero, level, its one skill with the skill's
// experience (as the partner's own record keeps it), the attributes and its grid slot.
struct ArenaPartner {
    int64_t mHeroid = 0;
    int64_t mLevel = 1;
    SkillRecord mSkills;
    std::vector<int64_t> mAttribute;
    int64_t mId = 1;

    static constexpr auto fields() {
        using R = ArenaPartner;
        using records::required;
        return std::tuple{required("mHeroid", &R::mHeroid), required("mLevel", &R::mLevel),
                          required("mSkills", &R::mSkills), required("mAttribute", &R::mAttribute),
                          required("mId", &R::mId)};
    }
};

// What a fight hands out: the opponent's rank and line-up.
struct ArenaFight {
    int64_t mArenaID = 0;
    ArenaLeader mHeroData;
    std::vector<ArenaPartner> mGeneralData;

    static constexpr auto fields() {
        using R = ArenaFight;
        return std::tuple{records::required("mArenaID", &R::mArenaID), records::required("mHeroData", &R::mHeroData),
                          records::required("mGeneralData", &R::mGeneralData)};
    }
};

// A win's award as the result reply carries it: prestige, diamonds, gold.
struct ArenaWinAward : ArenaAward {
    static constexpr auto fields() {
        return std::tuple{records::required("sw", &ArenaAward::sw), records::required("zs", &ArenaAward::zs),
                          records::required("jb", &ArenaAward::jb)};
    }
};

// A row of the combat-power or arena board; on the summary board it names its board.
struct BoardRow {
    std::string mName;
    int64_t mLevel = 1;
    int64_t mFraction = 1;
    int64_t mCapality = 0;
    std::optional<int64_t> mType;

    static constexpr auto fields() {
        using R = BoardRow;
        using records::required;
        return std::tuple{records::requiredText("mName", &R::mName), required("mLevel", &R::mLevel),
                          required("mFraction", &R::mFraction), required("mCapality", &R::mCapality),
                          records::optional("mType", &R::mType)};
    }
};

// A row of the guild board: the guild's name, its experience (shown as its level), its
// member counts and its leader's name.
struct GuildBoardRow {
    std::string mUnionName;
    int64_t mLevel = 0;
    int64_t mCurMemberCount = 0;
    int64_t mMaxMemberCount = 0;
    std::string mMasterName;

    static constexpr auto fields() {
        using R = GuildBoardRow;
        using records::required;
        return std::tuple{records::requiredText("mUnionName", &R::mUnionName), required("mLevel", &R::mLevel),
                          required("mCurMemberCount", &R::mCurMemberCount),
                          required("mMaxMemberCount", &R::mMaxMemberCount),
                          records::requiredText("mMasterName", &R::mMasterName)};
    }
};

// The summary board's guild row: the best guild's name and experience, under the guild
// board's number and the first hero's head.
struct GuildSummaryRow {
    static constexpr int64_t kGuildBoard = 3;
    int64_t mType = kGuildBoard;
    int64_t mFraction = 1;
    std::string mUnionName;
    int64_t mLevel = 0;

    static constexpr auto fields() {
        using R = GuildSummaryRow;
        using records::required;
        return std::tuple{required("mType", &R::mType), required("mFraction", &R::mFraction),
                          records::requiredText("mUnionName", &R::mUnionName), required("mLevel", &R::mLevel)};
    }
};

}  // namespace herogrid::server
