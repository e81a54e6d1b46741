#include "commonData/Records.h"

#include "commonData/ArenaRecords.h"

#include "rules/EquipPrices.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>

#include "engine/Log.h"

using engine::Value;

namespace {

using records::Range;
using records::kAmount;
using records::kChapter;
using records::kLevel;
using records::kLevelOrNone;
using records::kSlot;
using records::kStage;
constexpr Range kAnyWhole{INT64_MIN, INT64_MAX};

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

    // The one way a field is read: the entry under `key` (a name, or a position from 1)
    // handed to `read` with the key on the path. `req` fails on an absent entry (nil
    // counts as absent); `opt` leaves the destination as it was.
    template <class Key, class Read>
    void req(const Value& record, Key key, Read&& read) {
        in(keyText(key), [&] {
            if (const Value* v = entry(record, key)) read(*v);
            else fail("missing");
        });
    }
    template <class Key, class Read>
    void opt(const Value& record, Key key, Read&& read) {
        if (const Value* v = entry(record, key)) in(keyText(key), [&] { read(*v); });
    }

    // Readers of one value into its destination, for `req` and `opt`.
    auto integer(int64_t& out, Range range = kAnyWhole) {
        return [this, &out, range](const Value& v) { integer(v, out, range); };
    }
    auto text(std::string& out) {
        return [this, &out](const Value& v) { text(v, out); };
    }
    auto looseText(std::string& out) {
        return [this, &out](const Value& v) { looseText(v, out); };
    }
    auto flag(bool& out) {
        return [this, &out](const Value& v) { flag(v, out); };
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

    static std::string keyText(const char* name) { return name; }
    static std::string keyText(int64_t position) { return std::to_string(position); }
    const Value* entry(const Value& record, const char* name) { return field(record, name); }
    const Value* entry(const Value& record, int64_t position) {
        const Value* v = record.find(position);
        return (v && !v->isNil()) ? v : nullptr;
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

// One record read by `read` under a reader of its own: a fault drops it, with one log
// line naming `name` and the path to the fault.
template <class T>
std::optional<T> decodeOne(const std::string& name, const Value& v, void (*read)(Reader&, const Value&, T&)) {
    Reader r(name);
    T out{};
    read(r, v, out);
    return r.finish(std::move(out));
}

// The entries of a collection (by index or key), each a record decoded alone and handed
// to `keep`: a bad entry is dropped with its own log line and its neighbours stay. Only a
// collection that is not one fails `r` as a whole.
template <class T, class Keep>
void eachAlone(Reader& r, const Value& v, const std::string& entryName, void (*read)(Reader&, const Value&, T&),
               Keep&& keep) {
    r.indexed(v, [&](int64_t index, const Value& e) {
        if (auto one = decodeOne<T>(entryName + std::to_string(index), e, read)) keep(index, std::move(*one));
    });
}

// A list read entry by entry on the collection's own reader: one bad entry fails it all.
template <class T>
void readList(Reader& r, const Value& v, std::vector<T>& out, void (*read)(Reader&, const Value&, T&)) {
    r.list(v, [&](const Value& e) {
        T one{};
        read(r, e, one);
        out.push_back(std::move(one));
    });
}

// A record by its field list: each field read by the reader its type takes, required or
// optional as the list says, then the record's own check.
struct Spec {
    Range range;
    const char* outOfRange = nullptr;
    unsigned flags = records::kPlain;
    const char* wrap = nullptr;
};

void readValue(Reader& r, const Value& e, int64_t& out, const Spec& s) {
    if (s.flags & records::kZeroOne) {
        if (e.isBool()) out = e.asBool() ? 1 : 0;
        else r.integer(e, out, Range{0, 1});
        return;
    }
    if (!s.outOfRange) return r.integer(e, out, s.range);
    int64_t n = out;
    r.integer(e, n);
    if (!r.ok()) return;
    if (n < s.range.lo || n > s.range.hi) return r.fail(s.outOfRange);
    out = n;
}
[[maybe_unused]] void readValue(Reader& r, const Value& e, double& out, const Spec&) { r.number(e, out); }
void readValue(Reader& r, const Value& e, std::string& out, const Spec& s) {
    if (s.flags & records::kLooseText) r.looseText(e, out);
    else r.text(e, out);
}
void readValue(Reader& r, const Value& e, bool& out, const Spec&) { r.flag(e, out); }
template <class T>
void readValue(Reader& r, const Value& e, std::optional<T>& out, const Spec& s);
template <class T>
void readValue(Reader& r, const Value& e, std::vector<T>& out, const Spec& s);
template <class T, size_t N>
void readValue(Reader& r, const Value& e, std::array<T, N>& out, const Spec& s);
template <class T>
void readValue(Reader& r, const Value& e, std::map<int64_t, T>& out, const Spec& s);
template <class T>
void readValue(Reader& r, const Value& e, std::map<std::string, T>& out, const Spec& s);
template <records::HasFields Record>
void readValue(Reader& r, const Value& e, Record& out, const Spec&);

// One element of a collection, unwrapped from its one-field record when the field says so.
template <class T>
void readElement(Reader& r, const Value& e, T& out, const Spec& s) {
    if (!s.wrap) return readValue(r, e, out, s);
    Spec inner = s;
    inner.wrap = nullptr;
    r.requireMap(e);
    r.req(e, s.wrap, [&](const Value& x) { readValue(r, x, out, inner); });
}

template <class T>
void readValue(Reader& r, const Value& e, std::optional<T>& out, const Spec& s) {
    T one{};
    readValue(r, e, one, s);
    if (r.ok()) out = std::move(one);
}
template <class T>
void readValue(Reader& r, const Value& e, std::vector<T>& out, const Spec& s) {
    r.list(e, [&](const Value& x) {
        T one{};
        readElement(r, x, one, s);
        out.push_back(std::move(one));
    });
}
template <class T, size_t N>
void readValue(Reader& r, const Value& e, std::array<T, N>& out, const Spec& s) {
    r.indexed(e, [&](int64_t i, const Value& x) {
        if (i < 1 || i > int64_t(N)) return r.fail("a position outside 1 to " + std::to_string(N));
        readElement(r, x, out[size_t(i - 1)], s);
    });
}
template <class T>
void readValue(Reader& r, const Value& e, std::map<int64_t, T>& out, const Spec& s) {
    r.indexed(e, [&](int64_t key, const Value& x) { readElement(r, x, out[key], s); });
}
template <class T>
void readValue(Reader& r, const Value& e, std::map<std::string, T>& out, const Spec& s) {
    r.textKeyed(e, [&](const std::string& key, const Value& x) { readElement(r, x, out[key], s); });
}

template <class Record>
void readFields(Reader& r, const Value& v, Record& out) {
    bool positional = false;
    records::detail::eachField<Record>([&](const auto& f) { positional |= f.name == nullptr; });
    if (!v.isList() && !v.isMap()) {
        if constexpr (requires { Record::kMayBeBare; }) {
            // A bare value is the record of its first field alone.
            const auto fields = Record::fields();
            const auto& first = std::get<0>(fields);
            return readValue(r, v, out.*(first.member), Spec{first.range, first.outOfRange, first.flags, first.wrap});
        }
    }
    if (positional && !v.isList() && !v.isMap()) return r.fail(std::string("expected a list, got ") + v.typeName());
    if (!positional) r.requireMap(v);
    int index = 0;
    records::detail::eachField<Record>([&](const auto& f) {
        const int i = index++;
        using T = typename std::decay_t<decltype(f)>::Type;
        const Spec spec{f.range, f.outOfRange, f.flags, f.wrap};
        auto read = [&](const Value& e) {
            if (f.flags & records::kServerOwn) {
                // What only the server reads never costs the client the record.
                Reader quiet("");
                T one{};
                readValue(quiet, e, one, spec);
                if (!quiet.ok()) return;
                out.*(f.member) = std::move(one);
            } else {
                readValue(r, e, out.*(f.member), spec);
            }
            if constexpr (records::HasPresence<Record>) out.presence.bits |= uint64_t(1) << i;
        };
        if (f.name) {
            if (f.required) r.req(v, f.name, read);
            else r.opt(v, f.name, read);
        } else {
            if (f.required) r.req(v, int64_t(f.position), read);
            else r.opt(v, int64_t(f.position), read);
        }
    });
    if constexpr (requires { Record::check(out); }) {
        if (!r.ok()) return;
        records::Fault fault = Record::check(out);
        if (!fault.what) return;
        if (fault.field) r.in(fault.field, [&] { r.fail(fault.what); });
        else r.fail(fault.what);
    }
}

template <records::HasFields Record>
void readValue(Reader& r, const Value& e, Record& out, const Spec&) {
    readFields(r, e, out);
}

void readSkill(Reader& r, const Value& v, SkillRecord& out) { readFields(r, v, out); }
void readTalent(Reader& r, const Value& v, TalentRecord& out) { readFields(r, v, out); }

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
    std::string key;
    r.req(v, 1, r.text(key));
    if (r.ok()) out = {key};
}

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

records::Fault PlayerRecord::check(PlayerRecord& p) {
    p.heroid = p.mFraction;
    for (int64_t dungeon = 1; dungeon <= kGuildDungeons; ++dungeon) p.unionGkTimes[dungeon] = kGuildDungeonAttempts;
    for (const UnionFight& f : p.mUnionFightMap) {
        if (f.mMapID >= 1 && f.mMapID <= kGuildDungeons) // A count far out of range must not overflow the subtraction.
            p.unionGkTimes[f.mMapID] = kGuildDungeonAttempts - std::clamp<int64_t>(f.mCount, -1000000000, 1000000000);
    }
    return {};
}

records::Fault HeroRecord::check(HeroRecord& h) {
    if (h.id >= 10 && h.id <= 100) return {"id", "not a hero place"};
    return {};
}

records::Fault ItemRecord::check(ItemRecord& item) {
    if (item.mType != 1 && !records::carries(item, &ItemRecord::mItemNum)) return {"mItemNum", "missing"};
    return {};
}

namespace {
void readHero(Reader& r, const Value& v, HeroRecord& h) { readFields(r, v, h); }
void readItem(Reader& r, const Value& v, ItemRecord& it) { readFields(r, v, it); }

void readTask(Reader& r, const Value& v, TaskRecord& t) { readFields(r, v, t); }

void readUnionSummary(Reader& r, const Value& v, UnionSummary& u) { readFields(r, v, u); }

// The values of the push itself, by position.
void readApplicant(Reader& r, const Value& values, UnionApplicant& a) {
    if (!values.isList()) return r.fail(std::string("expected the push's values, got ") + values.typeName());
    r.req(values, 1, r.integer(a.mUserid, kAmount));
    r.req(values, 2, r.looseText(a.mName));
    r.req(values, 3, r.integer(a.mLevel, kLevel));
    r.req(values, 4, r.integer(a.mVipLevel, kLevelOrNone));
    r.req(values, 5, r.integer(a.mzhanli, kAmount));
    r.req(values, 6, r.integer(a.mFraction, kAmount));
}

void readLevelUp(Reader& r, const Value& v, HeroLevelUp& h) {
    if (!v.isList() && !v.isMap()) return r.fail(std::string("expected a level-up entry, got ") + v.typeName());
    r.req(v, 1, r.integer(h.heroId));
    r.req(v, 3, r.integer(h.levels, kLevelOrNone));
}

void readIdleResult(Reader& r, const Value& v, IdleResult& out) {
    readFields(r, v, out);
    r.opt(v, IdleResult::kUpgrade, [&](const Value& upgrade) {
        r.list(upgrade, [&](const Value& e) {
            HeroLevelUp h;
            readLevelUp(r, e, h);
            out.upgrade.push_back(h);
        });
        // The result panel has places for five heads.
        if (out.upgrade.size() > 5) r.fail("more than five level-ups");
    });
    r.opt(v, IdleResult::kEquip, [&](const Value& equip) {
        r.list(equip, [&](const Value& e) {
            IdleDrop drop;
            readFields(r, e, drop);
            out.equip.push_back(drop.mItemID);
        });
    });
}

void readUnionHero(Reader& r, const Value& v, UnionHeroEntry& h) {
    readFields(r, v, h);
    r.opt(v, UnionHeroEntry::kSkills, [&](const Value& e) { readFirstSkill(r, e, h.mSkills); });
    r.opt(v, UnionHeroEntry::kAttribute, [&](const Value& e) { readAttributes(r, e, h.mAttribute); });
}

// The opponent's line-up read by the wire's own records, of which the client keeps each
// fighter's skill keys and leaves the rank and a partner's skill experience.
void readArenaFight(Reader& r, const Value& v, ArenaFightRecord& out) {
    arena::LineUp<double> wire;
    readFields(r, v, wire);
    if (!r.ok()) return;
    auto& leader = wire.mHeroData;
    ArenaFightRecord::Leader& l = out.mHeroData;
    l.mName = std::move(leader.mName);
    l.mFraction = leader.mFraction;
    l.mLevel = leader.mLevel;
    for (auto& s : leader.mSkill) l.mSkill.push_back(std::move(s.key));
    l.mAttribute = std::move(leader.mAttribute);
    l.mPos = leader.mPos;
    for (auto& p : wire.mGeneralData)
        out.mGeneralData.push_back({p.mHeroid, p.mLevel, {std::move(p.mSkills.key)}, std::move(p.mAttribute), p.mId});
}
}  // namespace

std::optional<SkillRecord> SkillRecord::decode(const Value& v) { return decodeOne("skill record", v, readSkill); }
std::optional<TalentRecord> TalentRecord::decode(const Value& v) { return decodeOne("talent record", v, readTalent); }
std::optional<CampaignProgress> CampaignProgress::decode(const Value& v) {
    return decodeOne("campaign progress", v, readFields<CampaignProgress>);
}
std::optional<PlayerRecord> PlayerRecord::decode(const Value& v) {
    return decodeOne("player record", v, readFields<PlayerRecord>);
}
std::optional<HeroRecord> HeroRecord::decode(const Value& v) { return decodeOne("hero record", v, readHero); }
std::optional<ItemRecord> ItemRecord::decode(const Value& v) { return decodeOne("item record", v, readItem); }
std::optional<TaskRecord> TaskRecord::decode(const Value& v) { return decodeOne("task record", v, readTask); }
std::optional<UnionSummary> UnionSummary::decode(const Value& v) {
    return decodeOne("guild list entry", v, readUnionSummary);
}
std::optional<UnionApplicant> UnionApplicant::decode(const Value& values) {
    return decodeOne("guild applicant", values, readApplicant);
}
std::optional<HeroLevelUp> HeroLevelUp::decode(const Value& v) { return decodeOne("hero level-up", v, readLevelUp); }
std::optional<IdleResult> IdleResult::decode(const Value& v) { return decodeOne("idle result", v, readIdleResult); }
std::optional<UnionHeroEntry> UnionHeroEntry::decode(const Value& v) {
    return decodeOne("guild dungeon hero", v, readUnionHero);
}
std::optional<ArenaFightRecord> ArenaFightRecord::decode(const Value& v) {
    return decodeOne("arena opponent", v, readArenaFight);
}
std::optional<arena::OpponentRow> arena::OpponentRow::decode(const Value& v) {
    return decodeOne("arena challenge row", v, readFields<arena::OpponentRow>);
}

namespace records {

std::optional<std::vector<std::shared_ptr<HeroRecord>>> decodeHeroRoster(const Value& v) {
    Reader r("hero roster");
    std::vector<std::shared_ptr<HeroRecord>> heroes;
    r.requireMap(v);
    for (const char* part : {"HaveGetGenral", "NoHave"}) {
        // An empty collection may arrive as nothing at all.
        r.opt(v, part, [&](const Value& list) {
            eachAlone(r, list, std::string("hero ") + part + ".", readHero,
                      [&](int64_t, HeroRecord&& h) { heroes.push_back(std::make_shared<HeroRecord>(std::move(h))); });
        });
    }
    return r.finish(std::move(heroes));
}

std::optional<std::vector<SkillRecord>> decodeSkillList(const Value& v) {
    Reader r("skill list");
    std::vector<SkillRecord> skills;
    readList(r, v, skills, readSkill);
    return r.finish(std::move(skills));
}

std::optional<std::vector<TalentRecord>> decodeTalentList(const Value& v) {
    Reader r("talent list");
    std::vector<TalentRecord> talents;
    eachAlone(r, v, "talent ", readTalent, [&](int64_t, TalentRecord&& t) { talents.push_back(std::move(t)); });
    return r.finish(std::move(talents));
}

std::optional<std::map<int64_t, std::shared_ptr<ItemRecord>>> decodeBagContents(const Value& v) {
    Reader r("bag contents");
    std::map<int64_t, std::shared_ptr<ItemRecord>> bag;
    eachAlone(r, v, "item under bag key ", readItem, [&](int64_t key, ItemRecord&& item) {
        if (key < 0) return engine::log("server data: item under bag key ", key, " dropped (a bag key is negative)");
        bag[key] = std::make_shared<ItemRecord>(std::move(item));
    });
    return r.finish(std::move(bag));
}

std::optional<std::map<int64_t, TaskRecord>> decodeTaskMap(const Value& v) {
    Reader r("task map");
    std::map<int64_t, TaskRecord> tasks;
    eachAlone(r, v, "task ", readTask, [&](int64_t id, TaskRecord&& t) { tasks[id] = t; });
    return r.finish(std::move(tasks));
}

std::optional<std::vector<UnionSummary>> decodeUnionList(const Value& v) {
    Reader r("guild list");
    std::vector<UnionSummary> list;
    readList(r, v, list, readUnionSummary);
    return r.finish(std::move(list));
}

}  // namespace records

// The server's social documents: flat fields by their lists, containers beside them.
namespace {
void readMailGift(Reader& r, const Value& v, StoredMailGift& g) {
    readFields(r, v, g);
    r.opt(v, StoredMailGift::kItemList, [&](const Value& list) {
        g.mItemList.emplace();
        r.list(list, [&](const Value& e) {
            std::array<int64_t, 3> item{};
            if (!e.isList() || e.size() != 3) return r.fail("expected [item id, kind, count]");
            for (int64_t i = 1; i <= 3; ++i) r.req(e, i, r.integer(item[size_t(i - 1)]));
            g.mItemList->push_back(item);
        });
    });
}

void readStoredMail(Reader& r, const Value& v, StoredMail& m) {
    readFields(r, v, m);
    r.opt(v, StoredMail::kOtherData, [&](const Value& e) { readMailGift(r, e, m.mOtherData.emplace()); });
}

void readStoredGuild(Reader& r, const Value& v, StoredGuild& g) {
    readFields(r, v, g);
    r.opt(v, StoredGuild::kMembers, [&](const Value& members) {
        r.indexed(members, [&](int64_t userId, const Value& e) { r.integer(e, g.members[userId]); });
    });
    r.opt(v, StoredGuild::kApplicants, [&](const Value& applicants) {
        g.applicants.emplace();
        r.list(applicants, [&](const Value& e) { r.integer(e, g.applicants->emplace_back()); });
    });
}
}  // namespace

std::optional<StoredMail> StoredMail::decode(const Value& v) { return decodeOne("stored mail", v, readStoredMail); }
std::optional<MailHeading> MailHeading::decode(const Value& v) { return decodeOne("mail", v, readFields<MailHeading>); }
std::optional<OpenedMail> OpenedMail::decode(const Value& v) { return decodeOne("mail", v, readFields<OpenedMail>); }

records::Fault ShopOfferRecord::check(ShopOfferRecord& offer) {
    if (offer.ItemId.empty()) return {"ItemId", "empty"};
    return {};
}
std::optional<ShopOfferRecord> ShopOfferRecord::decode(const Value& v) {
    return decodeOne("shop offer", v, readFields<ShopOfferRecord>);
}
std::optional<StoredShops> StoredShops::decode(const Value& v) {
    return decodeOne("stored shops", v, readFields<StoredShops>);
}
std::optional<StoredGuild> StoredGuild::decode(const Value& v) { return decodeOne("stored guild", v, readStoredGuild); }
std::optional<StoredGuildHole> StoredGuildHole::decode(const Value& v) {
    return decodeOne("stored guild place", v, readFields<StoredGuildHole>);
}

namespace records {
std::optional<std::vector<StoredMail>> decodeMailBox(const Value& v) {
    Reader r("mail box");
    std::vector<StoredMail> box;
    eachAlone(r, v, "stored mail ", readStoredMail, [&](int64_t, StoredMail&& m) { box.push_back(std::move(m)); });
    return r.finish(std::move(box));
}
}  // namespace records

namespace records {
std::optional<ArenaSeat> decodeArenaSeat(const Value& v, int64_t rank) {
    // The stored form, taken without a reader of its own: a request reads the seats near
    // the player, and the combat-power board every challenger's.
    if (v.isInteger()) return ArenaSeat{v.asInt()};
    return decodeOne("arena seat at rank " + std::to_string(rank), v, readFields<ArenaSeat>);
}
}  // namespace records
// The guild detail: flat fields by their lists, the online flag, the lent hero and the
// members beside them.
namespace {
void readUnionMember(Reader& r, const Value& v, UnionMember& m) {
    readFields(r, v, m);
    r.opt(v, UnionMember::kIsOnLine, [&](const Value& e) {
        // True/false, or 1/0 (also as digit texts).
        if (e.isBool()) m.mIsOnLine = e.asBool();
        else if (auto n = e.toInt(); n && (*n == 0 || *n == 1)) m.mIsOnLine = *n == 1;
        else r.fail(std::string("expected a flag or 0/1, got ") + e.typeName());
    });
    if (!r.ok()) return;
    if (const Value* hero = v.find(UnionMember::kGeneralData)) m.mGeneralData = *hero;
}

void readUnionDetail(Reader& r, const Value& v, UnionDetail& d) {
    readFields(r, v, d);
    r.req(v, UnionDetail::kMember, [&](const Value& members) {
        // A guild that lost every member may send its empty table as an empty list.
        if (members.isList() && members.asList().empty()) return;
        if (!members.isMap()) return r.fail(std::string("expected a record, got ") + members.typeName());
        for (const auto& [key, e] : members.asMap()) {
            // Each member is read alone; the record's own id names it, whatever its key says.
            auto m = decodeOne<UnionMember>("guild member", e, readUnionMember);
            if (m) d.mMember[m->mUserID] = std::move(*m);
        }
    });
}
}  // namespace

std::optional<UnionMember> UnionMember::decode(const Value& v) { return decodeOne("guild member", v, readUnionMember); }
std::optional<UnionDetail> UnionDetail::decode(const Value& v) { return decodeOne("guild detail", v, readUnionDetail); }
// The JSON writer over the field lists.
namespace records::json {
namespace {

// At `i`: the length of the well-formed UTF-8 sequence there (`*valid` true), or of the
// longest start of one that breaks off (at least one byte; `*valid` false), which is
// written as one U+FFFD as the engine's JSON writes it.
size_t utf8Run(std::string_view s, size_t i, bool* valid) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    *valid = true;
    if (b < 0x80) return 1;
    *valid = false;
    size_t n = b >= 0xf5 ? 0 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc2 ? 2 : 0;
    if (n == 0) return 1;
    // The second byte's range depends on the first (no overlongs, surrogates or code
    // points above U+10FFFF); every later one is a plain continuation byte.
    unsigned char lo = 0x80, hi = 0xbf;
    if (b == 0xe0) lo = 0xa0;
    if (b == 0xed) hi = 0x9f;
    if (b == 0xf0) lo = 0x90;
    if (b == 0xf4) hi = 0x8f;
    size_t k = 1;
    for (; k < n && i + k < s.size(); ++k) {
        unsigned char c = byte(i + k);
        if (k == 1 ? (c < lo || c > hi) : (c & 0xc0) != 0x80) break;
    }
    *valid = k == n;
    return k;
}

// A text of an optional sign and digits, as the engine's values read one.
std::optional<int64_t> parseWhole(std::string_view s) {
    if (s.empty()) return std::nullopt;
    size_t start = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (start == s.size()) return std::nullopt;
    int64_t n = 0;
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data() + start, e, n);
    if (ec != std::errc() || p != e) return std::nullopt;
    return s[0] == '-' ? -n : n;
}

}  // namespace

void text(std::string& out, std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (size_t i = 0; i < s.size();) {
        // A run that needs no escape goes in whole.
        size_t plain = i;
        while (plain < s.size()) {
            unsigned char c = static_cast<unsigned char>(s[plain]);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
            ++plain;
        }
        if (plain > i) {
            out.append(s.substr(i, plain - i));
            i = plain;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            bool valid = false;
            size_t n = utf8Run(s, i, &valid);
            if (valid) out.append(s.substr(i, n));
            else out += "\xef\xbf\xbd";
            i += n;
            continue;
        }
        ++i;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xf]);
        }
    }
    out.push_back('"');
}

void whole(std::string& out, int64_t n) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr);
}

void real(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    std::string_view written(buf, size_t(r.ptr - buf));
    out += written;
    // Read back as a real, not as a whole number.
    if (written.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void key(std::string& out, std::string_view name) {
    if (!name.empty() && name[0] == '#') {
        // A second '#' tells it from a marked integer key.
        std::string marked = "#";
        marked += name;
        text(out, marked);
    } else {
        text(out, name);
    }
    out.push_back(':');
}

void key(std::string& out, int64_t n) {
    out += "\"#";
    whole(out, n);
    out += "\":";
}

namespace detail {
void value(std::string& out, const std::string& v, unsigned flags) {
    // Only the number's own decimal text goes back as the number.
    if (flags & kDigitsAsNumber)
        if (auto n = parseWhole(v); n && std::to_string(*n) == v) return whole(out, *n);
    text(out, v);
}
}  // namespace detail

}  // namespace records::json
