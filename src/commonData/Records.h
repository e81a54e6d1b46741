// The server's records as the client mirrors them: the player record, heroes, skills,
// talents, items and the bag, tasks, the guild list entry and applicant, the idle result
// and the arena opponent. Each record decodes itself from a wire value with `decode`,
// which checks every field it keeps: required fields must be there, optional ones take the
// default written beside them, a number may come as a digit text, unknown fields are
// ignored. A value outside what its field can mean (a negative amount, a level past any
// table, a stage 11, an attribute beyond ±1e12) is as unusable as a text where a number
// belongs, so every figure the client derives from a record stays far inside its type. A
// record with a missing required field or an unusable value is rejected whole
// (std::nullopt and one log line naming the field, never its value), so nothing from the
// server is ever half applied. In a collection (the bag, the roster, the tasks, the
// talents) a rejected entry is left out alone with its own log line and the rest stays.
// Applying records to `gameData` is the push handlers' work.
//
// The records the server keeps typed have a field list (`fields()`), from which the one
// checked reader decodes them and `records::encode` writes them, so the two sides name
// each field once. A field holds a whole number, a real, a flag, a text, an optional of
// one, a nested record with a field list of its own, or a list, fixed array or map (keyed
// by number or by text) of any of these.
#pragma once

#include <array>
#include <cassert>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Value.h"
#include "rules/EquipPrices.h"

namespace records {
// Bounds of what a field from the server can mean.
inline constexpr int64_t kMaxLevel = 1000;
inline constexpr int64_t kMaxChapter = 1000;
inline constexpr int64_t kStagesPerChapter = 10;
// The largest magnitude of a combat attribute, item attribute included.
inline constexpr double kMaxAttribute = 1e12;

// The values a whole-number field can mean; one outside them is unusable.
struct Range {
    int64_t lo = INT64_MIN;
    int64_t hi = INT64_MAX;
};
// Amounts, counts, experience and ids: never below 0.
inline constexpr Range kAmount{0, INT64_MAX};
inline constexpr Range kLevel{1, kMaxLevel};
// A level where 0 stands for "not given".
inline constexpr Range kLevelOrNone{0, kMaxLevel};
inline constexpr Range kChapter{1, kMaxChapter};
inline constexpr Range kStage{1, kStagesPerChapter};
inline constexpr Range kSlot{1, 9};

// How a field is read and written beyond its type.
enum FieldFlags : unsigned {
    kPlain = 0,
    // A text that may come as a number, taken as its decimal text.
    kLooseText = 1,
    // Filled by the client itself; read when the wire carries it, never written.
    kClientOwn = 2,
    // A map keyed by 1..n written as a list (what it reads either way); one with holes
    // stays a map keyed by number.
    kAsList = 4,
    // A text of digits written back as the number it was sent as.
    kDigitsAsNumber = 8,
    // Kept for the server alone: the client reads nothing of it, so a value it cannot read
    // is left out instead of rejecting the record.
    kServerOwn = 16,
};

// Short and full forms, and 0/1 marks. A record the wire carries in a short form (a
// mail in the list) and a full one (the mail opened) derives the full form from the
// short one and lists only its own fields after the short form's (`extend`), so a reader
// of either form names each field once. A 0/1 whole number the wire may also carry as a
// flag (the mail's open and attachment marks) is read from 0 or 1 or from false or true,
// and written as 0 or 1 (`kZeroOne`).
inline constexpr unsigned kZeroOne = 1u << 8;
template <class Short, class... F>
constexpr auto extend(const F&... more) {
    return std::tuple_cat(Short::fields(), std::tuple{more...});
}

// One field of a record's field list: its wire name (or, in a record the wire carries as
// a list, its position from 1), the member it fills, whether it must be there, and for
// whole numbers the values they may take (`outOfRange`, when given, is the log's words
// for one outside them; in a collection the range holds for every number in it). `wrap`
// names the one field each element of a collection is wrapped in on the wire
// ({"mItemID": 16} for 16). A record with a field list is read by the one checked reader
// (`decode`) and written by `records::encode`, so the client and the server name its
// fields once, and a misspelt or retyped field fails to compile on both.
template <class Record, class T>
struct Field {
    const char* name;
    T Record::*member;
    bool required;
    Range range{};
    const char* outOfRange = nullptr;
    unsigned flags = kPlain;
    int position = 0;
    const char* wrap = nullptr;

    using Type = T;
    using Owner = Record;
    constexpr Field with(unsigned more) const {
        Field f = *this;
        f.flags |= more;
        return f;
    }
    constexpr Field wrapped(const char* inner) const {
        Field f = *this;
        f.wrap = inner;
        return f;
    }
};
template <class Record, class T>
constexpr Field<Record, T> required(const char* name, T Record::*member, Range range = {}, const char* outOfRange = nullptr) {
    return {name, member, true, range, outOfRange};
}
template <class Record, class T>
constexpr Field<Record, T> optional(const char* name, T Record::*member, Range range = {}, const char* outOfRange = nullptr) {
    return {name, member, false, range, outOfRange};
}
// Text fields, required or optional, with their flags.
template <class Record>
constexpr Field<Record, std::string> requiredText(const char* name, std::string Record::*member, unsigned flags = kPlain) {
    return {name, member, true, {}, nullptr, flags};
}
template <class Record>
constexpr Field<Record, std::string> optionalText(const char* name, std::string Record::*member, unsigned flags = kPlain) {
    return {name, member, false, {}, nullptr, flags};
}
// A field the client fills itself (see kClientOwn).
template <class Record, class T>
constexpr Field<Record, T> clientOwn(const char* name, T Record::*member, Range range = {}) {
    return {name, member, false, range, nullptr, kClientOwn};
}
// Fields of a record the wire carries as a list, by position from 1.
template <class Record, class T>
constexpr Field<Record, T> requiredAt(int position, T Record::*member, Range range = {}) {
    return {nullptr, member, true, range, nullptr, kPlain, position};
}
template <class Record, class T>
constexpr Field<Record, T> optionalAt(int position, T Record::*member, Range range = {}) {
    return {nullptr, member, false, range, nullptr, kPlain, position};
}

// Which optional fields a record carried when it was read, for a record that must be
// written back in the shape it came in (a prop has no stars at all, a partner's skill no
// equipped flag). Not part of the record's value: two records equal field for field are
// equal whatever they carried.
struct Presence {
    uint64_t bits = 0;
    bool operator==(const Presence&) const { return true; }
};

// A fault a record's own check finds once its fields are read: the field and what is
// wrong with it. A record may declare `static records::Fault check(Record&)`, which also
// fills what the record derives from its fields.
struct Fault {
    const char* field = nullptr;
    const char* what = nullptr;
};

template <class T>
concept HasFields = requires { T::fields(); };
template <class T>
concept HasPresence = requires(T t) { t.presence; };

namespace detail {
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

template <class Record, class F>
constexpr void eachField(F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, Record::fields());
}
// The place of `member` in the field list, or -1.
template <class Record, class T>
constexpr int indexOf(T Record::*member) {
    int index = -1, i = 0;
    eachField<Record>([&](const auto& field) {
        if constexpr (std::is_same_v<decltype(field.member), T Record::*>)
            if (field.member == member) index = i;
        ++i;
    });
    return index;
}
}  // namespace detail

