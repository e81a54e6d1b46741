// The arena's answers on the wire: the challenge list and its rows, the opponent's
// line-up a fight hands out, a win's award and the rows of the ranking boards. The server
// writes them from these field lists and the client's arena readers read them by the
// same lists, so each field is named once; a renamed member or a changed type fails to
// compile on both sides.
//
// The client keeps less than the wire carries: of the line-up it keeps no rank and only
// a partner's skill key (the skill's experience goes out for the server's own record,
// and a value the client cannot read there never costs it the fight), and it reads the
// fighters' attributes as reals where the server writes whole numbers; so a fighter's
// record is written once over its kind of number. What it keeps of the line-up is
// ArenaFightRecord (Records.h), read through these records by its checked reader. The
// rows of the lists and boards are read one by one, and a row that does not read is
// left out alone with its line in the log.
#pragma once

#include "commonData/Records.h"
#include "commonData/combatInfo/PvpAwardInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace arena {

// One row of the challenge list: [name, rank, combat power, leader hero, level]. The
// name may come as a number, taken as its text.
struct OpponentRow {
    std::string name;
    int64_t rank = 0;
    int64_t power = 0;
    int64_t hero = 1;
    int64_t level = 1;

    static constexpr auto fields() {
        using R = OpponentRow;
        return std::tuple{records::requiredAt(1, &R::name).with(records::kLooseText), records::requiredAt(2, &R::rank),
                          records::requiredAt(3, &R::power), records::requiredAt(4, &R::hero),
                          records::requiredAt(5, &R::level)};
    }
    // One row as the screen takes it: none (and a log line) for a row without its five
    // values.
    static std::optional<OpponentRow> decode(const engine::Value& v);
};

// The challenge list: the player's own rank and the opponents offered.
struct List {
    int64_t rank = 0;
    std::vector<OpponentRow> msg;

    static constexpr auto fields() {
        return std::tuple{records::required("rank", &List::rank), records::required("msg", &List::msg)};
    }
};

// A leader's skill as the line-up carries it: its key first, the rest of the entry
// unread.
struct SkillKey {
    std::string key;

    static constexpr auto fields() { return std::tuple{records::requiredAt(1, &SkillKey::key)}; }
};

// A partner's one skill: its key and the experience the partner's own record keeps,
// which the client does not read. The partner's skill record gives it as it stands (a
// partner's skill carries no equipped flag).
struct PartnerSkill {
    std::string key;
    int64_t exp = 0;

    PartnerSkill() = default;
    PartnerSkill(std::string key, int64_t exp) : key(std::move(key)), exp(exp) {}
    PartnerSkill(const SkillRecord& skill) : key(skill.key), exp(skill.exp) {}  // NOLINT: the same entry

    static constexpr auto fields() {
        return std::tuple{records::requiredAt(1, &PartnerSkill::key),
                          records::optionalAt(2, &PartnerSkill::exp).with(records::kServerOwn)};
    }
};

inline constexpr size_t kAttributes = 14;

// The fourteen attribute values of a fighter, or the fault of a list of another length.
template <class Number>
records::Fault checkAttributes(const std::vector<Number>& values) {
    if (values.size() != kAttributes) return {"mAttribute", "expected fourteen attribute values"};
    return {};
}

// The opponent's leader: its name (a number is taken as its text), hero, level, equipped
// skills, the fourteen attributes and its grid slot.
template <class Number>
struct Leader {
    std::string mName;
    int64_t mFraction = 1;
    int64_t mLevel = 1;
    std::vector<SkillKey> mSkill;
    std::vector<Number> mAttribute;
    int64_t mPos = 1;

    static constexpr auto fields() {
        using R = Leader;
        using namespace records;
        return std::tuple{requiredText("mName", &R::mName, kLooseText), required("mFraction", &R::mFraction, kAmount),
                          required("mLevel", &R::mLevel, kLevel),        required("mSkill", &R::mSkill),
                          required("mAttribute", &R::mAttribute),        required("mPos", &R::mPos, kSlot)};
    }
    static records::Fault check(Leader& l) { return checkAttributes(l.mAttribute); }
};

// A fielded partner of the opponent: its hero, level, its one skill, the attributes and
// its grid slot.
template <class Number>
struct Partner {
    int64_t mHeroid = 0;
    int64_t mLevel = 1;
    PartnerSkill mSkills;
    std::vector<Number> mAttribute;
    int64_t mId = 1;

    static constexpr auto fields() {
        using R = Partner;
        using namespace records;
        return std::tuple{required("mHeroid", &R::mHeroid, kAmount), required("mLevel", &R::mLevel, kLevel),
                          required("mSkills", &R::mSkills), required("mAttribute", &R::mAttribute),
                          required("mId", &R::mId, kSlot)};
    }
    static records::Fault check(Partner& p) { return checkAttributes(p.mAttribute); }
};

// What a fight hands out: the opponent's rank (the server's to keep) and line-up.
template <class Number>
struct LineUp {
    int64_t mArenaID = 0;
    Leader<Number> mHeroData;
    std::vector<Partner<Number>> mGeneralData;

    static constexpr auto fields() {
        using R = LineUp;
        using namespace records;
        return std::tuple{optional("mArenaID", &R::mArenaID).with(kServerOwn), required("mHeroData", &R::mHeroData),
                          required("mGeneralData", &R::mGeneralData)};
    }
};

// A win's award as the result reply carries it: prestige, diamonds, gold.
struct WinAward : ArenaAward {
    using Amount = int64_t WinAward::*;
    static constexpr Amount kSw = &ArenaAward::sw, kZs = &ArenaAward::zs, kJb = &ArenaAward::jb;

    static constexpr auto fields() {
        return std::tuple{records::required("sw", kSw), records::required("zs", kZs), records::required("jb", kJb)};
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

}  // namespace arena
