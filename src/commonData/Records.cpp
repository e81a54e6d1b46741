#include "commonData/Records.h"

#include "commonData/EquipPrices.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "engine/Log.h"

using engine::Value;

namespace {

// The values a whole-number field can mean; one outside them is unusable.
struct Range {
    int64_t lo;
    int64_t hi;
};
constexpr Range kAnyWhole{INT64_MIN, INT64_MAX};
// Amounts, counts, experience and ids: never below 0.
constexpr Range kAmount{0, INT64_MAX};
constexpr Range kLevel{1, records::kMaxLevel};
// A level where 0 stands for "not given".
constexpr Range kLevelOrNone{0, records::kMaxLevel};
constexpr Range kChapter{1, records::kMaxChapter};
constexpr Range kStage{1, records::kStagesPerChapter};
constexpr Range kStars{0, 3};
constexpr Range kSlot{1, 9};
constexpr Range kItemColour{1, 5};
constexpr Range kItemStars{0, 10};
// Enhancement stops at 10: a higher level is no level the game knows, and would index past
// the enhancement factors.
constexpr Range kEnhancement{0, equipprices::kMaxQiangHua};
constexpr Range kHoles{0, 10};
constexpr Range kSubAttribute{0, int64_t(records::kMaxAttribute)};

// Walks one record, remembering the first problem with the path of fields leading to it.
// Every read after a failure is a no-op, so a decoder is written as a plain sequence of
// reads followed by one `finish`.
class Reader {
public:
    explicit Reader(std::string record) : record_(std::move(record)) {}

    bool ok() const { return error_.empty(); }

    void fail(const std::string& what) {
        if (!ok()) return;
        std::string where;
        for (const auto& part : path_) where += (where.empty() ? "" : ".") + part;
        error_ = where.empty() ? what : "field " + where + ": " + what;
    }

    // Runs `body` with `name` appended to the field path.
    void in(const std::string& name, const std::function<void()>& body) {
        if (!ok()) return;
        path_.push_back(name);
        body();
        path_.pop_back();
    }

    // Logs the rejection; the value to return is the decoder's.
    template <class T>
    std::optional<T> finish(T&& value) {
        if (ok()) return std::optional<T>(std::forward<T>(value));
        engine::log("server data: ", record_, " dropped (", engine::peerText(error_), ")");  // keys are the server's
        return std::nullopt;
    }

    // Fields of a map. Nil counts as absent.
    const Value* field(const Value& record, const char* name) {
        const Value* v = record.find(name);
        return (v && !v->isNil()) ? v : nullptr;
    }

    void requireMap(const Value& v) {
        if (!v.isMap()) fail(std::string("expected a record, got ") + v.typeName());
    }

    void integer(const Value& v, int64_t& out, Range range = kAnyWhole) {
        if (!ok()) return;
        auto n = v.toInt();
        if (!n) return fail(std::string("expected a whole number, got ") + v.typeName());
        if (*n < range.lo) return fail("below " + std::to_string(range.lo));
        if (*n > range.hi) return fail("above " + std::to_string(range.hi));
        out = *n;
    }
    void number(const Value& v, double& out) {
        if (!ok()) return;
        auto n = v.toNumber();
        if (!n) return fail(std::string("expected a number, got ") + v.typeName());
        if (std::fabs(*n) > records::kMaxAttribute) return fail("beyond what an attribute can be");
        out = *n;
    }
    void text(const Value& v, std::string& out) {
        if (!ok()) return;
        if (v.isText()) out = v.asText();
        else fail(std::string("expected a text, got ") + v.typeName());
    }
    // A text, or a number taken as its decimal text.
    void looseText(const Value& v, std::string& out) {
        if (!ok()) return;
        if ((v.isText() || v.isNumber()) && v.toText()) out = *v.toText();
        else fail(std::string("expected a text or a number, got ") + v.typeName());
    }
    void flag(const Value& v, bool& out) {
        if (!ok()) return;
        if (v.isBool()) out = v.asBool();
        else fail(std::string("expected a flag, got ") + v.typeName());
    }

