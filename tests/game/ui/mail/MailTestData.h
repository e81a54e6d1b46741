// Mail records as the center server sends them, for the mail tests: a listed mail with
// the fields a test names replaced, its opened form, and an arena opponent's line-up as
// the fight request returns it. Each builder gives a record the screens accept, so a
// test changes only the fields its case is about.
#pragma once

#include <initializer_list>
#include <utility>

#include "engine/Value.h"

namespace mailtest {

using engine::Value;

inline Value withFields(Value record, std::initializer_list<std::pair<const char*, Value>> fields) {
    for (const auto& [name, v] : fields) record.set(name, v);
    return record;
}

// A listed mail: unread, no attachment, sent at `date`.
inline Value listedMail(int64_t index, int64_t date, std::initializer_list<std::pair<const char*, Value>> extra = {}) {
    Value m(Value::Map{});
    m.set("mIndex", index);
    m.set("mMailID", 100 + index);
    m.set("mTitle", "邮件" + std::to_string(index));
    m.set("mSenderName", "系统");
    m.set("mDate", date);
    m.set("mIsOpen", 0);
    m.set("mIsHaveItem", 0);
    m.set("mGetItem", 0);
    return withFields(std::move(m), extra);
}

inline Value attachment(int64_t gold, int64_t diamond, int64_t prestige, Value::List items = {}) {
    Value a(Value::Map{});
    a.set("mGold", gold);
    a.set("mDiamond", diamond);
    a.set("mPrestige", prestige);
    a.set("mItemList", Value(std::move(items)));
    return a;
}

inline Value item(int64_t itemId, int64_t kind, int64_t count) { return Value(Value::List{itemId, kind, count}); }

// An opened mail: the listed fields plus body, salutation, kind and, when given, the
// attachment record.
inline Value openedMail(int64_t index, std::initializer_list<std::pair<const char*, Value>> extra = {}) {
    Value m = listedMail(index, 1425686400);
    m.set("mContent", "正文");
    m.set("mContentHead", "亲爱的");
    m.set("mType", 0);
    return withFields(std::move(m), extra);
}

// An arena mail that offers a revenge on user `attacker`.
inline Value revengeMail(int64_t index, int64_t attacker, bool withAttachment = false) {
    Value other = withAttachment ? attachment(100, 0, 50) : Value(Value::Map{});
    other.set("mUserID", attacker);
    return openedMail(index, {{"mType", 1}, {"mContentHead", "尊敬的"}, {"mIsHaveItem", withAttachment ? 1 : 0},
                              {"mOtherData", other}});
}

inline Value attributes() {
    Value::List a;
    for (int i = 0; i < 14; ++i) a.emplace_back(10 + i);
    return Value(std::move(a));
}

// The fight request's reply record: a leader on slot 4 and one partner on slot 1.
inline Value arenaFightRecord(int64_t arenaId) {
    Value hero(Value::Map{});
    hero.set("mName", "挑战者50");
    hero.set("mFraction", 2);
    hero.set("mLevel", 5);
    hero.set("mSkill", Value(Value::List{Value(Value::List{"ID_1"})}));
    hero.set("mAttribute", attributes());
    hero.set("mPos", 4);
    Value partner(Value::Map{});
    partner.set("mHeroid", 5);
    partner.set("mLevel", 5);
    partner.set("mSkills", Value(Value::List{"ID_2", 0}));
    partner.set("mAttribute", attributes());
    partner.set("mId", 1);
    Value record(Value::Map{});
    record.set("mArenaID", arenaId);
    record.set("mHeroData", hero);
    record.set("mGeneralData", Value(Value::List{partner}));
    return record;
}

}  // namespace mailtest