// The wire name of a field, from the field list: what a patch that updates the one field
// names it by.
template <class Record, class T>
constexpr const char* name(T Record::*member) {
    const char* found = nullptr;
    detail::eachField<Record>([&](const auto& field) {
        if constexpr (std::is_same_v<decltype(field.member), T Record::*>)
            if (field.member == member) found = field.name;
    });
    return found;
}

// The place from 1 of a field of a record the wire carries as a list, from the field
// list; 0 for a field that is named.
template <class Record, class T>
constexpr int position(T Record::*member) {
    int found = 0;
    detail::eachField<Record>([&](const auto& field) {
        if constexpr (std::is_same_v<decltype(field.member), T Record::*>)
            if (field.member == member) found = field.position;
    });
    return found;
}

// Whether a record read from the wire carried the field, or was marked as carrying it.
template <HasPresence Record, class T>
bool carries(const Record& record, T Record::*member) {
    int i = detail::indexOf(member);
    return i >= 0 && (record.presence.bits >> i & 1);
}
// Marks fields as carried, so they are written even when they hold their default.
template <HasPresence Record, class... T>
void carry(Record& record, T Record::*... members) {
    ((record.presence.bits |= uint64_t(1) << detail::indexOf(members)), ...);
}

template <class Record>
engine::Value encode(const Record& record);

namespace detail {
inline engine::Value put(int64_t v, unsigned flags) { return engine::Value((flags & kZeroOne) ? int64_t(v != 0) : v); }
inline engine::Value put(bool v, unsigned) { return engine::Value(v); }
inline engine::Value put(double v, unsigned) { return engine::Value(v); }
inline engine::Value put(const std::string& v, unsigned flags) {
    if (flags & kDigitsAsNumber)
        if (auto n = engine::Value(v).toInt(); n && std::to_string(*n) == v) return engine::Value(*n);
    return engine::Value(v);
}
template <HasFields R>
engine::Value put(const R& v, unsigned) {
    return records::encode(v);
}
template <class T>
engine::Value element(const T& v, unsigned flags, const char* wrap);
template <class T>
engine::Value put(const std::vector<T>& v, unsigned flags, const char* wrap = nullptr) {
    engine::Value out(engine::Value::List{});
    for (const auto& e : v) out.push(element(e, flags, wrap));
    return out;
}
template <class T, size_t N>
engine::Value put(const std::array<T, N>& v, unsigned flags, const char* wrap = nullptr) {
    engine::Value out(engine::Value::List{});
    for (const auto& e : v) out.push(element(e, flags, wrap));
    return out;
}
template <class T>
engine::Value put(const std::map<int64_t, T>& v, unsigned flags, const char* wrap = nullptr) {
    // A list only when it has no holes: the reader takes a map keyed by number as well,
    // but not a list with nothing at a place.
    if ((flags & kAsList) && (v.empty() || (v.begin()->first == 1 && v.rbegin()->first == int64_t(v.size())))) {
        engine::Value::List out;
        for (const auto& [k, e] : v) out.push_back(element(e, flags, wrap));
        return engine::Value(std::move(out));
    }
    engine::Value out(engine::Value::Map{});
    for (const auto& [k, e] : v) out.set(k, element(e, flags, wrap));
    return out;
}
template <class T>
engine::Value put(const std::map<std::string, T>& v, unsigned flags, const char* wrap = nullptr) {
    engine::Value out(engine::Value::Map{});
    for (const auto& [k, e] : v) out.set(k, element(e, flags, wrap));
    return out;
}
template <class T>
engine::Value put(const T& v, unsigned flags, const char*) {
    return put(v, flags);
}
template <class T>
engine::Value element(const T& v, unsigned flags, const char* wrap) {
    engine::Value e = put(v, flags, nullptr);
    if (!wrap) return e;
    engine::Value out(engine::Value::Map{});
    out.set(wrap, std::move(e));
    return out;
}
}  // namespace detail

// Collections of records as the wire carries them: a list, a map keyed by number.
template <class Record>
engine::Value encode(const std::vector<Record>& list) {
    return detail::put(list, kPlain);
}
template <class Record>
engine::Value encode(const std::map<int64_t, Record>& map) {
    return detail::put(map, kPlain);
}

// A record with a field list as the wire carries it: a map of its fields (a list, for a
// record of positions). An optional one that holds nothing is left out, and so is one the
// record did not carry when it holds its default (for a record that keeps its presence);
// the client's own fields are never written.
template <class Record>
engine::Value encode(const Record& record) {
    engine::Value out;
    int index = 0;
    static const Record defaults{};
    detail::eachField<Record>([&](const auto& f) {
        const int i = index++;
        if (f.flags & kClientOwn) return;
        const auto& v = record.*(f.member);
        engine::Value written;
        if constexpr (detail::IsOptional<std::decay_t<decltype(v)>>::value) {
            if (!v) return;
            written = detail::put(*v, f.flags, f.wrap);
        } else {
            if constexpr (HasPresence<Record>) {
                bool carried = record.presence.bits >> i & 1;
                if (!f.required && !carried && v == defaults.*(f.member)) return;
            }
            written = detail::put(v, f.flags, f.wrap);
        }
        if (f.name) {
            out.set(f.name, std::move(written));
        } else {
            auto& list = out.list();
            if (list.size() < size_t(f.position)) list.resize(size_t(f.position));
            list[size_t(f.position - 1)] = std::move(written);
        }
    });
    if (out.isNil()) out = engine::Value(engine::Value::Map{});
    return out;
}
}  // namespace records

// One of the leader's skills, or a partner's one skill: [key, experience, equipped].
// Required: the key (a skill table row key) and the experience. Optional: the equipped
// flag (false; a partner's record carries none).
struct SkillRecord {
    std::string key;
    int64_t exp = 0;
    bool equipped = false;
    records::Presence presence;

    static constexpr auto fields() {
        return std::tuple{records::requiredAt(1, &SkillRecord::key),
                          records::requiredAt(2, &SkillRecord::exp, records::kAmount),
                          records::optionalAt(3, &SkillRecord::equipped)};
    }
    static std::optional<SkillRecord> decode(const engine::Value& v);
    bool operator==(const SkillRecord&) const = default;
};

// A talent, led by its talent table row key; the client reads nothing else of it. A bare
// key is the same record.
struct TalentRecord {
    std::string key;

    static constexpr bool kMayBeBare = true;
    static constexpr auto fields() { return std::tuple{records::requiredAt(1, &TalentRecord::key)}; }

    static std::optional<TalentRecord> decode(const engine::Value& v);
    bool operator==(const TalentRecord&) const = default;
};

// The campaign progress `mMapData`. Required: `bigMapId`, `smallMapId`. Optional (empty):
// `star`, `box`, `times`, each by chapter and then by stage (or chest), sent as lists or
// as maps keyed by number.
struct CampaignProgress {
    int64_t bigMapId = 1;
    int64_t smallMapId = 1;
    std::map<int64_t, std::map<int64_t, int64_t>> star;
    std::map<int64_t, std::map<int64_t, bool>> box;
    std::map<int64_t, std::map<int64_t, int64_t>> times;

