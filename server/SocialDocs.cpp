/*
 * Turns mails, idle results, guild applicants, heroes, members and details, and the guild list
 * into Value documents; mails and idle results can also go straight into JSON text. The document
 * builders mostly let records::encode write a record's plain fields, then set the nested lists and
 * maps by hand under the record's own key constants. The append functions build the same nested
 * shapes as their document twins, so a change of shape belongs in both. The guild list is also
 * read back here, and reader and writer must agree on what a hole looks like.
 */
#include "server/SocialDocs.h"

#include "engine/Log.h"

#include <cmath>

namespace herogrid::server {

// The cast picks MailHeading's encoding, so whatever StoredMail adds to it stays out.
Value mailHeadingDocument(const StoredMail& mail) { return records::encode(static_cast<const MailHeading&>(mail)); }

// The gift is built from the inside out: item list into gift, gift into mail. A list that is
// present but empty is still written, as an empty list.
Value mailDocument(const StoredMail& mail) {
    Value out = records::encode(mail);
    if (const auto& gift = mail.mOtherData) {
        Value g = records::encode(*gift);
        if (gift->mItemList) {
            Value items = Value(Value::List{});
            for (const auto& [itemId, kind, count] : *gift->mItemList)
                items.push(Value(Value::List{Value(itemId), Value(kind), Value(count)}));
            g.set(StoredMailGift::kItemList, std::move(items));
        }
        out.set(StoredMail::kOtherData, std::move(g));
    }
    return out;
}

Value mailBoxDocument(const std::vector<StoredMail>& box) {
    Value out = Value(Value::List{});
    for (const auto& m : box) out.push(mailDocument(m));
    return out;
}

void appendMail(std::string& out, const StoredMail& mail) {
    namespace json = records::json;
    // Dereferences both optionals unchecked, so it may run only when the gift and its item list
    // exist; the flags passed to json::beside say so.
    const auto items = [&](std::string& o) {
        o.push_back('[');
        bool first = true;
        for (const auto& item : *mail.mOtherData->mItemList) {
            // The comma goes before every item but the first: {5,1,2} and {6,1,1} become
            // [[5,1,2],[6,1,1]].
            o += first ? "[" : ",[";
            first = false;
            for (size_t i = 0; i < item.size(); ++i) {
                if (i > 0) o.push_back(',');
                json::whole(o, item[i]);
            }
            o.push_back(']');
        }
        o.push_back(']');
    };
    const auto gift = [&](std::string& o) {
        const bool listed = mail.mOtherData->mItemList.has_value();
        json::append(o, *mail.mOtherData, {json::beside(StoredMailGift::kItemList, listed, items)});
    };
    json::append(out, mail, {json::beside(StoredMail::kOtherData, mail.mOtherData.has_value(), gift)});
}

void appendMailBox(std::string& out, const std::vector<StoredMail>& box) {
    out.push_back('[');
    for (size_t i = 0; i < box.size(); ++i) {
        if (i > 0) out.push_back(',');
        appendMail(out, box[i]);
    }
    out.push_back(']');
}

// A row of three with a constant 0 in the middle: hero 5 up 2 levels gives [5,0,2].
// appendIdleResult spells out the same 0.
Value levelUpDocument(const HeroLevelUp& up) {
    return Value(Value::List{Value(up.heroId), Value(int64_t(0)), Value(up.levels)});
}

Value idleResultDocument(const IdleResult& result) {
    Value out = records::encode(result);
    Value upgrade = Value(Value::List{});
    for (const auto& up : result.upgrade) upgrade.push(levelUpDocument(up));
    out.set(IdleResult::kUpgrade, std::move(upgrade));
    Value equip = Value(Value::List{});
    // One record per dropped piece, so an id dropped twice appears twice.
    for (int64_t itemId : result.equip) equip.push(records::encode(IdleDrop{itemId}));
    out.set(IdleResult::kEquip, std::move(equip));
    return out;
}

void appendIdleResult(std::string& out, const IdleResult& result) {
    namespace json = records::json;
    const auto upgrade = [&](std::string& o) {
        o.push_back('[');
        for (size_t i = 0; i < result.upgrade.size(); ++i) {
            o += i > 0 ? ",[" : "[";
            json::whole(o, result.upgrade[i].heroId);
            o += ",0,";
            json::whole(o, result.upgrade[i].levels);
            o.push_back(']');
        }
        o.push_back(']');
    };
    const auto equip = [&](std::string& o) {
        o.push_back('[');
        for (size_t i = 0; i < result.equip.size(); ++i) {
            if (i > 0) o.push_back(',');
            json::append(o, IdleDrop{result.equip[i]});
        }
        o.push_back(']');
    };
    // Both flags are true because idleResultDocument also sets both lists when they are empty.
    json::append(out, result,
                 {json::beside(IdleResult::kUpgrade, true, upgrade), json::beside(IdleResult::kEquip, true, equip)});
}

// The values carry no keys, so their order is the format.
std::vector<Value> applicantValues(const UnionApplicant& a) {
    return {Value(a.mUserid), Value(a.mName), Value(a.mLevel), Value(a.mVipLevel), Value(a.mzhanli), Value(a.mFraction)};
}

Value unionHeroDocument(const UnionHeroEntry& hero) {
    Value out = records::encode(hero);
    Value skills = Value(Value::List{});
    for (const auto& key : hero.mSkills) skills.push(Value(key));
    out.set(UnionHeroEntry::kSkills, std::move(skills));
    Value attributes = Value(Value::List{});
    // Whole amounts go out as integers: 3.0 becomes 3, while 2.5 stays a double.
    for (double a : hero.mAttribute) attributes.push(a == std::floor(a) ? Value(int64_t(a)) : Value(a));
    out.set(UnionHeroEntry::kAttribute, std::move(attributes));
    return out;
}

Value unionMemberDocument(const UnionMember& member) {
    Value out = records::encode(member);
    out.set(UnionMember::kIsOnLine, Value(member.mIsOnLine));
    if (!member.mGeneralData.isNil()) out.set(UnionMember::kGeneralData, member.mGeneralData);
    return out;
}

Value unionDetailDocument(const UnionDetail& detail) {
    Value out = records::encode(detail);
    Value members = Value(Value::Map{});
    for (const auto& [userId, member] : detail.mMember) members.set(userId, unionMemberDocument(member));
    out.set(UnionDetail::kMember, std::move(members));
    return out;
}

// Gives one place per list element, in order, holes included, so positions survive a read and a
// write. Anything but a list gives no places.
std::vector<GuildPlace> readGuildList(const Value& doc) {
    std::vector<GuildPlace> places;
    if (!doc.isList()) return places;
    places.reserve(doc.size());
    for (const Value& e : doc.asList()) {
        // Added before decoding, since a hole is simply a place left at its defaults.
        GuildPlace& place = places.emplace_back();
        // A hole is only its id 0; anything else is a guild, or kept as it was stored.
        if (auto hole = StoredGuildHole::decode(e); hole && hole->mUnionID == 0 && e.size() == 1) continue;
        if (auto guild = StoredGuild::decode(e)) place.guild = std::move(*guild);
        else place.unread = e;
    }
    return places;
}

Value guildListDocument(const std::vector<GuildPlace>& places) {
    Value out = Value(Value::List{});
    for (const GuildPlace& place : places) {
        // Tested first because the guild of an unread place was never filled; the stored value
        // goes back unchanged.
        if (!place.unread.isNil()) {
            out.push(place.unread);
        } else if (place.isHole()) {
            // Must encode to the id 0 alone, or readGuildList would not take it for a hole again.
            out.push(records::encode(StoredGuildHole{}));
        } else {
            const StoredGuild& g = place.guild;
            Value v = records::encode(g);
            Value members = Value(Value::Map{});
            for (const auto& [userId, contribution] : g.members) members.set(userId, Value(contribution));
            v.set(StoredGuild::kMembers, std::move(members));
            // No applicants and an empty list stay distinct: only the latter is set here.
            if (g.applicants) {
                Value applicants = Value(Value::List{});
                for (int64_t userId : *g.applicants) applicants.push(Value(userId));
                v.set(StoredGuild::kApplicants, std::move(applicants));
            }
            out.push(std::move(v));
        }
    }
    return out;
}

}  // namespace herogrid::server
