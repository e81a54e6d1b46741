// How the stand-in server answers the game's messages: one handler per message id in a
// table, each given a Context with the sender's player, the message's arguments and the
// ways to answer (reply, refuse, push) and to change the player's state so that every
// change also reaches the client as the push the client expects. Adding a message is one
// `table.add(MSG_ID::protoX, handler)` in the file of its feature.
//
// Conventions every handler keeps: read each argument through the checked readers (a
// missing or out-of-range argument is a refusal, never a crash); check in full before
// changing anything, so a refusal changes nothing; send the pushes before the reply,
// because the client's reply callbacks redraw from the mirror the pushes fill.
#pragma once

#include "server/Doc.h"
#include "server/Player.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace herogrid::server {

class World;
class DesignTables;
struct Session;

// The player record's money fields.
using Money = int64_t PlayerRecord::*;
inline constexpr Money kGold = &PlayerRecord::mGold;
inline constexpr Money kDiamond = &PlayerRecord::mDiamond;

class Context {
public:
    Context(World& world, Session& session, Player& player, int link, int id, const std::vector<Value>& args);

    World& world;
    Session& session;
    Player& player;
    const int link;  // the link the message came on (kz::link ids)
    const int id;
    const std::vector<Value>& args;

    // Checked argument readers (0-based); nothing when absent or out of bounds. Numbers
    // may come as digit texts.
    std::optional<int64_t> intArg(size_t index, int64_t lo, int64_t hi) const;
    std::optional<std::string> textArg(size_t index, size_t maxBytes = 64) const;
    std::optional<bool> boolArg(size_t index) const;

    // Answers on the link the message came on, under the same id.
    void reply(std::vector<Value> values);
    // The refusal of a reply that has no status of its own: a single `false`.
    void refuse();
    // A push to this player's game link.
    void push(int messageId, std::vector<Value> values);

    // Money (kGold, kDiamond): pay checks and lowers, gain raises; each sends its push,
    // which names the field as the record's field list does.
    bool canPay(Money field, int64_t amount) const;
    bool pay(Money field, int64_t amount);
    void gain(Money field, int64_t amount);
    bool payPrestige(int64_t amount);
    void gainPrestige(int64_t amount);
    void gainLiveness(int64_t amount);
    // Leader experience, with the level-ups it brings; returns the levels gained.
    int64_t gainLeaderExp(int64_t amount);
    // Experience for a partner, by HeroRecord; returns the levels gained (no push).
    int64_t gainHeroExp(HeroRecord& hero, int64_t amount);

    // Puts an item in the bag (stacking props and gems) and pushes it; returns its key.
    int64_t giveItem(int64_t kind, int64_t itemId, int64_t count = 1);
    // An equipment piece built by the caller.
    int64_t giveEquipment(ItemRecord piece);
    // Takes `count` units of a prop or gem (from its stacks), pushing each changed stack
    // unless the client lowers the count itself (`pushChanges` false); false and nothing
    // taken when there are too few.
    bool takeItems(int64_t kind, int64_t itemId, int64_t count, bool pushChanges = true);
    // Pushes the current record of a bag key.
    void pushItem(int64_t bagKey);

    // A task becomes claimable (pushes the change); no effect on other states.
    void completeTask(int64_t taskId);
    // `count` actions of a kind that daily tasks count; a task in progress whose count
    // reaches the number its row names becomes claimable.
    void countDaily(rules::DailyAction action, int64_t count = 1);

    int64_t now() const;
    std::string today() const;
    const DesignTables& design() const;
    // The player's state changed: it is saved with the next save.
    void changed();
};

using Handler = std::function<void(Context&)>;

class HandlerTable {
public:
    void add(int messageId, Handler handler) { handlers_[messageId] = std::move(handler); }
    const Handler* find(int messageId) const {
        auto it = handlers_.find(messageId);
        return it == handlers_.end() ? nullptr : &it->second;
    }
    size_t size() const { return handlers_.size(); }

private:
    std::map<int, Handler> handlers_;
};

// One function per feature file; World calls them all once.
void addEntryHandlers(HandlerTable& table);     // sign-in, tasks, mail
void addCampaignHandlers(HandlerTable& table);  // stages, sweeps, chests, special challenge
void addArenaHandlers(HandlerTable& table);     // arena, rankings, prestige exchange
void addHeroHandlers(HandlerTable& table);      // heroes, line-up, skills, talents, equipping
void addBagHandlers(HandlerTable& table);       // bag, props
void addEquipHandlers(HandlerTable& table);     // enhancement, refining, holes, gems
void addShopHandlers(HandlerTable& table);      // smelting, forging, shops
// At a login: brings the black market back once its last visit is long enough past.
void renewBlackMarket(Player& player, int64_t now);
void addUnionHandlers(HandlerTable& table);     // guilds

}  // namespace herogrid::server
