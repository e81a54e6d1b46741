// Sign-in, task and liveness-chest claims, and the mail box.

#include "arenaprotocol.h"
#include "rules/Tasks.h"
#include "server/DesignTables.h"
#include "server/Handlers.h"
#include "server/Rules.h"
#include "server/SocialDocs.h"

namespace herogrid::server {
namespace {

// Pays the next sign-in day. The day follows the stored count and not the calendar: a player with
// count 4 gets the reward of day 5 however many days were missed in between. Every refusal comes
// before the first write, so a refused sign-in changes nothing.
void sign(Context& c) {
    PlayerRecord& r = c.player.record;
    int64_t count = r.mSignCount;
    std::string today = c.today();
    // A player with no stored date has never signed and passes the first test. The stored number
    // is turned to text for the comparison, so it must print exactly as today's text does.
    if ((r.mSignDate && std::to_string(*r.mSignDate) == today) || count >= c.design().signInDays()) return c.refuse();
    // The day pays what the popup shows for it, the calendar row's one reward.
    auto reward = c.design().signInReward(count + 1);
    if (!reward) return c.refuse();
    ++count;
    int64_t date = Value(today).toInt().value_or(0);
    r.mSignCount = count;
    r.mSignDate = date;
    c.gain(kGold, reward->gold);
    c.gain(kDiamond, reward->diamonds);
    if (reward->propId > 0) c.giveItem(2, reward->propId, reward->count);
    c.changed();
    c.reply({Value(date), Value(count)});
}

// A claimed leader-level achievement hands on to the next of its chain, claimable at
// once when the leader is there already. (The other chains wait for the counts of their
// own kinds, which this server does not keep.)
void openNextLevelAchievement(Context& c, int64_t claimed) {
    auto chain = levelAchievements(c.design());
    // The leader level a task of this chain needs, or nothing for a task outside it.
    auto level = [&](int64_t id) -> std::optional<int64_t> {
        for (const auto& [task, needed] : chain)
            if (task == id) return needed;
        return std::nullopt;
    };
    if (!level(claimed)) return;
    auto next = nextAchievement(c.design(), claimed);
    auto needed = next ? level(*next) : std::nullopt;
    // A successor that already has a record is left alone, so a claim can't set its state back.
    if (!needed || c.player.task(*next)) return;
    TaskRecord t;
    t.mTaskState = c.player.level() >= *needed ? TaskRecord::kClaimable : TaskRecord::kInProgress;
    c.player.tasks[*next] = t;
    c.push(MSG_ID::protoCreateTask, {Value(*next), records::encode(t)});
}

// Moves a task from claimable to claimed and pays for it. An unknown, unfinished or already
// claimed task gets its id back with 0; an unreadable id comes back as 0.
void claimTask(Context& c) {
    auto id = c.intArg(0, 1, 100000);
    TaskRecord* t = id ? c.player.task(*id) : nullptr;
    if (!t || t->mTaskState != TaskRecord::kClaimable) return c.reply({id ? Value(*id) : Value(0), Value(0)});
    t->mTaskState = TaskRecord::kClaimed;
    c.push(MSG_ID::protoUpdateTaskState, {Value(*id), Value(t->mTaskState)});
    c.gain(kGold, rules::kTaskGold);
    // Only ids below 100 add liveness, which the chests below are measured against.
    if (*id < 100) c.gainLiveness(dailyTaskLiveness(c.design(), *id));
    openNextLevelAchievement(c, *id);
    c.changed();
    c.reply({Value(*id), Value(1)});
}

// Chests are numbered from 1 and the arrays from 0, so chest 3 reads box 2 and threshold 2.
// Liveness is compared and not spent: one total can open several chests, each once.
void claimLivenessChest(Context& c) {
    auto chest = c.intArg(0, 1, 4);
    PlayerRecord& r = c.player.record;
    if (!chest || r.mTaskBox[size_t(*chest - 1)] || r.mLiveness < tasks::kLivenessThresholds[size_t(*chest - 1)])
        return c.reply({chest ? Value(*chest) : Value(0), Value(0)});
    r.mTaskBox[size_t(*chest - 1)] = true;
    c.push(MSG_ID::protoUpdateBoxState, {Value(*chest), Value(true)});
    c.gain(kGold, rules::livenessChestGold(*chest));
    c.changed();
    c.reply({Value(*chest), Value(1)});
}

void loadMail(Context& c) {
    Value list = Value(Value::List{});
    for (const auto& m : c.player.mails) list.push(mailHeadingDocument(m));
    c.reply({std::move(list)});
}

void openMail(Context& c) {
    auto index = c.intArg(0, 1, INT32_MAX);
    StoredMail* m = index ? c.player.mail(*index) : nullptr;
    if (!m) return c.refuse();
    // Set before the document is built from the mail. Opening leaves the attachment waiting.
    m->mIsOpen = 1;
    c.changed();
    c.reply({mailDocument(*m)});
}

// Gives a mail's attachment once; false when it has none left to give.
bool takeAttachment(Context& c, StoredMail& mail) {
    if (!mail.giftWaiting()) return false;
    const StoredMailGift gift = mail.mOtherData.value_or(StoredMailGift{});
    c.gain(kGold, gift.mGold.value_or(0));
    c.gain(kDiamond, gift.mDiamond.value_or(0));
    c.gainPrestige(gift.mPrestige.value_or(0));
    // An entry with a bad id, kind or count is skipped without failing the rest; the mail is still
    // marked as taken below.
    if (gift.mItemList)
        for (const auto& [itemId, kind, count] : *gift.mItemList)
            if (itemId > 0 && kind >= 1 && kind <= 3 && count > 0 && count <= 999) c.giveItem(kind, itemId, count);
    mail.mGetItem = 1;
    mail.mIsOpen = 1;
    c.changed();
    return true;
}

void takeMailItem(Context& c) {
    auto index = c.intArg(0, 1, INT32_MAX);
    StoredMail* m = index ? c.player.mail(*index) : nullptr;
    if (!m || !takeAttachment(c, *m)) return c.refuse();
    c.reply({Value(*index)});
}

// Takes what it can: indexes that are unreadable, unknown or without a waiting gift are passed
// over, and the reply names those paid. If mail 4 has a gift and mail 9 has none, [4, 9] answers
// [4].
void takeAllMailItems(Context& c) {
    if (c.args.empty() || !c.args[0].isList() || c.args[0].size() > 1000) return c.refuse();
    Value taken = Value(Value::List{});
    for (const auto& v : c.args[0].asList()) {
        auto index = v.toInt();
        StoredMail* m = index ? c.player.mail(*index) : nullptr;
        if (m && takeAttachment(c, *m)) taken.push(Value(*index));
    }
    c.reply({std::move(taken)});
}

// A mail whose attachment has not been taken is kept: deleting it would lose the gift.
void deleteMail(Context& c) {
    auto index = c.intArg(0, 1, INT32_MAX);
    auto& mails = c.player.mails;
    // An unreadable index skips the loop and ends in the refusal below, as do an unknown mail and
    // one with a gift waiting.
    for (auto it = mails.begin(); index && it != mails.end(); ++it) {
        if (it->mIndex != *index) continue;
        if (it->giftWaiting()) break;
        // The erase invalidates the iterator, so the function returns without another step of the
        // loop.
        mails.erase(it);
        c.changed();
        return c.reply({Value(*index)});
    }
    c.refuse();
}

}  // namespace

void addEntryHandlers(HandlerTable& t) {
    t.add(MSG_ID::protoSign, sign);
    t.add(MSG_ID::protoUserEndTask, claimTask);
    t.add(MSG_ID::protoGetDayTaskReward, claimLivenessChest);
    t.add(MSG_ID::protoLoadMail, loadMail);
    t.add(MSG_ID::protoOpenMail, openMail);
    t.add(MSG_ID::protoGetItem, takeMailItem);
    t.add(MSG_ID::protoGetAllItem, takeAllMailItems);
    t.add(MSG_ID::protoDeleteMail, deleteMail);
}

}  // namespace herogrid::server
