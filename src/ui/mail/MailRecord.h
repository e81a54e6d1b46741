// The center server's mail as the two mail screens read it: the record of the mail list
// and of an opened mail (the records' own field lists, read by their checked reader),
// with its attachment, and the date text both screens print. A record missing a field a
// screen reads, or holding a value of an unusable type, is dropped whole with one log
// line (never its content). The mail screens keep their own copies of these records;
// nothing here touches the mirror.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commonData/Records.h"
#include "engine/Value.h"

// `mOtherData`: the attachment and, in an arena mail, the attacker. Every field is
// optional: amounts default to 0, the item list to none, the attacker to unknown.
struct MailAttachment {
    // One entry of `mItemList`: [item id, ItemKind 1 to 3, count].
    struct Item {
        int64_t itemId = 0;
        int64_t kind = 1;
        int64_t count = 0;
        bool operator==(const Item&) const = default;
    };
    int64_t mGold = 0;
    int64_t mDiamond = 0;
    int64_t mPrestige = 0;
    std::vector<Item> mItemList;
    std::optional<int64_t> mUserID;

    static std::optional<MailAttachment> decode(const engine::Value& v);
    bool operator==(const MailAttachment&) const = default;
};

// A mail as the two screens keep it: the one mail record of the list (MailHeading) or of
// an opened mail (OpenedMail), which the server writes from the same field lists, and the
// attachment the detail shows.
struct MailRecord : OpenedMail {
    // What the record came with: the list's short form or an opened mail's whole form.
    enum class Form { Listed, Opened };

    // Only in the opened form (none in the listed one, as the body, salutation and kind
    // are empty and 0 there).
    std::optional<MailAttachment> mOtherData;

    // The listed form needs mIndex, mMailID, mTitle, mSenderName, mDate, mIsOpen,
    // mIsHaveItem and mGetItem; the opened form also mContent, mContentHead, mType, and
    // mOtherData when the mail has an attachment or offers a revenge (which also needs
    // the attacker's mUserID). Texts may come as numbers; the 0/1 marks also as flags.
    static std::optional<MailRecord> decode(const engine::Value& v, Form form = Form::Listed);
    // The list message's records in the order sent; a record that does not decode is
    // left out (and logged). Nothing for a value that is no list at all (an empty map is
    // taken as an empty list, the form an empty table may take on the wire).
    static std::optional<std::vector<MailRecord>> decodeList(const engine::Value& v);

    // An arena mail (`mType` 1) whose salutation is exactly "尊敬的".
    bool isRevengeMail() const;
    bool operator==(const MailRecord&) const = default;
};

// The mail date: the local date of `epochSeconds` as year, "年", month, "月", day, "日",
// with no leading zeros ("2015年3月7日").
std::string mailDateText(int64_t epochSeconds);