    // Absent entries read as 0 stars, an unclaimed chest and no attempts left.
    int64_t starAt(int64_t chapter, int64_t stage) const;
    bool boxAt(int64_t chapter, int64_t chest) const;
    int64_t timesAt(int64_t chapter, int64_t stage) const;

    static constexpr auto fields() {
        using R = CampaignProgress;
        using records::kAsList;
        return std::tuple{records::required("bigMapId", &R::bigMapId, records::kChapter),
                          records::required("smallMapId", &R::smallMapId, records::kStage),
                          records::optional("star", &R::star, {0, 3}).with(kAsList),
                          records::optional("box", &R::box).with(kAsList),
                          records::optional("times", &R::times, records::kAmount).with(kAsList)};
    }

    static std::optional<CampaignProgress> decode(const engine::Value& v);
    bool operator==(const CampaignProgress&) const = default;
};

// One guild store stock entry: the goods' row key and how many are left.
struct UnionStock {
    std::string itemid;
    int64_t number = 0;
    static constexpr auto fields() {
        return std::tuple{records::requiredText("itemid", &UnionStock::itemid),
                          records::required("number", &UnionStock::number)};
    }
    bool operator==(const UnionStock&) const = default;
};

// One entry of `mUnionFightMap`: guild dungeon attempts used today.
struct UnionFight {
    int64_t mMapID = 0;
    int64_t mCount = 0;
    static constexpr auto fields() {
        return std::tuple{records::required("mMapID", &UnionFight::mMapID),
                          records::required("mCount", &UnionFight::mCount, records::kAmount)};
    }
    bool operator==(const UnionFight&) const = default;
};

// The player record `gameData.USER_MSG`, pushed whole at login and patched field by field
// afterwards. Required: mRoleName, mEntityID, mFraction, mLevel, mExp, mPos, mGold,
// mDiamond, mMapData. Every other field is optional with the default written beside it.
// Decoding also fills the two fields the client adds at login: `heroid` (a copy of
// mFraction) and `unionGkTimes` (attempts left per guild dungeon 1 to 100: 3 minus the
// count of mUnionFightMap, 3 where it names none).
struct PlayerRecord {
    static constexpr int kGuildDungeons = 100;
    static constexpr int64_t kGuildDungeonAttempts = 3;

    std::string mRoleName;
    int64_t mEntityID = 0;
    int64_t mFraction = 0;
    int64_t heroid = 0;
    int64_t mLevel = 1;
    int64_t mExp = 0;
    int64_t mVIPLevel = 0;
    int64_t mPos = 1;
    int64_t mGold = 0;
    int64_t mDiamond = 0;
    int64_t mPrestige = 0;
    int64_t mLiveness = 0;
    // Claimed flag of liveness chest 1 to 4, at index 0 to 3.
    std::array<bool, 4> mTaskBox{};
    // YYYYMMDD of the last sign-in; absent before the first one.
    std::optional<int64_t> mSignDate;
    int64_t mSignCount = 0;
    CampaignProgress mMapData;
    int64_t mSaoDang = 0;
    int64_t mMaxSaoDang = 0;
    int64_t mCurTiaoZhanID = 0;
    int64_t mCurMaxTiaoZhanID = 0;
    int64_t mTiaoZhan = 0;
    int64_t mPvpDekaronNum = 0;
    int64_t mPvpDekaronCount = 0;
    // Prestige-shop row key -> purchases left.
    std::map<std::string, int64_t> mPvpBuyItemCount;
    int64_t mRonglian = 0;
    int64_t mEquipRefresh = 0;
    int64_t mLuckyValue = 0;
    int64_t mCleanShopDatetimes = 0;
    int64_t mBlackMarketTime = 0;
    int64_t mUnionID = 0;
    std::string mUnionName;
    int64_t mUnionContribution = 0;
    // YYYYMMDD of the last guild donation, kept as text (it may come as a number).
    std::optional<std::string> mUnionContributeDate;
    // Guild store row key -> stock.
    std::map<std::string, UnionStock> mUnionShopTable;
    // Guild store entry ID -> purchases sent.
    std::map<int64_t, int64_t> mUnionStoreItem;
    std::vector<UnionFight> mUnionFightMap;
    // Guild dungeon 1..100 -> attempts left today.
    std::map<int64_t, int64_t> unionGkTimes;

    static constexpr auto fields() {
        using R = PlayerRecord;
        using namespace records;
        return std::tuple{
            requiredText("mRoleName", &R::mRoleName, kLooseText),
            required("mEntityID", &R::mEntityID, kAmount),
            required("mFraction", &R::mFraction, kAmount),
            required("mLevel", &R::mLevel, kLevel),
            required("mExp", &R::mExp, kAmount),
            optional("mVIPLevel", &R::mVIPLevel, kLevelOrNone),
            required("mPos", &R::mPos, kSlot),
            required("mGold", &R::mGold, kAmount),
            required("mDiamond", &R::mDiamond, kAmount),
            optional("mPrestige", &R::mPrestige, kAmount),
            optional("mLiveness", &R::mLiveness, kAmount),
            optional("mTaskBox", &R::mTaskBox),
            optional("mSignDate", &R::mSignDate),
            optional("mSignCount", &R::mSignCount, kAmount),
            required("mMapData", &R::mMapData),
            optional("mSaoDang", &R::mSaoDang, kAmount),
            optional("mMaxSaoDang", &R::mMaxSaoDang, kAmount),
            optional("mCurTiaoZhanID", &R::mCurTiaoZhanID, kAmount),
            optional("mCurMaxTiaoZhanID", &R::mCurMaxTiaoZhanID, kAmount),
            optional("mTiaoZhan", &R::mTiaoZhan, kAmount),
            optional("mPvpDekaronNum", &R::mPvpDekaronNum, kAmount),
            optional("mPvpDekaronCount", &R::mPvpDekaronCount, kAmount),
            optional("mPvpBuyItemCount", &R::mPvpBuyItemCount, kAmount),
            optional("mRonglian", &R::mRonglian, kAmount),
            optional("mEquipRefresh", &R::mEquipRefresh, kAmount),
            optional("mLuckyValue", &R::mLuckyValue, kAmount),
            optional("mCleanShopDatetimes", &R::mCleanShopDatetimes),
            optional("mBlackMarketTime", &R::mBlackMarketTime),
            optional("mUnionID", &R::mUnionID, kAmount),
            optionalText("mUnionName", &R::mUnionName, kLooseText),
            optional("mUnionContribution", &R::mUnionContribution, kAmount),
            optional("mUnionContributeDate", &R::mUnionContributeDate).with(kLooseText | kDigitsAsNumber),
            optional("mUnionShopTable", &R::mUnionShopTable),
            optional("mUnionStoreItem", &R::mUnionStoreItem, kAmount),
            optional("mUnionFightMap", &R::mUnionFightMap)};
    }
    // Fills heroid and unionGkTimes.
    static records::Fault check(PlayerRecord& p);
    static std::optional<PlayerRecord> decode(const engine::Value& v);
    bool operator==(const PlayerRecord&) const = default;
};