    void reqInt(const Value& record, const char* name, int64_t& out, Range range = kAnyWhole) {
        in(name, [&] {
            if (const Value* v = field(record, name)) integer(*v, out, range);
            else fail("missing");
        });
    }
    void optInt(const Value& record, const char* name, int64_t& out, Range range = kAnyWhole) {
        if (const Value* v = field(record, name)) in(name, [&] { integer(*v, out, range); });
    }
    void reqText(const Value& record, const char* name, std::string& out, bool loose = false) {
        in(name, [&] {
            const Value* v = field(record, name);
            if (!v) return fail("missing");
            if (loose) looseText(*v, out);
            else text(*v, out);
        });
    }
    void optText(const Value& record, const char* name, std::string& out, bool loose = false) {
        if (const Value* v = field(record, name)) in(name, [&] { loose ? looseText(*v, out) : text(*v, out); });
    }
    void optFlag(const Value& record, const char* name, bool& out) {
        if (const Value* v = field(record, name)) in(name, [&] { flag(*v, out); });
    }

    // The entries of a list (indexes from 1) or of a map keyed by numbers or digit texts.
    void indexed(const Value& v, const std::function<void(int64_t, const Value&)>& each) {
        if (!ok()) return;
        if (v.isList()) {
            int64_t index = 1;
            for (const Value& e : v.asList()) {
                in(std::to_string(index), [&] { each(index, e); });
                ++index;
                if (!ok()) return;
            }
            return;
        }
        if (!v.isMap()) return fail(std::string("expected a list, got ") + v.typeName());
        for (const auto& [key, e] : v.asMap()) {
            std::optional<int64_t> index = keyNumber(key);
            if (!index) return fail("a key is not a number");
            if (e.isNil()) continue;
            in(std::to_string(*index), [&] { each(*index, e); });
            if (!ok()) return;
        }
    }
    // The entries of a plain list in order; a map keyed 1..n counts as one.
    void list(const Value& v, const std::function<void(const Value&)>& each) {
        indexed(v, [&](int64_t, const Value& e) { each(e); });
    }
    // The entries of a map keyed by texts.
    void textKeyed(const Value& v, const std::function<void(const std::string&, const Value&)>& each) {
        if (!ok()) return;
        if (!v.isMap()) return fail(std::string("expected a record, got ") + v.typeName());
        for (const auto& [key, e] : v.asMap()) {
            const auto* name = std::get_if<std::string>(&key);
            if (!name) return fail("a key is not a text");
            if (e.isNil()) continue;
            in(*name, [&] { each(*name, e); });
            if (!ok()) return;
        }
    }

