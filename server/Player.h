// One account's progress as the stand-in server keeps it: the player record and the
// collections the login pushes carry, held in their wire shapes (see Doc.h) or, for the
// records that have a field list, in the client's own typed records, plus the
// few things only the server knows (bag-key and mail-index counters, the last day the
// daily allowances were renewed, when the player was last seen). The same document is
// what the server saves, so a saved game loads back into exactly what it sent.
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
    Value record;    // PlayerRecord
    Value skills;    // list of SkillRecord [key, experience, equipped]
    Value talents;   // list of TalentRecord [key]
    Value heroes;    // list of HeroRecord, owned and not owned
    Value bag;       // bag key -> ItemRecord
    int64_t capacity = 0;
    int64_t nextBagKey = 1;
    std::map<int64_t, TaskRecord> tasks;  // task id -> task
    std::vector<StoredMail> mails;  // the box, oldest first
    int64_t nextMailIndex = 1;
    std::optional<PendingIdleResult> pendingIdle;  // the idle result for the next login
    std::string day;    // "%Y%m%d" of the last renewal of the daily allowances
    int64_t lastSeen = 0;
    int64_t arenaRank = 0;
    Value forgeOffers;  // the forge's current offers (list of equipment ids)
    Value shop;         // shop offers by shop kind

    Value toDocument() const;
    // The document as the store saves it: `toDocument()` as JSON text with its integer
    // keys marked, written without building the document first.
    std::string documentText() const;
    static std::optional<Player> fromDocument(const Value& doc);

    // Field helpers over the player record.
    int64_t level() const { return num(record, "mLevel", 1); }
    int64_t leaderHero() const { return num(record, "mFraction"); }
    const std::string& roleName() const { return record["mRoleName"].asText(); }
    int64_t money(const char* field) const { return num(record, field); }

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
    Value* item(int64_t bagKey);
    // A partner by place code (GridSlot or reserve id); nullptr when none holds it.
    Value* heroByPlace(int64_t place);
    Value* heroByHeroId(int64_t heroId);
    // Unworn equipment and stacks, the two counts that fill a bag.
    int64_t unwornEquipment() const;
    int64_t goods() const;

private:
    template <typename F>
    void eachField(F&& f) const;
};

// A rough combat power the ranking boards sort by; the client's own figure is finer.
int64_t combatPower(const Player& p);

// A new bag record of `count` units of a prop (kind 2) or gem (kind 3): what a fresh role
// starts with and what a gain makes when the bag holds no stack of the item yet.
Value itemStack(int64_t kind, int64_t itemId, int64_t count);

// A new unworn equipment piece of one star, no enhancement and no holes. A fresh role's
// pieces, a gained piece and a forged one differ only in their colour, the sub-attributes
// they roll and the smelting value they are worth.
struct PieceRolls {
    int64_t strength = 0, intelligence = 0, agility = 0, endurance = 0;
};
Value equipmentPiece(int64_t itemId, int64_t color, const PieceRolls& rolls, int64_t smeltValue);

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