// A partner hero. Required: id (0 not owned, 1 to 9 fielded on that slot, above 100 in
// reserve), heroid, Level, Exp, skills. Optional: talent (none).
struct HeroRecord {
    int64_t id = 0;
    int64_t heroid = 0;
    int64_t Level = 1;
    int64_t Exp = 0;
    SkillRecord skills;
    std::vector<TalentRecord> talent;

    static constexpr auto fields() {
        using R = HeroRecord;
        using namespace records;
        return std::tuple{required("id", &R::id, kAmount), required("heroid", &R::heroid, kAmount),
                          required("Level", &R::Level, kLevel), required("Exp", &R::Exp, kAmount),
                          required("skills", &R::skills), optional("talent", &R::talent)};
    }
    // 0 not owned, 1 to 9 a grid slot, above 100 the reserve; nothing else is a place.
    static records::Fault check(HeroRecord& h);
    static std::optional<HeroRecord> decode(const engine::Value& v);
    bool operator==(const HeroRecord&) const = default;
};

// An item in the bag or worn. Required: mType (1 equipment, 2 prop, 3 gem), mItemID,
// mColor, and mItemNum for props and gems. Optional (0): mID, mStar, mQiangHua,
// mHoleCount, the four sub-attributes, mItemNum for equipment; mEmbedGem (none). The
// server's own figures (bound, locked, the piece count and smelting value it keeps) the
// client reads nothing of. An item keeps which fields it carried: a prop has no stars or
// holes at all, and is written back without them.
struct ItemRecord {
    int64_t mType = 1;
    int64_t mItemID = 0;
    int64_t mID = 0;
    int64_t mColor = 1;
    int64_t mStar = 0;
    int64_t mQiangHua = 0;
    int64_t mHoleCount = 0;
    // Hole number -> the socketed gem's item id.
    std::map<int64_t, int64_t> mEmbedGem;
    int64_t mLiliang = 0;
    int64_t mMinjie = 0;
    int64_t mZhili = 0;
    int64_t mNaili = 0;
    int64_t mItemNum = 0;
    std::optional<int64_t> mBind, mLock, mItemNumber, mRonglian;
    records::Presence presence;

    static constexpr auto fields() {
        using R = ItemRecord;
        using namespace records;
        // Enhancement stops at 10: a higher level is no level the game knows, and would
        // index past the enhancement factors.
        constexpr Range kEnhancement{0, equipprices::kMaxQiangHua};
        constexpr Range kSubAttribute{0, int64_t(kMaxAttribute)};
        return std::tuple{required("mType", &R::mType, {1, 3}, "not an item kind 1 to 3"),
                          required("mItemID", &R::mItemID, kAmount),
                          required("mColor", &R::mColor, {1, 5}),
                          optional("mID", &R::mID, kAmount),
                          optional("mStar", &R::mStar, {0, 10}),
                          optional("mQiangHua", &R::mQiangHua, kEnhancement),
                          optional("mHoleCount", &R::mHoleCount, {0, 10}),
                          optional("mEmbedGem", &R::mEmbedGem, kAmount).wrapped("mItemID"),
                          optional("mLiliang", &R::mLiliang, kSubAttribute),
                          optional("mMinjie", &R::mMinjie, kSubAttribute),
                          optional("mZhili", &R::mZhili, kSubAttribute),
                          optional("mNaili", &R::mNaili, kSubAttribute),
                          optional("mItemNum", &R::mItemNum, kAmount),
                          optional("mBind", &R::mBind).with(kServerOwn),
                          optional("mLock", &R::mLock).with(kServerOwn),
                          optional("mItemNumber", &R::mItemNumber).with(kServerOwn),
                          optional("mRonglian", &R::mRonglian).with(kServerOwn)};
    }
    // A prop's or gem's count is required.
    static records::Fault check(ItemRecord& item);
    static std::optional<ItemRecord> decode(const engine::Value& v);
    bool operator==(const ItemRecord&) const = default;
};

// A daily task (id below 100) or an achievement. Required: mTaskState, 1 in progress,
// 2 claimable, 3 claimed. Optional: mProgress, the server's count of the actions done
// toward a daily task, which the client reads nothing of. The server keeps its tasks in
// this record too.
struct TaskRecord {
    static constexpr int64_t kInProgress = 1, kClaimable = 2, kClaimed = 3;
    int64_t mTaskState = kInProgress;
    std::optional<int64_t> mProgress;

    static constexpr auto fields() {
        return std::tuple{records::required("mTaskState", &TaskRecord::mTaskState, {kInProgress, kClaimed},
                                            "not a task state 1 to 3"),
                          records::optional("mProgress", &TaskRecord::mProgress)};
    }
    static std::optional<TaskRecord> decode(const engine::Value& v);
    bool operator==(const TaskRecord&) const = default;
};

// One entry of the guild list. Required: mUnionID, mUnionName (a number is taken as its
// text). Optional: mExp, the member counts, gonghuiindex (0), mAutoJoin (false),
// mAnnounce (empty). The server writes every entry of its list from this record;
// gonghuiindex, the entry's place in the client's list, is the client's own.
struct UnionSummary {
    int64_t mUnionID = 0;
    std::string mUnionName;
    int64_t mExp = 0;
    int64_t mCurMemberCount = 0;
    int64_t mMaxMemberCount = 0;
    bool mAutoJoin = false;
    std::string mAnnounce;
    int64_t gonghuiindex = 0;

    static constexpr auto fields() {
        using R = UnionSummary;
        constexpr records::Range kAmount{0, INT64_MAX};
        return std::tuple{records::required("mUnionID", &R::mUnionID, kAmount),
                          records::requiredText("mUnionName", &R::mUnionName, records::kLooseText),
                          records::optional("mExp", &R::mExp, kAmount),
                          records::optional("mCurMemberCount", &R::mCurMemberCount, kAmount),
                          records::optional("mMaxMemberCount", &R::mMaxMemberCount, kAmount),
                          records::optional("mAutoJoin", &R::mAutoJoin),
                          records::optionalText("mAnnounce", &R::mAnnounce, records::kLooseText),
                          records::clientOwn("gonghuiindex", &R::gonghuiindex, kAmount)};
    }

    static std::optional<UnionSummary> decode(const engine::Value& v);
    bool operator==(const UnionSummary&) const = default;
};

// An application to the player's guild, built from the push's six values in order
// (user id, role name, level, VIP level, combat power, leader hero id), all required.
struct UnionApplicant {
    int64_t mUserid = 0;
    std::string mName;
    int64_t mLevel = 0;
    int64_t mVipLevel = 0;
    int64_t mzhanli = 0;
    int64_t mFraction = 0;

    static std::optional<UnionApplicant> decode(const engine::Value& values);
    bool operator==(const UnionApplicant&) const = default;
};

// A hero's levels gained, the positional triple [hero id, ignored, levels gained].
struct HeroLevelUp {
    int64_t heroId = 0;
    int64_t levels = 0;

    static std::optional<HeroLevelUp> decode(const engine::Value& v);
    bool operator==(const HeroLevelUp&) const = default;
};