    static std::optional<int64_t> keyNumber(const Value::Key& key) {
        if (const auto* n = std::get_if<int64_t>(&key)) return *n;
        return Value(std::get<std::string>(key)).toInt();
    }

private:
    std::string record_;
    std::vector<std::string> path_;
    std::string error_;
};

// Reads a record with `body` under its own reader; the shared step of every decode.
template <class T>
std::optional<T> decodeWith(const std::string& name, const std::function<void(Reader&, T&)>& body) {
    Reader r(name);
    T out{};
    body(r, out);
    return r.finish(std::move(out));
}

void readSkill(Reader& r, const Value& v, SkillRecord& out) {
    if (!v.isList() && !v.isMap()) return r.fail(std::string("expected a skill entry, got ") + v.typeName());
    r.in("1", [&] {
        if (const Value* key = v.find(1); key && !key->isNil()) r.text(*key, out.key);
        else r.fail("missing");
    });
    r.in("2", [&] {
        if (const Value* exp = v.find(2); exp && !exp->isNil()) r.integer(*exp, out.exp, kAmount);
        else r.fail("missing");
    });
    if (const Value* equipped = v.find(3); equipped && !equipped->isNil()) r.in("3", [&] { r.flag(*equipped, out.equipped); });
}

void readTalent(Reader& r, const Value& v, TalentRecord& out) {
    if (v.isText()) return r.text(v, out.key);  // a bare key is the same record
    if (!v.isList() && !v.isMap()) return r.fail(std::string("expected a talent entry, got ") + v.typeName());
    r.in("1", [&] {
        if (const Value* key = v.find(1); key && !key->isNil()) r.text(*key, out.key);
        else r.fail("missing");
    });
}

void readTalents(Reader& r, const Value& v, std::vector<TalentRecord>& out) {
    r.list(v, [&](const Value& e) {
        TalentRecord t;
        readTalent(r, e, t);
        out.push_back(std::move(t));
    });
}

// The nested "by chapter, then by stage" tables of the campaign progress.
template <class T>
void readGrid(Reader& r, const Value& v, std::map<int64_t, std::map<int64_t, T>>& out,
              const std::function<void(const Value&, T&)>& cell) {
    r.indexed(v, [&](int64_t chapter, const Value& row) {
        r.indexed(row, [&](int64_t stage, const Value& e) {
            T value{};
            cell(e, value);
            out[chapter][stage] = value;
        });
    });
}

void readAttributes(Reader& r, const Value& v, std::vector<double>& out) {
    r.list(v, [&](const Value& e) {
        double d = 0;
        r.number(e, d);
        out.push_back(d);
    });
}

// A skill list whose first entry is the key the battle casts; only that entry is kept.
void readFirstSkill(Reader& r, const Value& v, std::vector<std::string>& out) {
    if (!v.isList() && !v.isMap()) return r.fail(std::string("expected a skill list, got ") + v.typeName());
    r.in("1", [&] {
        std::string key;
        if (const Value* first = v.find(1); first && !first->isNil()) r.text(*first, key);
        else r.fail("missing");
        out = {key};
    });
}

void readSlot(Reader& r, const Value& record, const char* name, int64_t& out) { r.reqInt(record, name, out, kSlot); }

}  // namespace

int64_t CampaignProgress::starAt(int64_t chapter, int64_t stage) const {
    auto c = star.find(chapter);
    if (c == star.end()) return 0;
    auto s = c->second.find(stage);
    return s == c->second.end() ? 0 : s->second;
}

bool CampaignProgress::boxAt(int64_t chapter, int64_t chest) const {
    auto c = box.find(chapter);
    if (c == box.end()) return false;
    auto s = c->second.find(chest);
    return s != c->second.end() && s->second;
}

int64_t CampaignProgress::timesAt(int64_t chapter, int64_t stage) const {
    auto c = times.find(chapter);
    if (c == times.end()) return 0;
    auto s = c->second.find(stage);
    return s == c->second.end() ? 0 : s->second;
}

namespace {
void readCampaign(Reader& r, const Value& v, CampaignProgress& out) {
    r.requireMap(v);
    r.reqInt(v, "bigMapId", out.bigMapId, kChapter);
    r.reqInt(v, "smallMapId", out.smallMapId, kStage);
    auto stars = [&](const Value& e, int64_t& n) { r.integer(e, n, kStars); };
    auto whole = [&](const Value& e, int64_t& n) { r.integer(e, n, kAmount); };
    if (const Value* star = r.field(v, "star"))
        r.in("star", [&] { readGrid<int64_t>(r, *star, out.star, stars); });
    if (const Value* box = r.field(v, "box"))
        r.in("box", [&] { readGrid<bool>(r, *box, out.box, [&](const Value& e, bool& b) { r.flag(e, b); }); });
    if (const Value* times = r.field(v, "times"))
        r.in("times", [&] { readGrid<int64_t>(r, *times, out.times, whole); });
}
}  // namespace

std::optional<SkillRecord> SkillRecord::decode(const Value& v) {
    return decodeWith<SkillRecord>("skill record", [&](Reader& r, SkillRecord& out) { readSkill(r, v, out); });
}

std::optional<TalentRecord> TalentRecord::decode(const Value& v) {
    return decodeWith<TalentRecord>("talent record", [&](Reader& r, TalentRecord& out) { readTalent(r, v, out); });
}

