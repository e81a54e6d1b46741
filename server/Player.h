// One account's progress as the stand-in server keeps it: the player record, the leader's
// skills and talents, the heroes, the bag and the tasks in the client's own typed records
// (read from a saved document by the client's checked readers, written from the same
// field lists: as a value by `records::encode`, as saved text by `records::json::append`),
// the mails and the shop and forge offers likewise, plus the few things only the server
// knows (bag-key and mail-index counters, the last day the daily allowances were renewed,
// when the player was last seen). The same document is what the server saves, so a saved
// game loads back into exactly what it sent.
#pragma once

#include "commonData/Records.h"
#include "server/Doc.h"
#include "server/Rules.h"

#include <map>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace herogrid::server {

class DesignTables;

struct Player {
    int64_t userId = 0;
    bool hasRole = false;
    PlayerRecord record;  // nothing to speak of until the role is made
    std::vector<SkillRecord> skills;    // the leader's, in the order the client names them
    std::vector<TalentRecord> talents;  // the leader's
    std::vector<HeroRecord> heroes;     // owned and not owned
    std::map<int64_t, ItemRecord> bag;  // bag key -> item
    int64_t capacity = 0;
    int64_t nextBagKey = 1;
    std::map<int64_t, TaskRecord> tasks;  // task id -> task
    std::vector<StoredMail> mails;  // the box, oldest first
    int64_t nextMailIndex = 1;
    std::optional<PendingIdleResult> pendingIdle;  // the idle result for the next login
    std::string day;    // "%Y%m%d" of the last renewal of the daily allowances
    int64_t lastSeen = 0;
    int64_t arenaRank = 0;
    std::vector<ItemRecord> forgeOffers;  // the forge's offer of type 1 to 3, none until first dealt
    std::optional<StoredShops> shop;      // the shops' offers, none until first dealt

    Value toDocument() const;
    // The document as the store saves it: `toDocument()` as JSON text with its integer
    // keys marked, written without building the document first.
    std::string documentText() const;
    static std::optional<Player> fromDocument(const Value& doc);

    // Field helpers over the player record.
    int64_t level() const { return record.mLevel; }
    int64_t leaderHero() const { return record.mFraction; }
    const std::string& roleName() const { return record.mRoleName; }

    // A task by id, or nullptr.
    TaskRecord* task(int64_t id);
    // The tasks as the login push and the saved document carry them: task id -> record.
    Value taskMap() const;
    // A mail of the box by its index, or nullptr.
    StoredMail* mail(int64_t index);

    // The first stack of a prop or gem in the bag, or nothing.
    std::optional<int64_t> findStack(int64_t kind, int64_t itemId) const;
    // All units of a prop across its stacks.
    int64_t countOf(int64_t kind, int64_t itemId) const;
    ItemRecord* item(int64_t bagKey);
    // A partner by place code (GridSlot or reserve id); nullptr when none holds it.
    HeroRecord* heroByPlace(int64_t place);
    HeroRecord* heroByHeroId(int64_t heroId);
    // Unworn equipment and stacks, the two counts that fill a bag.
    int64_t unwornEquipment() const;
    int64_t goods() const;

    // What the saved document's field list hands its two writers for the mails and the
    // player record.
    struct MailBox {
        const std::vector<StoredMail>& mails;
    };
    struct Role {
        bool made;
        const PlayerRecord& record;
    };
    // The forge's offers are saved as null until first dealt.
    struct ForgeOffers {
        const std::vector<ItemRecord>& offers;
    };

private:
    template <typename F>
    void eachField(F&& f) const;
};

// A rough combat power the ranking boards sort by; the client's own figure is finer.
int64_t combatPower(const Player& p);

// A piece's stars; one that carries none counts as one.
inline int64_t starsOf(const ItemRecord& piece) {
    return records::carries(piece, &ItemRecord::mStar) ? piece.mStar : 1;
}

// A new bag record of `count` units of a prop (kind 2) or gem (kind 3): what a fresh role
// starts with and what a gain makes when the bag holds no stack of the item yet.
ItemRecord itemStack(int64_t kind, int64_t itemId, int64_t count);

// A new unworn equipment piece of one star, no enhancement and no holes. A fresh role's
// pieces, a gained piece and a forged one differ only in their colour, the sub-attributes
// they roll and the smelting value they are worth.
struct PieceRolls {
    int64_t strength = 0, intelligence = 0, agility = 0, endurance = 0;
};
ItemRecord equipmentPiece(int64_t itemId, int64_t color, const PieceRolls& rolls, int64_t smeltValue);

// A fresh role: some gold and diamonds, the leader and two partners fielded, a few items,
// the first stage open, a welcome mail.
Player newRole(int64_t userId, const std::string& roleName, int64_t leaderHeroId, const std::string& today,
               int64_t now, const DesignTables& design);

// The liveness a claimed daily task gives: its DayTaskInfo row's, the rules' copy
// without the table.
int64_t dailyTaskLiveness(const DesignTables& design, int64_t taskId);
// The daily tasks that count an action (DayTaskInfo FINISH_TYPE) as {id, actions that
// complete it (NUMBER)} in key order, the rules' copy without the table.
std::vector<std::pair<int64_t, int64_t>> dailyTasksCounting(const DesignTables& design, rules::DailyAction action);
// The leader-level achievements (AchievementsTaskInfo TYPE 4) as {id, level} in key
// order, the rules' copy without the table; and the next achievement of a chain, if any.
std::vector<std::pair<int64_t, int64_t>> levelAchievements(const DesignTables& design);
std::optional<int64_t> nextAchievement(const DesignTables& design, int64_t taskId);
// Makes every leader-level achievement in progress whose level the leader has reached
// claimable; returns their ids (the caller pushes them if the player is online).
std::vector<int64_t> completeLevelAchievements(Player& p, const DesignTables& design);

// Renews the daily allowances (attempts, sweeps, resets, arena counts, liveness, daily
// tasks) when `today` is not the day they were last renewed. True if it did.
bool renewDay(Player& p, const std::string& today);

}  // namespace herogrid::server