// One drop of an idle or sweep result: {mItemID}.
struct IdleDrop {
    int64_t mItemID = 0;

    static constexpr auto fields() {
        return std::tuple{records::required("mItemID", &IdleDrop::mItemID, records::Range{0, INT64_MAX})};
    }
};

// An idle or sweep result. Required: time (text, or a number kept as its text), win,
// fail, gold, exp. Optional: upgrade (at most five), equip (the drops' item ids). The
// server writes it from this record too: the fields by the list, `upgrade` as level-up
// triples and `equip` as IdleDrop records under the names beside it.
struct IdleResult {
    std::string time;
    int64_t win = 0;
    int64_t fail = 0;
    int64_t gold = 0;
    int64_t exp = 0;
    std::vector<HeroLevelUp> upgrade;
    std::vector<int64_t> equip;

    static constexpr const char* kUpgrade = "upgrade";
    static constexpr const char* kEquip = "equip";
    static constexpr auto fields() {
        using R = IdleResult;
        constexpr records::Range kAmount{0, INT64_MAX};
        return std::tuple{records::requiredText("time", &R::time, records::kLooseText),
                          records::required("win", &R::win, kAmount), records::required("fail", &R::fail, kAmount),
                          records::required("gold", &R::gold, kAmount), records::required("exp", &R::exp, kAmount)};
    }
    static std::optional<IdleResult> decode(const engine::Value& v);
    bool operator==(const IdleResult&) const = default;
};

// `gameData.GUAJI_MSG`: a result kept until the main scene is next built.
struct PendingIdleResult {
    int64_t bMapId = 1;
    int64_t mapId = 1;
    IdleResult msg;
};

// A member of the guild dungeon team (`COMBAT_DATA.union_heros_msg`): the leader as
// {mHeroid} alone, or a guild member's mercenary hero. Required: mHeroid. Optional:
// mLevel, mCapality (0), mSkills (only its first entry, the skill cast, is kept),
// mAttribute (none; the battle ignores it for mercenaries). The server writes a
// member's mercenary from this record: the fields by the list, the two lists beside it.
struct UnionHeroEntry {
    int64_t mHeroid = 0;
    int64_t mLevel = 0;
    std::vector<std::string> mSkills;
    std::vector<double> mAttribute;
    int64_t mCapality = 0;

    static constexpr const char* kSkills = "mSkills";
    static constexpr const char* kAttribute = "mAttribute";
    static constexpr auto fields() {
        using R = UnionHeroEntry;
        return std::tuple{records::required("mHeroid", &R::mHeroid, records::Range{0, INT64_MAX}),
                          records::optional("mLevel", &R::mLevel, records::Range{0, records::kMaxLevel}),
                          records::optional("mCapality", &R::mCapality, records::Range{0, INT64_MAX})};
    }
    static std::optional<UnionHeroEntry> decode(const engine::Value& v);
    bool operator==(const UnionHeroEntry&) const = default;
};

// The arena opponent's line-up (`COMBAT_DATA.pvpMsg`), the reply of the fight request,
// as the battle keeps it: read through the wire's line-up record (ArenaRecords.h), whose
// fields are all required but the rank, and keeping of it the leader {mName, mFraction,
// mLevel, mSkill (the key of each skill entry), mAttribute (fourteen values), mPos 1..9}
// and each fielded partner {mHeroid, mLevel, mSkills (its skill's key), mAttribute
// (fourteen), mId 1..9}.
struct ArenaFightRecord {
    static constexpr size_t kAttributes = 14;
    struct Leader {
        std::string mName;
        int64_t mFraction = 0;
        int64_t mLevel = 1;
        std::vector<std::string> mSkill;
        std::vector<double> mAttribute;
        int64_t mPos = 1;
        bool operator==(const Leader&) const = default;
    };
    struct Partner {
        int64_t mHeroid = 0;
        int64_t mLevel = 1;
        std::vector<std::string> mSkills;
        std::vector<double> mAttribute;
        int64_t mId = 1;
        bool operator==(const Partner&) const = default;
    };
    Leader mHeroData;
    std::vector<Partner> mGeneralData;

    static std::optional<ArenaFightRecord> decode(const engine::Value& v);
    bool operator==(const ArenaFightRecord&) const = default;
};

// Collections as the login pushes carry them. A collection keyed by what its entries
// are (bag keys, task ids, a hero's place) or read only as a whole (talents) leaves out a
// rejected entry alone. A list whose positions the client sends back to the server (the
// leader's skills, the guild list) is rejected whole instead: leaving one entry out would
// move every later one onto its neighbour's position, and the client would equip, or
// credit, the wrong one.
namespace records {
// The hero roster {HaveGetGenral, NoHave}: owned partners first, then the others.
std::optional<std::vector<std::shared_ptr<HeroRecord>>> decodeHeroRoster(const engine::Value& v);
std::optional<std::vector<SkillRecord>> decodeSkillList(const engine::Value& v);
std::optional<std::vector<TalentRecord>> decodeTalentList(const engine::Value& v);
// Bag key -> item, every kind together.
std::optional<std::map<int64_t, std::shared_ptr<ItemRecord>>> decodeBagContents(const engine::Value& v);
// Task id -> task.
std::optional<std::map<int64_t, TaskRecord>> decodeTaskMap(const engine::Value& v);
std::optional<std::vector<UnionSummary>> decodeUnionList(const engine::Value& v);
}  // namespace records

// The server's own documents: the mails of a player's box, its shops' offers and the
// guilds of the shared guild list, kept typed by the server and saved in the shapes it
// always saved them in. Of these the client reads a mail's two forms (the heading and the
// opened mail, which its mail screens extend with the attachment they show) and the shop
// offer; the rest live here to be read by the one checked reader. Each flat field is in
// the record's field list; what is a container (a mail's attachment, a guild's members)
// is kept by the server under the name written beside the list, and the reader here
// takes it in with the same checks.

// A mail's `mOtherData`: what it gives (each amount absent when the mail names none), and
// in an arena report the attacker. `mItemList` holds [item id, kind, count] triples.
struct StoredMailGift {
    std::optional<int64_t> mGold;
    std::optional<int64_t> mDiamond;
    std::optional<int64_t> mPrestige;
    std::optional<int64_t> mUserID;
    std::optional<std::vector<std::array<int64_t, 3>>> mItemList;

    static constexpr const char* kItemList = "mItemList";
    static constexpr auto fields() {
        using R = StoredMailGift;
        return std::tuple{records::optional("mGold", &R::mGold), records::optional("mDiamond", &R::mDiamond),
                          records::optional("mPrestige", &R::mPrestige), records::optional("mUserID", &R::mUserID)};
    }
    bool operator==(const StoredMailGift&) const = default;
};

// A mail in the short form the mail list carries, as the client's mail list reads it
// and the server writes it. Required, all: mIndex and mMailID (0 or more), mTitle and
// mSenderName (a number is taken as its text), mDate, and the 0/1 marks mIsOpen,
// mIsHaveItem and mGetItem.
struct MailHeading {
    int64_t mIndex = 0;
    int64_t mMailID = 0;
    std::string mTitle;
    std::string mSenderName;
    int64_t mDate = 0;
    int64_t mIsOpen = 0;
    int64_t mIsHaveItem = 0;
    int64_t mGetItem = 0;