std::optional<CampaignProgress> CampaignProgress::decode(const Value& v) {
    return decodeWith<CampaignProgress>("campaign progress",
                                        [&](Reader& r, CampaignProgress& out) { readCampaign(r, v, out); });
}

std::optional<PlayerRecord> PlayerRecord::decode(const Value& v) {
    return decodeWith<PlayerRecord>("player record", [&](Reader& r, PlayerRecord& p) {
        r.requireMap(v);
        r.reqText(v, "mRoleName", p.mRoleName, /*loose*/ true);
        r.reqInt(v, "mEntityID", p.mEntityID, kAmount);
        r.reqInt(v, "mFraction", p.mFraction, kAmount);
        r.reqInt(v, "mLevel", p.mLevel, kLevel);
        r.reqInt(v, "mExp", p.mExp, kAmount);
        r.optInt(v, "mVIPLevel", p.mVIPLevel, kLevelOrNone);
        r.reqInt(v, "mPos", p.mPos, kSlot);
        r.reqInt(v, "mGold", p.mGold, kAmount);
        r.reqInt(v, "mDiamond", p.mDiamond, kAmount);
        r.optInt(v, "mPrestige", p.mPrestige, kAmount);
        r.optInt(v, "mLiveness", p.mLiveness, kAmount);
        if (const Value* boxes = r.field(v, "mTaskBox")) {
            r.in("mTaskBox", [&] {
                r.indexed(*boxes, [&](int64_t chest, const Value& e) {
                    if (chest < 1 || chest > 4) return r.fail("a liveness chest is numbered 1 to 4");
                    r.flag(e, p.mTaskBox[size_t(chest - 1)]);
                });
            });
        }
        if (const Value* date = r.field(v, "mSignDate")) {
            int64_t d = 0;
            r.in("mSignDate", [&] { r.integer(*date, d); });
            p.mSignDate = d;
        }
        r.optInt(v, "mSignCount", p.mSignCount, kAmount);
        r.in("mMapData", [&] {
            if (const Value* map = r.field(v, "mMapData")) readCampaign(r, *map, p.mMapData);
            else r.fail("missing");
        });
        r.optInt(v, "mSaoDang", p.mSaoDang, kAmount);
        r.optInt(v, "mMaxSaoDang", p.mMaxSaoDang, kAmount);
        r.optInt(v, "mCurTiaoZhanID", p.mCurTiaoZhanID, kAmount);
        r.optInt(v, "mCurMaxTiaoZhanID", p.mCurMaxTiaoZhanID, kAmount);
        r.optInt(v, "mTiaoZhan", p.mTiaoZhan, kAmount);
        r.optInt(v, "mPvpDekaronNum", p.mPvpDekaronNum, kAmount);
        r.optInt(v, "mPvpDekaronCount", p.mPvpDekaronCount, kAmount);
        if (const Value* counts = r.field(v, "mPvpBuyItemCount")) {
            r.in("mPvpBuyItemCount", [&] {
                r.textKeyed(*counts, [&](const std::string& key, const Value& e) {
                    r.integer(e, p.mPvpBuyItemCount[key], kAmount);
                });
            });
        }
        r.optInt(v, "mRonglian", p.mRonglian, kAmount);
        r.optInt(v, "mEquipRefresh", p.mEquipRefresh, kAmount);
        r.optInt(v, "mLuckyValue", p.mLuckyValue, kAmount);
        r.optInt(v, "mCleanShopDatetimes", p.mCleanShopDatetimes);
        r.optInt(v, "mBlackMarketTime", p.mBlackMarketTime);
        r.optInt(v, "mUnionID", p.mUnionID, kAmount);
        r.optText(v, "mUnionName", p.mUnionName, /*loose*/ true);
        r.optInt(v, "mUnionContribution", p.mUnionContribution, kAmount);
        if (const Value* date = r.field(v, "mUnionContributeDate")) {
            std::string text;
            r.in("mUnionContributeDate", [&] { r.looseText(*date, text); });
            p.mUnionContributeDate = text;
        }
        if (const Value* stock = r.field(v, "mUnionShopTable")) {
            r.in("mUnionShopTable", [&] {
                r.textKeyed(*stock, [&](const std::string& key, const Value& e) {
                    UnionStock s;
                    r.requireMap(e);
                    r.reqText(e, "itemid", s.itemid);
                    r.reqInt(e, "number", s.number);
                    p.mUnionShopTable[key] = s;
                });
            });
        }
        if (const Value* bought = r.field(v, "mUnionStoreItem")) {
            r.in("mUnionStoreItem", [&] {
                r.indexed(*bought, [&](int64_t id, const Value& e) { r.integer(e, p.mUnionStoreItem[id], kAmount); });
            });
        }
        if (const Value* fights = r.field(v, "mUnionFightMap")) {
            r.in("mUnionFightMap", [&] {
                r.list(*fights, [&](const Value& e) {
                    UnionFight f;
                    r.requireMap(e);
                    r.reqInt(e, "mMapID", f.mMapID);
                    r.reqInt(e, "mCount", f.mCount, kAmount);
                    p.mUnionFightMap.push_back(f);
                });
            });
        }
        if (!r.ok()) return;
        p.heroid = p.mFraction;
        for (int64_t dungeon = 1; dungeon <= kGuildDungeons; ++dungeon) p.unionGkTimes[dungeon] = kGuildDungeonAttempts;
        for (const UnionFight& f : p.mUnionFightMap) {
            if (f.mMapID >= 1 && f.mMapID <= kGuildDungeons) // A count far out of range must not overflow the subtraction.
                p.unionGkTimes[f.mMapID] = kGuildDungeonAttempts - std::clamp<int64_t>(f.mCount, -1000000000, 1000000000);
        }
    });
}

