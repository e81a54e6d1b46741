// The mail records: the date text both mail screens print, the list's display order, and
// which server records the screens accept.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "game/ui/mail/MailTestData.h"
#include "ui/mail/MailLayer.h"
#include "ui/mail/MailRecord.h"

namespace mailtest {
namespace {

// Runs with the process's time zone fixed, and puts the old one back.
class FixedTimeZone {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer hold it once the environment changes. tzset then makes the C library take up
    // the new zone for its local-time functions.
    explicit FixedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~FixedTimeZone() {
        // An unset TZ is not the same as an empty one, so a process that started without the
        // variable gets it removed again rather than set to "".
        if (old_) setenv("TZ", old_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at construction, which the destructor reads as "remove it".
    std::optional<std::string> old_;
};

// `tz` is a POSIX zone string, where the number is what must be added to local time to reach UTC.
// The sign therefore looks reversed: "CST-8" is UTC+8 and "EST5" is UTC-5.
struct DateCase {
    const char* tz;
    int64_t epoch;
    const char* text;
};

TEST(MailDateText, IsTheLocalDateWithoutLeadingZeros) {
    // The cases sit in pairs on both sides of a midnight, so an offset wrong by even one second
    // shows. For "CST-8", 1425657600 plus 28800 seconds is 1425686400, the start of March 7 on the
    // local clock; one second less is still March 6.
    const DateCase cases[] = {
        {"UTC0", 1425686400, "2015年3月7日"},        // 2015-03-07 00:00 UTC
        {"UTC0", 1425772799, "2015年3月7日"},        // its last second
        {"UTC0", 1425772800, "2015年3月8日"},
        {"CST-8", 1425657600, "2015年3月7日"},       // 2015-03-06 16:00 UTC is midnight at UTC+8
        {"CST-8", 1425657599, "2015年3月6日"},
        {"UTC0", 1451606399, "2015年12月31日"},      // two-digit month and day
        {"EST5", 1451606400, "2015年12月31日"},      // New Year in UTC, still the old year at UTC-5
        {"UTC0", 0, "1970年1月1日"},
    };
    for (const DateCase& c : cases) {
        // Built anew in each round and destroyed at its end, so each case starts from the
        // process's own zone and a failing case leaves nothing behind for the next.
        FixedTimeZone zone(c.tz);
        EXPECT_EQ(mailDateText(c.epoch), c.text) << c.tz << " " << c.epoch;
    }
}

// The five fields the order cases vary, in the order their brace lists give them: index, opened,
// has an attachment, attachment taken, date.
struct Listed {
    int64_t index, isOpen, haveItem, getItem, date;
};

// Sets just the listed fields and leaves the rest at MailRecord's defaults, so an order case
// cannot depend on a title, sender or mail id.
std::vector<MailRecord> records(std::initializer_list<Listed> mails) {
    std::vector<MailRecord> out;
    for (const Listed& m : mails) {
        MailRecord r;
        r.mIndex = m.index;
        r.mIsOpen = m.isOpen;
        r.mIsHaveItem = m.haveItem;
        r.mGetItem = m.getItem;
        r.mDate = m.date;
        out.push_back(r);
    }
    return out;
}

// Reduces a list to its indexes, so an expected order can be written as plain numbers and a
// failure prints them.
std::vector<int64_t> indexes(const std::vector<MailRecord>& mails) {
    std::vector<int64_t> out;
    for (const auto& m : mails) out.push_back(m.mIndex);
    return out;
}

struct OrderCase {
    const char* name;
    std::vector<MailRecord> mails;
    std::vector<int64_t> expected;
};

// In the first case mail 3 leads as unread with an attachment although it is the oldest, and 2
// follows as unread without one. The read mails come last by date alone: 4 at 600 before 1 at 500,
// the attachment of 4 making no difference.
TEST(MailTableSort, UnreadWithAttachmentThenUnreadThenReadEachNewestFirst) {
    const OrderCase cases[] = {
        {"the three groups",
         records({{1, 1, 0, 0, 500}, {2, 0, 0, 0, 400}, {3, 0, 1, 0, 300}, {4, 1, 1, 0, 600}}),
         {3, 2, 4, 1}},
        {"newest first inside a group",
         records({{1, 0, 1, 0, 100}, {2, 0, 1, 0, 300}, {3, 0, 1, 0, 200}}),
         {2, 3, 1}},
        {"a read mail with an untaken attachment stays among the read",
         records({{1, 1, 1, 0, 900}, {2, 0, 0, 0, 100}}),
         {2, 1}},
        {"a taken attachment of an unread mail still counts as an attachment",
         records({{1, 0, 0, 0, 900}, {2, 0, 1, 1, 100}}),
         {2, 1}},
        {"the same second: the higher index first",
         records({{4, 0, 1, 0, 700}, {9, 0, 1, 0, 700}, {6, 0, 1, 0, 700}, {5, 1, 0, 0, 700}, {8, 1, 0, 0, 700}}),
         {9, 6, 4, 8, 5}},
        {"nothing to sort", records({}), {}},
    };
    for (const OrderCase& c : cases) {
        // MailTableSort reorders the vector it is given, so it gets a copy; the cases are const.
        std::vector<MailRecord> mails = c.mails;
        MailLayer::MailTableSort(mails);
        EXPECT_EQ(indexes(mails), c.expected) << c.name;
    }
}

TEST(MailRecordDecode, TheListedFormNeedsTheListFields) {
    // listedMail sets no mContent, mContentHead or mType, so this also shows that decode called
    // without a form does not ask for them.
    auto full = MailRecord::decode(listedMail(3, 1425686400, {{"mIsHaveItem", 1}}));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->mIndex, 3);
    // listedMail derives the mail id as 100 plus the index, so index 3 gives 103. The two differ
    // on purpose here: a decoder that swapped them would fail.
    EXPECT_EQ(full->mMailID, 103);
    EXPECT_EQ(full->mTitle, "邮件3");
    EXPECT_EQ(full->mDate, 1425686400);
    EXPECT_EQ(full->mIsHaveItem, 1);
    // Removes one field at a time from a record that is otherwise accepted, so a rejection can
    // come from that field alone.
    for (const char* field : {"mIndex", "mMailID", "mTitle", "mSenderName", "mDate", "mIsOpen", "mIsHaveItem", "mGetItem"}) {
        Value m = listedMail(3, 1);
        m.map().erase(Value::Key(std::string(field)));
        EXPECT_FALSE(MailRecord::decode(m)) << "without " << field;
    }
    // From here the fields are present but unusable: a date that is a word, a title that is a
    // list, an index and a mail id below 0, and last a value that is no record at all.
    EXPECT_FALSE(MailRecord::decode(listedMail(3, 1, {{"mDate", "yesterday"}})));
    EXPECT_FALSE(MailRecord::decode(listedMail(3, 1, {{"mTitle", Value(Value::List{})}})));
    EXPECT_FALSE(MailRecord::decode(listedMail(3, 1, {{"mIndex", INT64_MIN}})));
    EXPECT_FALSE(MailRecord::decode(listedMail(3, 1, {{"mMailID", -1}})));
    EXPECT_FALSE(MailRecord::decode(Value("not a record")));
}

TEST(MailRecordDecode, LooseValuesTheServerMaySend) {
    // Each loose value has one fixed reading: digit text becomes its number, a number in a text
    // field becomes its digits, and true and false become 1 and 0.
    auto m = MailRecord::decode(listedMail(3, 1, {{"mIndex", "7"}, {"mTitle", 2015}, {"mIsOpen", true}, {"mGetItem", false}}));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->mIndex, 7);
    EXPECT_EQ(m->mTitle, "2015");
    EXPECT_EQ(m->mIsOpen, 1);
    EXPECT_EQ(m->mGetItem, 0);
}

TEST(MailRecordDecode, AnOpenedMailCarriesWhatTheDetailShows) {
    using Form = MailRecord::Form;
    auto gift = MailRecord::decode(
        openedMail(2, {{"mIsHaveItem", 1}, {"mOtherData", attachment(10, 0, 3, {item(4, 1, 1), item(1, 3, 2)})}}),
        Form::Opened);
    ASSERT_TRUE(gift);
    ASSERT_TRUE(gift->mOtherData);
    EXPECT_EQ(gift->mOtherData->mGold, 10);
    EXPECT_EQ(gift->mOtherData->mPrestige, 3);
    // Entries keep the order they were sent in, and each list is read as id, kind, count: item(1,
    // 3, 2) is two of id 1 of kind 3.
    EXPECT_EQ(gift->mOtherData->mItemList,
              (std::vector<MailAttachment::Item>{{4, 1, 1}, {1, 3, 2}}));
    // attachment() sets no mUserID, and the record must show that as absent rather than as user 0.
    EXPECT_FALSE(gift->mOtherData->mUserID);

    // A mail without attachment needs no attachment record; one with an attachment does.
    EXPECT_TRUE(MailRecord::decode(openedMail(2), Form::Opened));
    EXPECT_FALSE(MailRecord::decode(openedMail(2, {{"mIsHaveItem", 1}}), Form::Opened));
    // The same damaged record is read in both forms. It fails as an opened mail and passes as a
    // listed one, so the list cannot lose a mail over a field it does not use.
    for (const char* field : {"mContent", "mContentHead", "mType"}) {
        Value m = openedMail(2);
        m.map().erase(Value::Key(std::string(field)));
        EXPECT_FALSE(MailRecord::decode(m, Form::Opened)) << "without " << field;
        EXPECT_TRUE(MailRecord::decode(m, Form::Listed)) << "the list does not read " << field;
    }
    // An item entry that is not [id, kind 1 to 3, count] drops the mail.
    for (const Value& bad : {item(4, 4, 1), Value(Value::List{4, 1}), Value("ID_4"), item(4, 2, INT64_MIN), item(-4, 2, 1)}) {
        // One bad entry must reject the whole mail, not just drop the item. The five entries have
        // a kind above 3, a missing count, text instead of a list, a negative count and a negative
        // id.
        Value m = openedMail(2, {{"mIsHaveItem", 1}, {"mOtherData", attachment(0, 0, 0, {bad})}});
        EXPECT_FALSE(MailRecord::decode(m, Form::Opened)) << bad.toString();
    }
    // So does an amount below 0: an attachment gives, it never takes.
    for (const Value& bad : {attachment(-1, 0, 0), attachment(0, INT64_MIN, 0), attachment(0, 0, -5)}) {
        // Each of the three records puts its negative amount in a different field, so gold,
        // diamond and prestige are each checked on their own.
        Value m = openedMail(2, {{"mIsHaveItem", 1}, {"mOtherData", bad}});
        EXPECT_FALSE(MailRecord::decode(m, Form::Opened)) << bad.toString();
    }
    // An empty item table may come as an empty map.
    Value emptyItems = attachment(5, 0, 0);
    emptyItems.set("mItemList", Value(Value::Map{}));
    auto money = MailRecord::decode(openedMail(2, {{"mIsHaveItem", 1}, {"mOtherData", emptyItems}}), Form::Opened);
    ASSERT_TRUE(money);
    EXPECT_TRUE(money->mOtherData->mItemList.empty());
}

TEST(MailRecordDecode, ARevengeMailNamesItsAttacker) {
    using Form = MailRecord::Form;
    auto revenge = MailRecord::decode(revengeMail(5, 10002), Form::Opened);
    ASSERT_TRUE(revenge);
    EXPECT_TRUE(revenge->isRevengeMail());
    EXPECT_EQ(revenge->mOtherData->mUserID, 10002);
    // The mail has mIsHaveItem at 0, so an ordinary mail would pass without an attachment record.
    // A revenge mail must still be rejected when mOtherData names no user.
    Value noAttacker = revengeMail(5, 10002);
    noAttacker.set("mOtherData", Value(Value::Map{}));
    EXPECT_FALSE(MailRecord::decode(noAttacker, Form::Opened));

    struct Case {
        int64_t type;
        const char* head;
        bool revenge;
    };
    // Both conditions must hold: kind 1 and exactly this salutation. One trailing space is enough
    // to make it an ordinary mail, and so is kind 0 or 2 with the right text.
    for (const Case& c : {Case{1, "尊敬的", true}, Case{1, "亲爱的", false}, Case{1, "尊敬的 ", false},
                          Case{0, "尊敬的", false}, Case{2, "尊敬的", false}}) {
        MailRecord m;
        m.mType = c.type;
        m.mContentHead = c.head;
        EXPECT_EQ(m.isRevengeMail(), c.revenge) << c.type << " " << c.head;
    }
}

TEST(MailRecordDecode, TheListKeepsWhatDecodes) {
    // The second entry is no record and the third has a nil date. Both are skipped without ending
    // the read, so 1 and 3 remain, in the order sent.
    Value list(Value::List{listedMail(1, 1), Value(42), listedMail(2, 2, {{"mDate", Value()}}), listedMail(3, 3)});
    auto mails = MailRecord::decodeList(list);
    ASSERT_TRUE(mails);
    EXPECT_EQ(indexes(*mails), (std::vector<int64_t>{1, 3}));
    auto none = MailRecord::decodeList(Value(Value::Map{}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    // Text or nil gives no list at all, unlike the empty map above, which gives an empty one. A
    // caller can thus tell an empty mailbox from an unusable reply.
    EXPECT_FALSE(MailRecord::decodeList(Value("mails")));
    EXPECT_FALSE(MailRecord::decodeList(Value()));
}

// What a mail looks like on the wire, in either form, and whether the screens keep it: the
// fields one record lists for the client's reader and the server's writer alike.
TEST(MailRecordDecode, WireShapesOfTheOneMailRecord) {
    using Form = MailRecord::Form;
    // The two marks default to 0, the value listedMail gives them, so a case names them only when
    // its record changes them.
    struct Case {
        const char* what;
        Value record;
        Form form;
        bool kept;
        int64_t isOpen = 0;
        int64_t getItem = 0;
    };
    const Case cases[] = {
        {"a listed mail", listedMail(3, 1), Form::Listed, true},
        {"an opened mail", openedMail(3), Form::Opened, true},
        {"marks as 1", listedMail(3, 1, {{"mIsOpen", 1}, {"mGetItem", 1}}), Form::Listed, true, 1, 1},
        {"marks as flags", listedMail(3, 1, {{"mIsOpen", true}, {"mGetItem", false}}), Form::Listed, true, 1, 0},
        {"marks as flags, opened", openedMail(3, {{"mIsOpen", true}, {"mGetItem", true}}), Form::Opened, true, 1, 1},
        {"a mark as a digit text", listedMail(3, 1, {{"mIsOpen", "1"}}), Form::Listed, true, 1},
        {"a mark that is a word", listedMail(3, 1, {{"mIsOpen", "yes"}}), Form::Listed, false},
        {"a mark that is neither 0 nor 1", listedMail(3, 1, {{"mGetItem", 2}}), Form::Listed, false},
        {"a mark that is nil", listedMail(3, 1, {{"mIsOpen", Value()}}), Form::Listed, false},
        {"a title that is a number", listedMail(3, 1, {{"mTitle", 7}}), Form::Listed, true},
        {"a sender that is a record", listedMail(3, 1, {{"mSenderName", Value(Value::Map{})}}), Form::Listed, false},
        {"a negative index", listedMail(3, 1, {{"mIndex", -3}}), Form::Listed, false},
        {"a date that is a flag", listedMail(3, 1, {{"mDate", true}}), Form::Listed, false},
        {"a body that is a number", openedMail(3, {{"mContent", 12}}), Form::Opened, true},
        {"a kind that is a text", openedMail(3, {{"mType", "arena"}}), Form::Opened, false},
        {"the list does not read the kind", openedMail(3, {{"mType", "arena"}}), Form::Listed, true},
        {"a list where a record belongs", Value(Value::List{3, 1}), Form::Listed, false},
    };
    for (const Case& c : cases) {
        auto m = MailRecord::decode(c.record, c.form);
        EXPECT_EQ(m.has_value(), c.kept) << c.what;
        // A wrong outcome is already reported by the line above; skipping here keeps an empty
        // result from being dereferenced and a rejected case from being compared.
        if (!m || !c.kept) continue;
        EXPECT_EQ(m->mIsOpen, c.isOpen) << c.what;
        EXPECT_EQ(m->mGetItem, c.getItem) << c.what;
    }
}

// The server writes both forms from the record's field lists: the marks as 0 and 1, and
// the listed form without what only an opened mail carries. Each reads back as written.
TEST(MailRecordDecode, WhatTheRecordWritesReadsBackInBothForms) {
    OpenedMail sent;
    // Assigns just the heading part of the opened mail. The values go in by position, so they
    // depend on the order of MailHeading's fields; the last three are the opened, attachment and
    // taken marks.
    static_cast<MailHeading&>(sent) = MailHeading{4, 104, "奖励", "系统", 1425686400, 1, 0, 1};
    sent.mContent = "正文";
    sent.mContentHead = "亲爱的";
    sent.mType = 2;
    // The static type picks the field list: seen as a MailHeading the mail is written in the
    // listed form, while line by line below the same object passed as OpenedMail is written in
    // full.
    const Value listed = records::encode(static_cast<const MailHeading&>(sent));
    EXPECT_EQ(listed["mIsOpen"], Value(1));
    EXPECT_EQ(listed["mGetItem"], Value(1));
    EXPECT_EQ(listed.find("mContent"), nullptr);
    auto shown = MailRecord::decode(listed, MailRecord::Form::Listed);
    ASSERT_TRUE(shown);
    // Compares the heading parts alone. The full records differ here, since the listed form
    // carried no body and mContent stays empty.
    EXPECT_EQ(static_cast<const MailHeading&>(*shown), static_cast<const MailHeading&>(sent));
    EXPECT_EQ(shown->mContent, "");

    auto opened = MailRecord::decode(records::encode(sent), MailRecord::Form::Opened);
    ASSERT_TRUE(opened);
    EXPECT_EQ(static_cast<const OpenedMail&>(*opened), sent);
    EXPECT_FALSE(opened->mOtherData);
}

}  // namespace
}  // namespace mailtest
