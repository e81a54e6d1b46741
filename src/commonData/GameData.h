// `gameData`: the client's mirror of the player's state (player record, skills, talents,
// heroes, bag, tasks, guild list, red dots, a pending idle result) plus a few screen
// flags. The server's pushes and replies fill it; screens read it and patch their own
// fields in place. Heroes and items are shared objects, so a screen holding one sees the
// mirror's changes and never a dangling record. `resetPerAccountState` returns everything
// that belongs to one account to its start-up value before the next login.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commonData/Records.h"

// `NEW_HONGDIAN`: the red-dot flags by slot (1 line-up, 2 the per-equipment-slot flags,
// 3 formation, 4 bag, 5 skills, 6 shop, 7 tasks, 8 daily tasks, 9 achievements,
// 10 sign-in, 11 mail, 12 activity). A slot that holds nothing reads as 0: no dot.
class RedDotFlags {
public:
    static constexpr int kSlots = 12;
    static constexpr int kEquipSlotsSlot = 2;
    static constexpr int kEquipSlots = 7;

    // The flag of a slot other than 2; 0 when the slot holds nothing.
    int get(int slot) const;
    void set(int slot, int flag);
    bool has(int slot) const;
    // The flags of slot 2, by equipment slot 1 to 7.
    int equipSlot(int equipSlot) const;
    void setEquipSlot(int equipSlot, int flag);
    bool empty() const { return flags_.empty() && !equipSlots_; }
    // What every player login does: each slot that does not hold 1 becomes 0, and slot 2
    // becomes seven zeros, so only a dot that is already showing survives a login.
    void resetAtLogin();

private:
    std::map<int, int> flags_;
    std::optional<std::map<int, int>> equipSlots_;
};

struct GameData {
    // The player record; none until the login push.
    std::optional<PlayerRecord> USER_MSG;
    // The user id sent with the player record; nothing reads it.
    std::optional<int64_t> USER_UID;
    std::vector<SkillRecord> USER_SKILL_MSG;
    std::vector<TalentRecord> USER_TALENT_MSG;
    // Every partner hero, owned first; the leader is not among them.
    std::vector<std::shared_ptr<HeroRecord>> HEROS_MSG;
    // Bag key -> props and gems.
    std::map<int64_t, std::shared_ptr<ItemRecord>> PACKS_MSG;
    // Bag key -> equipment, worn or in the bag.
    std::map<int64_t, std::shared_ptr<ItemRecord>> EQUIPS_MSG;
    // Bag capacity; none until the bag login push.
    std::optional<int64_t> EQUIPS_MAX_SIZE;
    // Task id -> task; absent until the task login push creates it.
    std::optional<std::map<int64_t, TaskRecord>> TASK_MSG;
    // An idle or sweep result waiting for the main scene to be built.
    std::optional<PendingIdleResult> GUAJI_MSG;
    // True while the main scene runs (false while a battle scene covers it).
    bool BMAIN_SCENE = false;
    // Lifetime of the black market in seconds.
    static constexpr int64_t HEISHI_EXIT_TIMT = 3600;
    bool isexistheishi = false;
    // The last guild list; a guild's guild index is its 1-based position in it.
    std::vector<UnionSummary> UNION_SHUXING;
    std::vector<UnionApplicant> JOIN_PERSON_VALUE;
    int64_t GET_UNION_INDEX = 0;
    // Guild index -> an application was sent from the guild list's ranking view ...
    std::map<int64_t, bool> IS_SHENQING_UNIONPH;
    // ... and from its recommended view.
    std::map<int64_t, bool> IS_SHENQING_UNIONTJ;
    RedDotFlags NEW_HONGDIAN;
    bool IS_LINGQULIBAO = false;
    // The host activity's class, named first in every host call.
    std::string AUTH_CLASS_PATH = "org/herogrid/client/HostActivity";
    // The hint layer while it is open; owned by the scene it stands on.
    std::weak_ptr<void> HINT_ERROR_LAYER;
    // Written by leader creation, the applicant push and the guild flag push; nothing
    // reads them.
    bool IS_FIRST_ENTER = false;
    bool IS_PERSON_JOIN = false;
    std::optional<int64_t> IS_UNION;
};

extern GameData gameData;

// Puts the per-account state back to its start-up values: every field of `gameData` but
// the screen's own (`BMAIN_SCENE`, `HINT_ERROR_LAYER`), the battle settings of
// `COMBAT_DATA`, and whatever the registered hooks reset (the guide's state, the pending
// reply callbacks). Called right before a login hands over to the native module.
void resetPerAccountState();
// Adds a hook run by every reset, after the records; `name` replaces an earlier hook of
// that name, so a module that is set up twice does not reset twice.
void setPerAccountResetHook(const std::string& name, std::function<void()> hook);