namespace {
void readHero(Reader& r, const Value& v, HeroRecord& h) {
    r.requireMap(v);
    r.reqInt(v, "id", h.id, kAmount);
    // 0 not owned, 1 to 9 a grid slot, above 100 the reserve; nothing else is a place.
    if (r.ok() && h.id >= 10 && h.id <= 100) r.in("id", [&] { r.fail("not a hero place"); });
    r.reqInt(v, "heroid", h.heroid, kAmount);
    r.reqInt(v, "Level", h.Level, kLevel);
    r.reqInt(v, "Exp", h.Exp, kAmount);
    r.in("skills", [&] {
        if (const Value* skills = r.field(v, "skills")) readSkill(r, *skills, h.skills);
        else r.fail("missing");
    });
    if (const Value* talent = r.field(v, "talent")) r.in("talent", [&] { readTalents(r, *talent, h.talent); });
}
}  // namespace

std::optional<HeroRecord> HeroRecord::decode(const Value& v) {
    return decodeWith<HeroRecord>("hero record", [&](Reader& r, HeroRecord& h) { readHero(r, v, h); });
}

namespace {
void readItem(Reader& r, const Value& v, ItemRecord& it) {
    r.requireMap(v);
    r.reqInt(v, "mType", it.mType);
    if (r.ok() && (it.mType < 1 || it.mType > 3)) r.in("mType", [&] { r.fail("not an item kind 1 to 3"); });
    r.reqInt(v, "mItemID", it.mItemID, kAmount);
    r.reqInt(v, "mColor", it.mColor, kItemColour);
    r.optInt(v, "mID", it.mID, kAmount);
    r.optInt(v, "mStar", it.mStar, kItemStars);
    r.optInt(v, "mQiangHua", it.mQiangHua, kEnhancement);
    r.optInt(v, "mHoleCount", it.mHoleCount, kHoles);
    if (const Value* gems = r.field(v, "mEmbedGem")) {
        r.in("mEmbedGem", [&] {
            r.indexed(*gems, [&](int64_t hole, const Value& e) {
                int64_t gem = 0;
                r.requireMap(e);
                r.reqInt(e, "mItemID", gem, kAmount);
                it.mEmbedGem[hole] = gem;
            });
        });
    }
    r.optInt(v, "mLiliang", it.mLiliang, kSubAttribute);
    r.optInt(v, "mMinjie", it.mMinjie, kSubAttribute);
    r.optInt(v, "mZhili", it.mZhili, kSubAttribute);
    r.optInt(v, "mNaili", it.mNaili, kSubAttribute);
    if (it.mType == 1) r.optInt(v, "mItemNum", it.mItemNum, kAmount);
    else r.reqInt(v, "mItemNum", it.mItemNum, kAmount);
}
}  // namespace