    static constexpr auto fields() {
        using R = MailHeading;
        using namespace records;
        return std::tuple{required("mIndex", &R::mIndex, kAmount), required("mMailID", &R::mMailID, kAmount),
                          requiredText("mTitle", &R::mTitle, kLooseText),
                          requiredText("mSenderName", &R::mSenderName, kLooseText),
                          required("mDate", &R::mDate), required("mIsOpen", &R::mIsOpen).with(kZeroOne),
                          required("mIsHaveItem", &R::mIsHaveItem).with(kZeroOne),
                          required("mGetItem", &R::mGetItem).with(kZeroOne)};
    }
    static std::optional<MailHeading> decode(const engine::Value& v);
    bool operator==(const MailHeading&) const = default;
};

// A mail in its full form, opened: the heading and the body, the salutation and the
// kind, all required (texts may come as numbers). Its attachment is read beside the list
// by the side that keeps it: the server's box its own record (StoredMail), the client's
// mail detail the one it shows.
struct OpenedMail : MailHeading {
    std::string mContent;
    std::string mContentHead;
    int64_t mType = 0;

    static constexpr auto fields() {
        using R = OpenedMail;
        using namespace records;
        return extend<MailHeading>(requiredText("mContent", &R::mContent, kLooseText),
                                   requiredText("mContentHead", &R::mContentHead, kLooseText),
                                   required("mType", &R::mType));
    }
    static std::optional<OpenedMail> decode(const engine::Value& v);
    bool operator==(const OpenedMail&) const = default;
};

// A mail of the server's box: its full form and what it gives. Written by the full
// form's field list, the attachment beside it.
struct StoredMail : OpenedMail {
    std::optional<StoredMailGift> mOtherData;

    // Whether its attachment is still there to take.
    bool giftWaiting() const { return mIsHaveItem == 1 && mGetItem == 0; }

    static constexpr const char* kOtherData = "mOtherData";
    static std::optional<StoredMail> decode(const engine::Value& v);
    bool operator==(const StoredMail&) const = default;
};

// A shop's offer as the load and refresh replies carry it. Required: ItemId (the
// ShopInfo row key; a number is taken as its text, an empty key names nothing), State
// (units left, 0 sold out). Optional: MoneyType (the currency, 1 gold when absent). The
// server keeps its shops' offers in this record and writes them from it.
struct ShopOfferRecord {
    std::string ItemId;
    int64_t State = 0;
    int64_t MoneyType = 1;

    static constexpr auto fields() {
        using R = ShopOfferRecord;
        using namespace records;
        return std::tuple{requiredText("ItemId", &R::ItemId, kLooseText), required("State", &R::State, kAmount),
                          optional("MoneyType", &R::MoneyType)};
    }
    static records::Fault check(ShopOfferRecord& offer);
    static std::optional<ShopOfferRecord> decode(const engine::Value& v);
    bool operator==(const ShopOfferRecord&) const = default;
};

// The server's shops as saved: the offers of the gold, diamond and discount shops (each
// absent until it is first opened) and the count the shops' and the forge's offers
// follow. A shop whose saved offers do not read is left out, to be dealt anew, and the
// rest stays.
struct StoredShops {
    int64_t roll = 0;
    std::optional<std::vector<ShopOfferRecord>> shop1, shop2, shop3;

    // The offers of shop 1 to 3.
    std::optional<std::vector<ShopOfferRecord>>& offers(int64_t shop) {
        return shop == 1 ? shop1 : shop == 2 ? shop2 : shop3;
    }

    static constexpr auto fields() {
        using R = StoredShops;
        using namespace records;
        return std::tuple{optional("roll", &R::roll), optional("shop1", &R::shop1).with(kServerOwn),
                          optional("shop2", &R::shop2).with(kServerOwn),
                          optional("shop3", &R::shop3).with(kServerOwn)};
    }
    static std::optional<StoredShops> decode(const engine::Value& v);
    bool operator==(const StoredShops&) const = default;
};

// A guild of the server's shared list: its list-entry fields, its leader, its members
// (user id -> contribution) and the user ids that applied (absent until the first one).
struct StoredGuild {
    int64_t mUnionID = 0;
    std::string mUnionName;
    int64_t mExp = 0;
    int64_t mMaxMemberCount = 0;
    bool mAutoJoin = false;
    std::string mAnnounce;
    int64_t mMasterID = 0;
    std::map<int64_t, int64_t> members;
    std::optional<std::vector<int64_t>> applicants;

    static constexpr const char* kMembers = "members";
    static constexpr const char* kApplicants = "applicants";
    static constexpr auto fields() {
        using R = StoredGuild;
        constexpr records::Range kAmount{0, INT64_MAX};
        return std::tuple{records::required("mUnionID", &R::mUnionID, records::Range{1, INT64_MAX}),
                          records::requiredText("mUnionName", &R::mUnionName),
                          records::required("mExp", &R::mExp, kAmount),
                          records::required("mMaxMemberCount", &R::mMaxMemberCount, kAmount),
                          records::required("mAutoJoin", &R::mAutoJoin),
                          records::requiredText("mAnnounce", &R::mAnnounce),
                          records::required("mMasterID", &R::mMasterID)};
    }
    static std::optional<StoredGuild> decode(const engine::Value& v);
    bool operator==(const StoredGuild&) const = default;
};

// The place of a dissolved guild in the shared list: its id 0 and nothing else.
struct StoredGuildHole {
    int64_t mUnionID = 0;

    static constexpr auto fields() { return std::tuple{records::required("mUnionID", &StoredGuildHole::mUnionID)}; }
    static std::optional<StoredGuildHole> decode(const engine::Value& v);
};

namespace records {
// A player's mail box as saved: a mail that does not read is left out alone.
std::optional<std::vector<StoredMail>> decodeMailBox(const engine::Value& v);
}  // namespace records

// The server's arena board, one seat per rank, stored as the list of the seats'
// occupants: a user id, or a challenger as a negative number, each a bare whole number (a
// digit text reads as its number). The client reads none of it; it lives here to be read
// by the one checked reader. A seat that does not read seats no one: the server keeps it
// as it was stored, so no later rank moves, and logs it.
struct ArenaSeat {
    int64_t occupant = 0;

    static constexpr bool kMayBeBare = true;
    static constexpr auto fields() { return std::tuple{records::requiredAt(1, &ArenaSeat::occupant)}; }
    // The seat as the board stores it.
    engine::Value document() const { return engine::Value(occupant); }
    bool operator==(const ArenaSeat&) const = default;
};

namespace records {
// The seat at `rank` of the stored board (the rank names it in the log line).
std::optional<ArenaSeat> decodeArenaSeat(const engine::Value& v, int64_t rank);
}  // namespace records
// The detail of one guild with its members, as the server writes it and the guild
// screens read it. The flat fields are in the field lists; what is kept beside a list
// (a member's online flag, which comes as true/false or 1/0, and the hero it lends; the
// detail's members) is read and written under the name declared beside it.

