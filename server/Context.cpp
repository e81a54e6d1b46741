/*
 * Gives a message handler its working view of one request: bounds-checked argument reads, replies
 * and pushes, and the operations that alter the player's money, experience, bag and tasks. Those
 * operations update the record in memory, push the news to the client where there is any, and call
 * changed() so the store knows the player was touched. Handlers that edit the record directly have
 * to call changed() themselves.
 */
#include "arenaprotocol.h"
#include "native/FrameLink.h"
#include "native/LinkProtocol.h"
#include "rules/Campaign.h"
#include "server/Handlers.h"
#include "server/Rules.h"
#include "server/World.h"

#include <algorithm>

namespace herogrid::server {

Context::Context(World& w, Session& s, Player& p, int l, int i, const std::vector<Value>& a)
    : world(w), session(s), player(p), link(l), id(i), args(a) {}

// Both bounds are inclusive. A missing, non-integer or out-of-range argument gives the same
// nullopt, so the handler cannot tell these apart.
std::optional<int64_t> Context::intArg(size_t index, int64_t lo, int64_t hi) const {
    if (index >= args.size()) return std::nullopt;
    auto n = args[index].toInt();
    if (!n || *n < lo || *n > hi) return std::nullopt;
    return n;
}

std::optional<std::string> Context::textArg(size_t index, size_t maxBytes) const {
    if (index >= args.size()) return std::nullopt;
    // The limit counts bytes, not characters, so non-ASCII text reaches it sooner.
    auto t = args[index].toText();
    if (!t || t->size() > maxBytes) return std::nullopt;
    return t;
}

std::optional<bool> Context::boolArg(size_t index) const {
    if (index >= args.size() || !args[index].isBool()) return std::nullopt;
    return args[index].asBool();
}

void Context::reply(std::vector<Value> values) {
    // Answers on the link the request came by and under the same message id, whereas push() uses
    // the game link whatever the request's link was.
    world.sendOn(link == kz::link::kCenterLink ? session.center : session.game, id, std::move(values));
}

void Context::refuse() { reply({Value(false)}); }

void Context::push(int messageId, std::vector<Value> values) { world.sendOn(session.game, messageId, std::move(values)); }

// A negative amount is refused here, since subtracting it in pay() would add money.
bool Context::canPay(Money field, int64_t amount) const { return amount >= 0 && player.record.*field >= amount; }

bool Context::pay(Money field, int64_t amount) {
    if (!canPay(field, amount)) return false;
    // A free purchase succeeds without a push or a store mark.
    if (amount == 0) return true;
    player.record.*field -= amount;
    push(MSG_ID::protoRemoveMoney, {Value(records::name(field)), Value(amount)});
    changed();
    return true;
}

void Context::gain(Money field, int64_t amount) {
    if (amount <= 0) return;
    player.record.*field += amount;
    push(MSG_ID::protoObtainMoney, {Value(records::name(field)), Value(amount)});
    changed();
}

bool Context::payPrestige(int64_t amount) {
    if (amount < 0 || player.record.mPrestige < amount) return false;
    if (amount == 0) return true;
    player.record.mPrestige -= amount;
    push(MSG_ID::protoRemovePrestige, {Value(amount)});
    changed();
    return true;
}

void Context::gainPrestige(int64_t amount) {
    if (amount <= 0) return;
    player.record.mPrestige += amount;
    push(MSG_ID::protoObtainPrestige, {Value(amount)});
    changed();
}

void Context::gainLiveness(int64_t amount) {
    if (amount <= 0) return;
    player.record.mLiveness += amount;
    push(MSG_ID::protoObtainLiveness, {Value(amount)});
    changed();
}

int64_t Context::gainLeaderExp(int64_t amount) {
    if (amount <= 0) return 0;
    // The stored remainder and the new amount are settled together, so one large gain can cross
    // several levels.
    auto [level, exp, gained] = campaign::settleLevels(player.level(), player.record.mExp + amount, campaign::kMaxLevel);
    player.record.mExp = exp;
    // Carries the experience left after levelling, not the amount gained, unlike the money and
    // prestige pushes.
    push(MSG_ID::protoObtainExp, {Value(exp)});
    if (gained) {
        player.record.mLevel = level;
        push(MSG_ID::protoLevelUp, {Value(level)});
    }
    changed();
    return gained;
}

// Returns the levels gained and pushes nothing, so telling the client is up to the caller.
int64_t Context::gainHeroExp(HeroRecord& hero, int64_t amount) {
    if (amount <= 0) return 0;
    // A partner never passes its leader.
    int64_t cap = std::max<int64_t>(player.level(), 1);
    auto [level, exp, gained] = campaign::settleLevels(hero.Level, hero.Exp + amount, cap);
    hero.Level = level;
    hero.Exp = exp;
    changed();
    return gained;
}

void Context::pushItem(int64_t bagKey) {
    if (const ItemRecord* item = player.item(bagKey)) push(MSG_ID::protoObtainItem, {Value(bagKey), records::encode(*item)});
}

int64_t Context::giveItem(int64_t kind, int64_t itemId, int64_t count) {
    if (count <= 0) return 0;
    // Equipment does not stack: each unit becomes its own piece under its own bag key, and only
    // the last key is returned. A result of 0 means nothing was given.
    if (kind == 1) {
        int64_t key = 0;
        for (int64_t i = 0; i < count; ++i) {
            int64_t color = world.design().equipColor(itemId);
            // The rolls follow from the item id alone. Item 7 gets strength 3 + 2 = 5 and
            // endurance 2 + 1 = 3.
            PieceRolls rolls{.strength = 3 + itemId % 5, .endurance = 2 + itemId % 3};
            key = giveEquipment(equipmentPiece(itemId, color, rolls, 10 * color));
        }
        return key;
    }
    // Props and gems stack on their first stack, which stays even when emptied so the
    // client's "first stack" stays the one that holds the count.
    if (auto key = player.findStack(kind, itemId)) {
        player.item(*key)->mItemNum += count;
        pushItem(*key);
        changed();
        return *key;
    }
    // Keys only count up here, so a new entry does not take over the key of an older one.
    int64_t key = player.nextBagKey++;
    player.bag[key] = itemStack(kind, itemId, count);
    pushItem(key);
    changed();
    return key;
}

int64_t Context::giveEquipment(ItemRecord piece) {
    int64_t key = player.nextBagKey++;
    player.bag[key] = std::move(piece);
    pushItem(key);
    changed();
    return key;
}

bool Context::takeItems(int64_t kind, int64_t itemId, int64_t count, bool pushChanges) {
    // The total over all stacks is checked first, so the loop below either takes the full count or
    // is never entered.
    if (count < 0 || player.countOf(kind, itemId) < count) return false;
    for (auto& [bagKey, item] : player.bag) {
        if (count == 0) break;
        if (item.mType != kind || item.mItemID != itemId) continue;
        int64_t have = item.mItemNum;
        // Drains one stack after another. Taking 5 from stacks of 3 and 4 leaves 0 and 2, and the
        // emptied stack stays in the bag.
        int64_t take = std::min(have, count);
        if (take == 0) continue;
        item.mItemNum = have - take;
        count -= take;
        if (pushChanges) pushItem(bagKey);
    }
    changed();
    return true;
}

void Context::completeTask(int64_t taskId) {
    TaskRecord* t = player.task(taskId);
    // Only a task in progress moves on, so a repeated call neither pushes again nor reopens a task
    // already past that state.
    if (!t || t->mTaskState != TaskRecord::kInProgress) return;
    t->mTaskState = TaskRecord::kClaimable;
    push(MSG_ID::protoUpdateTaskState, {Value(taskId), Value(t->mTaskState)});
    changed();
}

void Context::countDaily(rules::DailyAction action, int64_t count) {
    if (count <= 0) return;
    for (const auto& [taskId, needed] : dailyTasksCounting(design(), action)) {
        TaskRecord* t = player.task(taskId);
        if (!t || t->mTaskState != TaskRecord::kInProgress) continue;
        // Capped at the target: progress 2 plus 5 with 3 needed is stored as 3. The progress
        // itself is not pushed; the client hears only of the completion.
        int64_t done = std::min(t->mProgress.value_or(0) + count, needed);
        t->mProgress = done;
        changed();
        if (done >= needed) completeTask(taskId);
    }
}

int64_t Context::now() const { return world.now(); }
std::string Context::today() const { return world.today(); }
const DesignTables& Context::design() const { return world.design(); }
void Context::changed() { world.store().markChanged(player.userId); }

}  // namespace herogrid::server
