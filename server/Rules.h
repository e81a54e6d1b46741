// The stand-in server's own rules in one place: the leader heroes, the starting state of
// a new role, prices, rewards and limits that the client never sees or computes. The
// real servers decide these for themselves; ours are simple and deterministic so that
// tests and play-throughs come out the same every time. Every figure and rule the client
// knows as well (the campaign's shape, rewards and levelling, the arena price, equipment
// prices, the liveness chests) comes from the rules library under src/rules/, never
// from here. Where a figure belongs to the design tables, it is copied here for a server
// started without them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "rules/LineupRules.h"

namespace herogrid::server::rules {

// The heroes a new player may pick as leader and the partners a role can recruit
// (HeroInfo ids), for a server started without the design tables; with them, HeroInfo's
// HERO_TYPE decides. The first partner starts fielded and the second waits in the reserve:
// the novice guide then buys three more and puts them on the grid, which holds five, the
// leader included.
inline constexpr std::array<int64_t, 4> kLeaderHeroIds{1, 2, 3, 4};
inline constexpr std::array<int64_t, 8> kPartnerHeroIds{5, 6, 7, 8, 9, 10, 11, 12};
inline constexpr int64_t kStartPartnerSlot = 1;  // GridSlot of the fielded starting partner
inline constexpr int64_t kStartPartners = 2;     // owned from the start, fielded or not
inline constexpr int64_t kLeaderStartSlot = 4;   // middle of the grid
inline constexpr int64_t kFirstReserveId = lineup::kReserveFloor + 1;
// A bot's two partners stand in front of and behind its leader.
inline constexpr int64_t kArenaBotPartnerSlots[] = {1, 7};

// Starting purse and bag. The novice guide has a new leader buy three partners
// (40000 + 50000 + 60000 gold) before any battle pays, so the purse covers them.
inline constexpr int64_t kStartGold = 200000;
inline constexpr int64_t kStartDiamond = 600;
inline constexpr int64_t kStartBagCapacity = 40;
inline constexpr int64_t kStartRefinableStars = 2; // the first starting piece's stars
inline constexpr int64_t kStartGems = 4;           // level-1 strength gems

// Daily allowances.
inline constexpr int64_t kStageAttemptsPerDay = 10;
inline constexpr int64_t kMaxSweepsPerDay = 5;
inline constexpr int64_t kChallengeResetsPerDay = 2;
inline constexpr int64_t kArenaChallengesPerDay = 5;
inline constexpr int64_t kArenaPurchasesPerDay = 5;
inline constexpr int64_t kShopRefreshesPerDay = 10;
inline constexpr int64_t kFreeForgeRefreshes = 3;
// The black market comes back at a login once its last visit is this long past.
inline constexpr int64_t kBlackMarketEvery = 4 * 3600;

// A guild dungeon's enemy level without the design tables: 32 for the first, 2 more
// for each next one, as the table has it.
inline int64_t dungeonLevel(int64_t dungeon) { return 30 + 2 * dungeon; }

// Sign-in cycle: day d grants gold, and every seventh day diamonds.
inline constexpr int64_t kSignInDays = 28;
inline int64_t signInGold(int64_t day) { return 1000 * day; }
inline int64_t signInDiamonds(int64_t day) { return day % 7 == 0 ? 50 : 0; }

// What liveness chest k (opening at tasks::kLivenessThresholds) pays.
inline int64_t livenessChestGold(int64_t chest) { return 2000 * chest; }
// Task rewards.
inline constexpr int64_t kTaskGold = 1000;
inline constexpr int64_t kTaskLiveness = 10;  // a claimed daily task's liveness, unless listed below
// Without the design tables: the liveness of daily tasks 1 to 7 (DayTaskInfo LIVENESS,
// which the task screen shows; together they reach the last chest's 100) ...
inline constexpr std::array<int64_t, 7> kDailyTaskLiveness{10, 10, 10, 20, 20, 20, 10};
inline int64_t dailyTaskLiveness(int64_t taskId) {
    return taskId >= 1 && taskId <= int64_t(kDailyTaskLiveness.size()) ? kDailyTaskLiveness[size_t(taskId - 1)]
                                                                         : kTaskLiveness;
}
// ... the actions that complete each of them (DayTaskInfo FINISH_TYPE, a DailyTaskType,
// and NUMBER): a donation, three stages, five pieces smelted, two shop refreshes, three
// arena challenges, a special challenge reset, a sweep ...
enum class DailyAction : int64_t {
    Donation = 1,
    Stage = 2,
    SmeltedPiece = 3,
    ShopRefresh = 4,
    ArenaChallenge = 5,
    ChallengeReset = 6,
    Sweep = 7,
};
inline constexpr std::array<int64_t, 7> kDailyTaskActions{1, 3, 5, 2, 3, 1, 1};
// ... and the leader-level achievements (AchievementsTaskInfo TYPE 4) with the level
// that completes each; one chain, each followed by the next of the list.
inline constexpr std::array<std::pair<int64_t, int64_t>, 6> kLevelAchievements{
    {{118, 10}, {119, 20}, {120, 30}, {121, 40}, {122, 50}, {123, 60}}};
inline constexpr int64_t kStarChestDiamonds = 20;

// Props with a fixed meaning (PropInfo ids).
inline constexpr int64_t kSmallExpPotion = 1;  // partner training potions 1 to 3
inline constexpr std::array<int64_t, 3> kExpPotionAmounts{5000, 25000, 250000};
// The skill potion itself is tasks::kSkillPotion.
inline constexpr int64_t kSkillPotionExp = 10000;
inline constexpr int64_t kSkillGoldPerPotion = 5 * kSkillPotionExp;
inline constexpr std::array<int64_t, 5> kSkillLevelExp{0, 10000, 50000, 150000, 500000};  // EXP to reach level 1..5
inline constexpr int64_t kRuneStrength = 5;  // talent runes 5, 6, 7 by RowClass
inline constexpr int64_t kMysteryChest = 11;  // a new role starts with two
inline constexpr int64_t kRuneIntelligence = 7;

// Arena: bots fill the board below the real players.
inline constexpr int64_t kArenaBots = 50;
inline constexpr int64_t kArenaOpponents = 5;  // rows offered beside the player's own
inline constexpr int64_t kArenaWinPrestige = 50;
inline constexpr int64_t kArenaWinGold = 1000;
// A revenge mail names its attacker by user id; a bot's is this base plus its number,
// far above the ids of real accounts.
inline constexpr int64_t kArenaBotUserIdBase = 1000000000;
inline constexpr int64_t arenaBotUserId(int64_t bot) { return kArenaBotUserIdBase + bot; }
inline std::optional<int64_t> arenaBotOfUserId(int64_t userId) {
    int64_t bot = userId - kArenaBotUserIdBase;
    if (bot < 1 || bot > kArenaBots) return std::nullopt;
    return bot;
}

// Role names: at most this many characters (the form's own limit is the client's).
inline constexpr size_t kRoleNameMaxChars = 12;

// An absence this long earns an idle result at the next login.
inline constexpr int64_t kIdleMinimumSeconds = 3600;
inline constexpr int64_t kIdleMaximumSeconds = 8 * 3600;
inline constexpr int64_t kIdleBattlesPerHour = 12;

// A login ticket is good for this long from its issue, for each of its two links.
inline constexpr int64_t kTicketSeconds = 60;

// Links before their hello: one frame of at most this size, within this time, and at
// most this many such links at once (the oldest makes room for a newcomer).
inline constexpr size_t kHelloMaxBytes = 512;
inline constexpr int64_t kHelloSeconds = 5;
inline constexpr size_t kMaxWaitingLinks = 64;
// Their closings are logged one by one up to this many, then once every so many.
inline constexpr uint64_t kWaitingLogLines = 10;
inline constexpr uint64_t kWaitingLogEvery = 1000;
// Unusable frames on a session's link: the first few are logged, and this many close it.
inline constexpr int kDroppedFrameLogLines = 3;
inline constexpr int kDroppedFramesMax = 20;
// Messages a session sends out of place or without a handler: the first few are logged,
// the rest counted when the session ends.
inline constexpr int kIgnoredLogLines = 5;
// Messages of one link waiting for their turn; at this many the link is read no further
// until half of them are handled.
inline constexpr size_t kLinkQueueMax = 64;

}  // namespace herogrid::server::rules