// One member of a guild detail. Required: mUserID. Optional: what its role shows (absent
// for an account with no role yet: the name, level, combat power and leader hero id, the
// hero as a number or a digit text), its contribution (0), mIsOnLine (false) and
// mGeneralData, the mercenary it lends, kept as it came: the dungeon team reads it as a
// UnionHeroEntry and hands it on unchanged. A value of an unusable type drops the member.
struct UnionMember {
    int64_t mUserID = 0;
    std::string mRoleName;
    int64_t mUserLevel = 0;
    int64_t mCapality = 0;
    int64_t mContribute = 0;
    bool mIsOnLine = false;
    int64_t mFraction = 0;
    engine::Value mGeneralData;
    // What the server wrote: a field it carries is written even when it holds nothing.
    records::Presence presence;

    static constexpr const char* kIsOnLine = "mIsOnLine";
    static constexpr const char* kGeneralData = "mGeneralData";
    static constexpr auto fields() {
        using R = UnionMember;
        return std::tuple{records::required("mUserID", &R::mUserID),
                          records::optionalText("mRoleName", &R::mRoleName, records::kLooseText),
                          records::optional("mUserLevel", &R::mUserLevel),
                          records::optional("mCapality", &R::mCapality),
                          records::optional("mContribute", &R::mContribute),
                          records::optional("mFraction", &R::mFraction)};
    }
    static std::optional<UnionMember> decode(const engine::Value& v);
};

// The detail of one guild. Required: mMasterID and mMember (a map, or an empty list for
// a guild that lost every member); a member that does not decode is left out alone.
// Optional: mExp (0).
struct UnionDetail {
    int64_t mMasterID = 0;
    int64_t mExp = 0;
    // Keyed by user id; the map's own order is the order the screens list them in.
    std::map<int64_t, UnionMember> mMember;