std::optional<ItemRecord> ItemRecord::decode(const Value& v) {
    return decodeWith<ItemRecord>("item record", [&](Reader& r, ItemRecord& it) { readItem(r, v, it); });
}

namespace {
void readTask(Reader& r, const Value& v, TaskRecord& t) {
    r.requireMap(v);
    r.reqInt(v, "mTaskState", t.mTaskState);
    if (r.ok() && (t.mTaskState < 1 || t.mTaskState > 3)) r.in("mTaskState", [&] { r.fail("not a task state 1 to 3"); });
}
}  // namespace

std::optional<TaskRecord> TaskRecord::decode(const Value& v) {
    return decodeWith<TaskRecord>("task record", [&](Reader& r, TaskRecord& t) { readTask(r, v, t); });
}

namespace {
void readUnionSummary(Reader& r, const Value& v, UnionSummary& u) {
    r.requireMap(v);
    r.reqInt(v, "mUnionID", u.mUnionID, kAmount);
    r.reqText(v, "mUnionName", u.mUnionName, /*loose*/ true);
    r.optInt(v, "mExp", u.mExp, kAmount);
    r.optInt(v, "mCurMemberCount", u.mCurMemberCount, kAmount);
    r.optInt(v, "mMaxMemberCount", u.mMaxMemberCount, kAmount);
    r.optFlag(v, "mAutoJoin", u.mAutoJoin);
    r.optText(v, "mAnnounce", u.mAnnounce, /*loose*/ true);
    r.optInt(v, "gonghuiindex", u.gonghuiindex, kAmount);
}
}  // namespace

std::optional<UnionSummary> UnionSummary::decode(const Value& v) {
    return decodeWith<UnionSummary>("guild list entry", [&](Reader& r, UnionSummary& u) { readUnionSummary(r, v, u); });
}

std::optional<UnionApplicant> UnionApplicant::decode(const Value& values) {
    return decodeWith<UnionApplicant>("guild applicant", [&](Reader& r, UnionApplicant& a) {
        if (!values.isList()) return r.fail(std::string("expected the push's values, got ") + values.typeName());
        auto at = [&](int64_t i, const std::function<void(const Value&)>& read) {
            r.in(std::to_string(i), [&] {
                const Value& e = values[i];
                if (e.isNil()) r.fail("missing");
                else read(e);
            });
        };
        at(1, [&](const Value& e) { r.integer(e, a.mUserid, kAmount); });
        at(2, [&](const Value& e) { r.looseText(e, a.mName); });
        at(3, [&](const Value& e) { r.integer(e, a.mLevel, kLevel); });
        at(4, [&](const Value& e) { r.integer(e, a.mVipLevel, kLevelOrNone); });
        at(5, [&](const Value& e) { r.integer(e, a.mzhanli, kAmount); });
        at(6, [&](const Value& e) { r.integer(e, a.mFraction, kAmount); });
    });
}

namespace {
void readLevelUp(Reader& r, const Value& v, HeroLevelUp& h) {
    if (!v.isList() && !v.isMap()) return r.fail(std::string("expected a level-up entry, got ") + v.typeName());
    r.in("1", [&] {
        if (const Value* id = v.find(1); id && !id->isNil()) r.integer(*id, h.heroId);
        else r.fail("missing");
    });
    r.in("3", [&] {
        if (const Value* levels = v.find(3); levels && !levels->isNil()) r.integer(*levels, h.levels, kLevelOrNone);
        else r.fail("missing");
    });
}
}  // namespace

