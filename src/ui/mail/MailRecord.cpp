#include "ui/mail/MailRecord.h"

#include <climits>

#include "engine/Log.h"
#include "engine/Time.h"
#include "tools/Texts.h"

using engine::Value;

namespace {

constexpr const char* kRevengeSalutation = "尊敬的";

// Reads the fields of one record and keeps the first fault, naming the field only.
class FieldReader {
public:
    explicit FieldReader(const Value& record) : record_(record) {}

    bool ok() const { return fault_.empty(); }
    const std::string& fault() const { return fault_; }
    void fail(const std::string& what) {
        if (ok()) fault_ = what;
    }

    const Value* field(const char* name) const {
        const Value* v = record_.find(name);
        return v && !v->isNil() ? v : nullptr;
    }

    // `lo` bounds what the field can mean: amounts, counts and indexes are never below 0.
    void integer(const char* name, int64_t& out, bool required, int64_t lo = INT64_MIN) {
        if (!ok()) return;
        const Value* v = field(name);
        if (!v) {
            if (required) fail(std::string("field ") + name + " missing");
            return;
        }
        auto n = v->toInt();
        if (!n) return fail(std::string("field ") + name + ": expected a whole number, got " + v->typeName());
        if (*n < lo) return fail(std::string("field ") + name + ": below " + std::to_string(lo));
        out = *n;
    }

private:
    const Value& record_;
    std::string fault_;
};

std::optional<MailAttachment::Item> decodeItem(const Value& entry) {
    if (!entry.isList() || entry.size() != 3) return std::nullopt;
    auto id = entry[1].toInt(), kind = entry[2].toInt(), count = entry[3].toInt();
    if (!id || !kind || !count || *kind < 1 || *kind > 3 || *id < 0 || *count < 0) return std::nullopt;
    return MailAttachment::Item{*id, *kind, *count};
}

// A record must arrive as a map; anything else is dropped with one line naming it.
bool isRecord(const Value& v, const char* what) {
    if (v.isMap()) return true;
    engine::log("server data: ", what, " dropped (expected a record, got ", v.typeName(), ")");
    return false;
}

// Whether the reader found no fault; a faulty record is dropped whole, with its fault logged.
bool keep(const FieldReader& r, const char* what) {
    if (r.ok()) return true;
    engine::log("server data: ", what, " dropped (", r.fault(), ")");
    return false;
}

}  // namespace

std::optional<MailAttachment> MailAttachment::decode(const Value& v) {
    if (!isRecord(v, "mail attachment")) return std::nullopt;
    MailAttachment out;
    FieldReader r(v);
    // The names are the server's gift's, from its field list: one spelling for both sides.
    using Gift = StoredMailGift;
    r.integer(records::name(&Gift::mGold), out.mGold, false, 0);
    r.integer(records::name(&Gift::mDiamond), out.mDiamond, false, 0);
    r.integer(records::name(&Gift::mPrestige), out.mPrestige, false, 0);
    int64_t user = 0;
    if (r.field(records::name(&Gift::mUserID))) {
        r.integer(records::name(&Gift::mUserID), user, true);
        if (r.ok()) out.mUserID = user;
    }
    const Value* items = r.field(Gift::kItemList);
    // An empty table may arrive as an empty map.
    bool emptyTable = items && items->isMap() && items->size() == 0;
    if (r.ok() && items && !emptyTable) {
        if (!items->isList()) {
            r.fail(std::string("field mItemList: expected a list, got ") + items->typeName());
        } else {
            for (const Value& entry : items->asList()) {
                auto item = decodeItem(entry);
                if (!item) {
                    r.fail("field mItemList: an entry is not [item id, kind 1 to 3, count]");
                    break;
                }
                out.mItemList.push_back(*item);
            }
        }
    }
    if (!keep(r, "mail attachment")) return std::nullopt;
    return out;
}

std::optional<MailRecord> MailRecord::decode(const Value& v, Form form) {
    MailRecord out;
    if (form == Form::Listed) {
        auto heading = MailHeading::decode(v);
        if (!heading) return std::nullopt;
        static_cast<MailHeading&>(out) = std::move(*heading);
        return out;
    }
    auto opened = OpenedMail::decode(v);
    if (!opened) return std::nullopt;
    static_cast<OpenedMail&>(out) = std::move(*opened);
    const char* fault = nullptr;
    if (const Value* other = v.find(StoredMail::kOtherData); other && !other->isNil()) {
        out.mOtherData = MailAttachment::decode(*other);
        if (!out.mOtherData) fault = "field mOtherData unusable";
    } else if (out.mIsHaveItem == 1 || out.isRevengeMail()) {
        fault = "field mOtherData missing";
    }
    // A revenge names its opponent by the attacker's user id; without it the button
    // would have nobody to fight.
    if (!fault && out.isRevengeMail() && !out.mOtherData->mUserID) fault = "field mOtherData.mUserID missing";
    if (fault) {
        engine::log("server data: mail dropped (", fault, ")");
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<MailRecord>> MailRecord::decodeList(const Value& v) {
    std::vector<MailRecord> mails;
    if (v.isMap() && v.size() == 0) return mails;
    if (!v.isList()) {
        engine::log("server data: mail list dropped (expected a list, got ", v.typeName(), ")");
        return std::nullopt;
    }
    for (const Value& entry : v.asList()) {
        if (auto mail = decode(entry, Form::Listed)) mails.push_back(std::move(*mail));
    }
    return mails;
}

bool MailRecord::isRevengeMail() const { return mType == 1 && mContentHead == kRevengeSalutation; }

std::string mailDateText(int64_t epochSeconds) {
    engine::LocalDate d = engine::Clock::localDateOf(epochSeconds);
    return texts::format(
        "mail_date", {engine::Value(int64_t(d.year)), engine::Value(int64_t(d.month)), engine::Value(int64_t(d.day))});
}