    static constexpr const char* kMember = "mMember";
    static constexpr auto fields() {
        using R = UnionDetail;
        return std::tuple{records::required("mMasterID", &R::mMasterID), records::optional("mExp", &R::mExp)};
    }
    static std::optional<UnionDetail> decode(const engine::Value& v);
};
// A record's JSON text written straight from its field list: `records::json::append`
// appends what `encode` followed by the server's JSON writer (server/Doc.h `appendJson`)
// makes of the record, byte for byte, without building the value in between. The server
// writes every changed player's saved document this way, so the two must never differ:
// the fields in the order of their names (the order of a map's keys), a whole number as
// it is, a real that is not finite as null and an integral one with ".0", texts escaped
// with bytes that are not UTF-8 as U+FFFD, a map's integer keys as "#n" and a text key
// that starts with '#' with a second one. A field with a flag this writer does not know
// fails to compile here, rather than be written other than `encode` writes it.
namespace records::json {
// The pieces of the text.
void text(std::string& out, std::string_view s);
void whole(std::string& out, int64_t n);
void real(std::string& out, double d);
// A map key with its colon.
void key(std::string& out, std::string_view name);
void key(std::string& out, int64_t n);

// What a record's document holds beside its field list (a mail's attachment, a guild's
// members): written under `name`, in the key order, when `present`.
struct Beside {
    const char* name;
    bool present;
    void (*write)(std::string&, const void*);
    const void* writer;
};
template <class Write>
Beside beside(const char* name, bool present, const Write& write) {
    return {name, present, [](std::string& out, const void* w) { (*static_cast<const Write*>(w))(out); }, &write};
}

template <HasFields Record>
void append(std::string& out, const Record& record, std::initializer_list<Beside> besides = {});
template <class Record>
void append(std::string& out, const std::vector<Record>& list);
template <class Record>
void append(std::string& out, const std::map<int64_t, Record>& map);

namespace detail {
inline constexpr unsigned kKnownFlags = kLooseText | kClientOwn | kAsList | kDigitsAsNumber | kServerOwn | kZeroOne;
template <class Record>
inline constexpr auto kFields = Record::fields();
template <class Record>
inline constexpr size_t kFieldCount = std::tuple_size_v<decltype(Record::fields())>;

inline void value(std::string& out, int64_t v, unsigned flags) { whole(out, (flags & kZeroOne) ? int64_t(v != 0) : v); }
inline void value(std::string& out, bool v, unsigned) { out += v ? "true" : "false"; }
inline void value(std::string& out, double v, unsigned) { real(out, v); }
void value(std::string& out, const std::string& v, unsigned flags);
template <HasFields R>
void value(std::string& out, const R& v, unsigned);
template <class T>
void element(std::string& out, const T& v, unsigned flags, const char* wrap);
template <class T>
void value(std::string& out, const std::vector<T>& v, unsigned flags, const char* wrap = nullptr);
template <class T, size_t N>
void value(std::string& out, const std::array<T, N>& v, unsigned flags, const char* wrap = nullptr);
template <class T>
void value(std::string& out, const std::map<int64_t, T>& v, unsigned flags, const char* wrap = nullptr);
template <class T>
void value(std::string& out, const std::map<std::string, T>& v, unsigned flags, const char* wrap = nullptr);
template <class T>
void value(std::string& out, const T& v, unsigned flags, const char*);

template <HasFields R>
void value(std::string& out, const R& v, unsigned) {
    append(out, v);
}
template <class Range>
void elements(std::string& out, const Range& range, unsigned flags, const char* wrap) {
    out.push_back('[');
    bool first = true;
    for (const auto& e : range) {
        if (!first) out.push_back(',');
        first = false;
        element(out, e, flags, wrap);
    }
    out.push_back(']');
}
template <class T>
void value(std::string& out, const std::vector<T>& v, unsigned flags, const char* wrap) {
    elements(out, v, flags, wrap);
}
template <class T, size_t N>
void value(std::string& out, const std::array<T, N>& v, unsigned flags, const char* wrap) {
    elements(out, v, flags, wrap);
}
template <class T>
void value(std::string& out, const std::map<int64_t, T>& v, unsigned flags, const char* wrap) {
    // As `encode` has it: a list only when there are no holes.
    if ((flags & kAsList) && (v.empty() || (v.begin()->first == 1 && v.rbegin()->first == int64_t(v.size())))) {
        out.push_back('[');
        bool first = true;
        for (const auto& [k, e] : v) {
            if (!first) out.push_back(',');
            first = false;
            element(out, e, flags, wrap);
        }
        out.push_back(']');
        return;
    }
    out.push_back('{');
    bool first = true;
    for (const auto& [k, e] : v) {
        if (!first) out.push_back(',');
        first = false;
        key(out, k);
        element(out, e, flags, wrap);
    }
    out.push_back('}');
}
template <class T>
void value(std::string& out, const std::map<std::string, T>& v, unsigned flags, const char* wrap) {
    out.push_back('{');
    bool first = true;
    for (const auto& [k, e] : v) {
        if (!first) out.push_back(',');
        first = false;
        key(out, k);
        element(out, e, flags, wrap);
    }
    out.push_back('}');
}
template <class T>
void value(std::string& out, const T& v, unsigned flags, const char*) {
    value(out, v, flags);
}
template <class T>
void element(std::string& out, const T& v, unsigned flags, const char* wrap) {
    if (!wrap) return value(out, v, flags, nullptr);
    out.push_back('{');
    key(out, wrap);
    value(out, v, flags, nullptr);
    out.push_back('}');
}

// Whether field I of a record is written, as `encode` decides it.
template <class Record, size_t I>
bool shows(const Record& record) {
    constexpr const auto& f = std::get<I>(kFields<Record>);
    static_assert((f.flags & ~kKnownFlags) == 0, "a field flag the JSON writer does not know; write it as encode does");
    if constexpr ((f.flags & kClientOwn) != 0) {
        return false;
    } else {
        const auto& v = record.*(f.member);
        if constexpr (records::detail::IsOptional<std::decay_t<decltype(v)>>::value) {
            return v.has_value();
        } else if constexpr (HasPresence<Record> && !f.required) {
            static const Record defaults{};
            return (record.presence.bits >> I & 1) || !(v == defaults.*(f.member));
        } else {
            return true;
        }
    }
}
template <class Record, size_t I>
void write(std::string& out, const Record& record) {
    constexpr const auto& f = std::get<I>(kFields<Record>);
    const auto& v = record.*(f.member);
    if constexpr (records::detail::IsOptional<std::decay_t<decltype(v)>>::value) value(out, *v, f.flags, f.wrap);
    else value(out, v, f.flags, f.wrap);
}

constexpr int compareNames(const char* a, const char* b) {
    return std::string_view(a).compare(std::string_view(b));
}
// A record's fields in the order `encode`'s map keeps them (by name), or for a record of
// positions, the field at each position from 1 (-1 where none).
template <class Record>
struct Layout {
    static constexpr size_t n = kFieldCount<Record>;
    static constexpr bool positional = [] {
        bool any = false;
        records::detail::eachField<Record>([&](const auto& f) { any |= f.name == nullptr; });
        return any;
    }();
    static constexpr auto names = [] {
        std::array<const char*, n> all{};
        size_t i = 0;
        records::detail::eachField<Record>([&](const auto& f) { all[i++] = f.name; });
        return all;
    }();
    static constexpr auto order = [] {
        std::array<size_t, n> o{};
        for (size_t k = 0; k < n; ++k) o[k] = k;
        if (!positional)
            for (size_t k = 1; k < n; ++k)
                for (size_t j = k; j > 0 && compareNames(names[o[j]], names[o[j - 1]]) < 0; --j)
                    std::swap(o[j], o[j - 1]);
        return o;
    }();
    static constexpr int maxPosition = [] {
        int most = 0;
        records::detail::eachField<Record>([&](const auto& f) { most = f.position > most ? f.position : most; });
        return most;
    }();
    static constexpr auto atPosition = [] {
        std::array<int, size_t(maxPosition) + 1> at{};
        for (auto& a : at) a = -1;
        int i = 0;
        records::detail::eachField<Record>([&](const auto& f) {
            if (f.position > 0) at[size_t(f.position)] = i;
            ++i;
        });
        return at;
    }();
    static constexpr bool sound = [] {
        // Every field named or every field placed, no name or place twice: what `encode`
        // would make of anything else is no shape a record is stored in.
        std::array<const char*, n> names{};
        std::array<int, n> places{};
        size_t i = 0;
        bool mixed = false;
        records::detail::eachField<Record>([&](const auto& f) {
            mixed |= (f.name == nullptr) != positional || (positional && f.position < 1);
            names[i] = f.name;
            places[i++] = f.position;
        });
        for (size_t a = 0; a < n; ++a)
            for (size_t b = a + 1; b < n; ++b)
                if (positional ? places[a] == places[b] : compareNames(names[a], names[b]) == 0) return false;
        return !mixed;
    }();
    static_assert(sound, "a record's fields are all named or all placed, each name or place once");
};

// The keys of a record's named fields, each with its colon, made once.
template <class Record>
const std::array<std::string, kFieldCount<Record>>& keys() {
    static const auto made = [] {
        std::array<std::string, kFieldCount<Record>> k;
        size_t i = 0;
        records::detail::eachField<Record>([&](const auto& f) {
            if (f.name) key(k[i], f.name);
            ++i;
        });
        return k;
    }();
    return made;
}
inline constexpr size_t kMostBesides = 8;
}  // namespace detail

template <HasFields Record>
void append(std::string& out, const Record& record, std::initializer_list<Beside> besides) {
    using L = detail::Layout<Record>;
    [&]<size_t... I>(std::index_sequence<I...>) {
        const bool shown[] = {detail::shows<Record, I>(record)...};
        using Writer = void (*)(std::string&, const Record&);
        static constexpr Writer writers[] = {&detail::write<Record, I>...};
        if constexpr (L::positional) {
            // Beside a list there is no name to write anything under.
            assert(besides.size() == 0);
            int last = 0;
            for (int p = 1; p <= L::maxPosition; ++p)
                if (int i = L::atPosition[size_t(p)]; i >= 0 && shown[i]) last = p;
            if (last == 0) {
                out += "{}";
                return;
            }
            out.push_back('[');
            for (int p = 1; p <= last; ++p) {
                if (p > 1) out.push_back(',');
                int i = L::atPosition[size_t(p)];
                if (i >= 0 && shown[i]) writers[i](out, record);
                else out += "null";
            }
            out.push_back(']');
        } else {
            // What is beside the fields goes in among them by its name; under a field's
            // own name it takes the field's place, as a value set over it would.
            const Beside* sorted[detail::kMostBesides];
            size_t count = 0;
            for (const Beside& b : besides) {
                if (!b.present) continue;
                assert(count < detail::kMostBesides);
                if (count == detail::kMostBesides) break;
                size_t j = count++;
                for (; j > 0 && detail::compareNames(b.name, sorted[j - 1]->name) < 0; --j) sorted[j] = sorted[j - 1];
                sorted[j] = &b;
            }
            const auto& keys = detail::keys<Record>();
            size_t next = 0;
            bool first = true;
            auto comma = [&] {
                if (!first) out.push_back(',');
                first = false;
            };
            auto writeBeside = [&] {
                const Beside& b = *sorted[next++];
                comma();
                key(out, b.name);
                b.write(out, b.writer);
            };
            out.push_back('{');
            for (size_t i : L::order) {
                while (next < count && detail::compareNames(sorted[next]->name, L::names[i]) < 0) writeBeside();
                if (next < count && detail::compareNames(sorted[next]->name, L::names[i]) == 0) {
                    writeBeside();
                    continue;
                }
                if (!shown[i]) continue;
                comma();
                out += keys[i];
                writers[i](out, record);
            }
            while (next < count) writeBeside();
            out.push_back('}');
        }
    }(std::make_index_sequence<L::n>{});
}

// Collections of records as `encode` writes them: a list, a map keyed by number.
template <class Record>
void append(std::string& out, const std::vector<Record>& list) {
    detail::value(out, list, kPlain);
}
template <class Record>
void append(std::string& out, const std::map<int64_t, Record>& map) {
    detail::value(out, map, kPlain);
}
}  // namespace records::json