std::optional<HeroLevelUp> HeroLevelUp::decode(const Value& v) {
    return decodeWith<HeroLevelUp>("hero level-up", [&](Reader& r, HeroLevelUp& h) { readLevelUp(r, v, h); });
}

std::optional<IdleResult> IdleResult::decode(const Value& v) {
    return decodeWith<IdleResult>("idle result", [&](Reader& r, IdleResult& out) {
        r.requireMap(v);
        r.reqText(v, "time", out.time, /*loose*/ true);
        r.reqInt(v, "win", out.win, kAmount);
        r.reqInt(v, "fail", out.fail, kAmount);
        r.reqInt(v, "gold", out.gold, kAmount);
        r.reqInt(v, "exp", out.exp, kAmount);
        if (const Value* upgrade = r.field(v, "upgrade")) {
            r.in("upgrade", [&] {
                r.list(*upgrade, [&](const Value& e) {
                    HeroLevelUp h;
                    readLevelUp(r, e, h);
                    out.upgrade.push_back(h);
                });
                // The result panel has places for five heads.
                if (out.upgrade.size() > 5) r.fail("more than five level-ups");
            });
        }
        if (const Value* equip = r.field(v, "equip")) {
            r.in("equip", [&] {
                r.list(*equip, [&](const Value& e) {
                    int64_t id = 0;
                    r.requireMap(e);
                    r.reqInt(e, "mItemID", id, kAmount);
                    out.equip.push_back(id);
                });
            });
        }
    });
}

std::optional<UnionHeroEntry> UnionHeroEntry::decode(const Value& v) {
    return decodeWith<UnionHeroEntry>("guild dungeon hero", [&](Reader& r, UnionHeroEntry& h) {
        r.requireMap(v);
        r.reqInt(v, "mHeroid", h.mHeroid, kAmount);
        r.optInt(v, "mLevel", h.mLevel, kLevelOrNone);
        if (const Value* skills = r.field(v, "mSkills")) r.in("mSkills", [&] { readFirstSkill(r, *skills, h.mSkills); });
        if (const Value* attribute = r.field(v, "mAttribute"))
            r.in("mAttribute", [&] { readAttributes(r, *attribute, h.mAttribute); });
        r.optInt(v, "mCapality", h.mCapality, kAmount);
    });
}

std::optional<ArenaFightRecord> ArenaFightRecord::decode(const Value& v) {
    return decodeWith<ArenaFightRecord>("arena opponent", [&](Reader& r, ArenaFightRecord& out) {
        auto attributes = [&](const Value& record, std::vector<double>& into) {
            r.in("mAttribute", [&] {
                const Value* a = r.field(record, "mAttribute");
                if (!a) return r.fail("missing");
                readAttributes(r, *a, into);
                if (r.ok() && into.size() != kAttributes) r.fail("expected fourteen attribute values");
            });
        };
        r.requireMap(v);
        r.in("mHeroData", [&] {
            const Value* hero = r.field(v, "mHeroData");
            if (!hero) return r.fail("missing");
            Leader& l = out.mHeroData;
            r.requireMap(*hero);
            r.reqText(*hero, "mName", l.mName, /*loose*/ true);
            r.reqInt(*hero, "mFraction", l.mFraction, kAmount);
            r.reqInt(*hero, "mLevel", l.mLevel, kLevel);
            r.in("mSkill", [&] {
                const Value* skills = r.field(*hero, "mSkill");
                if (!skills) return r.fail("missing");
                r.list(*skills, [&](const Value& entry) {
                    std::vector<std::string> first;
                    readFirstSkill(r, entry, first);
                    if (r.ok()) l.mSkill.push_back(first.front());
                });
            });
            attributes(*hero, l.mAttribute);
            readSlot(r, *hero, "mPos", l.mPos);
        });
        r.in("mGeneralData", [&] {
            const Value* partners = r.field(v, "mGeneralData");
            if (!partners) return r.fail("missing");
            r.list(*partners, [&](const Value& e) {
                Partner p;
                r.requireMap(e);
                r.reqInt(e, "mHeroid", p.mHeroid, kAmount);
                r.reqInt(e, "mLevel", p.mLevel, kLevel);
                r.in("mSkills", [&] {
                    const Value* skills = r.field(e, "mSkills");
                    if (!skills) return r.fail("missing");
                    readFirstSkill(r, *skills, p.mSkills);
                });
                attributes(e, p.mAttribute);
                readSlot(r, e, "mId", p.mId);
                out.mGeneralData.push_back(std::move(p));
            });
        });
    });
}

namespace records {

std::optional<std::vector<std::shared_ptr<HeroRecord>>> decodeHeroRoster(const Value& v) {
    Reader r("hero roster");
    std::vector<std::shared_ptr<HeroRecord>> heroes;
    r.requireMap(v);
    for (const char* part : {"HaveGetGenral", "NoHave"}) {
        const Value* list = r.field(v, part);
        if (!list) continue;  // an empty collection may arrive as nothing at all
        r.in(part, [&] {
            r.indexed(*list, [&](int64_t index, const Value& e) {
                const std::string name = std::string("hero ") + part + "." + std::to_string(index);
                if (auto hero = decodeWith<HeroRecord>(name, [&](Reader& one, HeroRecord& h) { readHero(one, e, h); }))
                    heroes.push_back(std::make_shared<HeroRecord>(std::move(*hero)));
            });
        });
    }
    return r.finish(std::move(heroes));
}

std::optional<std::vector<SkillRecord>> decodeSkillList(const Value& v) {
    Reader r("skill list");
    std::vector<SkillRecord> skills;
    r.list(v, [&](const Value& e) {
        SkillRecord s;
        readSkill(r, e, s);
        skills.push_back(std::move(s));
    });
    return r.finish(std::move(skills));
}

std::optional<std::vector<TalentRecord>> decodeTalentList(const Value& v) {
    Reader r("talent list");
    std::vector<TalentRecord> talents;
    r.indexed(v, [&](int64_t index, const Value& e) {
        const std::string name = "talent " + std::to_string(index);
        if (auto t = decodeWith<TalentRecord>(name, [&](Reader& one, TalentRecord& out) { readTalent(one, e, out); }))
            talents.push_back(std::move(*t));
    });
    return r.finish(std::move(talents));
}

std::optional<std::map<int64_t, std::shared_ptr<ItemRecord>>> decodeBagContents(const Value& v) {
    Reader r("bag contents");
    std::map<int64_t, std::shared_ptr<ItemRecord>> bag;
    r.indexed(v, [&](int64_t key, const Value& e) {
        const std::string name = "item under bag key " + std::to_string(key);
        if (key < 0) return engine::log("server data: ", name, " dropped (a bag key is negative)");
        if (auto item = decodeWith<ItemRecord>(name, [&](Reader& one, ItemRecord& it) { readItem(one, e, it); }))
            bag[key] = std::make_shared<ItemRecord>(std::move(*item));
    });
    return r.finish(std::move(bag));
}

std::optional<std::map<int64_t, TaskRecord>> decodeTaskMap(const Value& v) {
    Reader r("task map");
    std::map<int64_t, TaskRecord> tasks;
    r.indexed(v, [&](int64_t id, const Value& e) {
        const std::string name = "task " + std::to_string(id);
        if (auto t = decodeWith<TaskRecord>(name, [&](Reader& one, TaskRecord& out) { readTask(one, e, out); }))
            tasks[id] = *t;
    });
    return r.finish(std::move(tasks));
}

std::optional<std::vector<UnionSummary>> decodeUnionList(const Value& v) {
    Reader r("guild list");
    std::vector<UnionSummary> list;
    r.list(v, [&](const Value& e) {
        UnionSummary u;
        readUnionSummary(r, e, u);
        list.push_back(std::move(u));
    });
    return r.finish(std::move(list));
}

}  // namespace records
