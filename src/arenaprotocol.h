// The message catalogue shared by the client and the local server. Every message is
// declared once, in `HEROGRID_MESSAGES` below: its name, its numeric id (grouped in
// blocks of a thousand by feature), the link a request and its reply travel on, who sends
// it, and the shapes of the values it carries. The ids (`MSG_ID::protoLoginProData`),
// the id and name lookups and the walk in id order are all made from that one list, and
// the list is checked as it compiles (ids ascending, every shape well formed). All of it
// lives in this header, so the server uses it without linking the game library.
//
// An X-macro list rather than a generated header: the catalogue is small, changes by
// hand, and both sides read it straight from here without a build step of their own; the
// checks a generator would run are compile-time checks below.
//
// Shapes. A shape is the values of one message in order, each written `name:type`, where
// type is one of int (a whole number), num (a number), text, flag (a boolean), list, map,
// table (a list or a map), any, or the name of a record of the wire (a table the
// receiver's record decoder reads, e.g. PlayerRecord). A trailing `?` lets the value be
// absent or nil. An empty shape carries no values. Three shapes per message:
//   args  what the client's request carries (client-sent messages);
//   reply what the server answers under the same id on the same link, or `-` when it
//         never answers (a notify); a refusal may always come as a lone `false` instead;
//   push  what a server push carries (server-sent messages). Pushes travel on the game
//         link, whatever link the message's requests use.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace MSG_ID {

enum class Link { Game, Center };
// Who sends the message: the client (a request or notify), the server (a push), both
// (a client request that the server also pushes to other players), or no one (declared,
// never sent and never handled).
enum class Sender { None, Client, Server, Both };

// X(name, id, link, sender, args, reply, push)
#define HEROGRID_MESSAGES(X)                                                                                          \
    X(protoLoginProData, 1111, Game, Server, "", "", "user:int record:PlayerRecord")                                  \
    X(protoObtainMoney, 1112, Game, Server, "", "", "field:text amount:int")                                          \
    X(protoRemoveMoney, 1113, Game, Server, "", "", "field:text amount:int")                                          \
    X(protoObtainExp, 1120, Game, Server, "", "", "exp:int")                                                          \
    X(protoObtainPrestige, 1134, Game, Server, "", "", "amount:int")                                                  \
    X(protoRemovePrestige, 1135, Game, Server, "", "", "amount:int")                                                  \
    X(protoObtainLiveness, 1136, Game, Server, "", "", "amount:int")                                                  \
    X(protoRemoveLiveness, 1137, Game, Server, "", "", "amount:int")                                                  \
    X(protoLevelUp, 1210, Game, Server, "", "", "level:int")                                                          \
    X(protoGeneralExp, 1211, Game, Server, "", "", "heroes:list")                                                     \
    X(protoGeneralLevelUp, 1212, Game, Server, "", "", "hero:int level:int")                                          \
    X(protoSetPvpDekaronCountBuy, 1215, Game, Server, "", "", "left:int")                                             \
    X(protoLoginSkillData, 2005, Game, Server, "", "", "skills:SkillList")                                            \
    X(protoSkillLevelUp, 2006, Game, Client, "hero:int skill:text potion:int",                                        \
      "skill:text levelled:flag exp:int next:text", "")                                                               \
    X(protoChangeSkillState, 2014, Game, Client, "position:int", "-", "")                                             \
    X(protoUserEndTask, 3000, Game, Client, "task:int", "task:int status:int", "")                                    \
    X(protoCreateTask, 3004, Game, Server, "", "", "task:int record:TaskRecord")                                      \
    X(protoEndTask, 3005, Game, Server, "", "", "task:int")                                                           \
    X(protoUpdateTaskState, 3006, Game, Server, "", "", "task:int state:int")                                         \
    X(protoLoginTaskData, 3007, Game, Server, "", "", "tasks:TaskMap")                                                \
    X(protoGetDayTaskReward, 3010, Game, Client, "chest:int", "chest:int status:int", "")                             \
    X(protoUpdateBoxState, 3011, Game, Server, "", "", "chest:int claimed:flag")                                      \
    X(protoRemoveItem, 4000, Game, None, "", "", "")                                                                  \
    X(protoLoginItemData, 4001, Game, Server, "", "", "capacity:int bag:BagContents")                                 \
    X(protoObtainItem, 4005, Game, Server, "", "", "key:int item:ItemRecord")                                         \
    X(protoSellItem, 4007, Game, Client, "keys:list", "status:int", "")                                               \
    X(protoExpandBaggage, 4012, Game, Client, "capacity:int", "capacity:int", "")                                     \
    X(protoChangeItemPos, 4013, Game, Client, "key:int wearer:int", "-", "")                                          \
    X(protoRongLian, 4015, Game, Client, "keys:list count:int", "value:int yields:list", "")                          \
    X(protoOpenHuangBox, 4016, Game, Client, "prop:int count:int", "key:int status:int", "")                          \
    X(protoOpenShenMiBox, 4017, Game, Client, "prop:int count:int", "key:int status:int", "")                         \
    X(protoOpenGemBag, 4018, Game, Client, "prop:int count:int", "key:int status:int", "")                            \
    X(protoSuiPianHeCheng, 4019, Game, Client, "prop:int", "key:int status:int", "")                                  \
    X(protoEnterSceneCopy, 5000, Game, None, "", "", "")                                                              \
    X(protoCombatFinish, 5001, Game, Client, "index:int chapter:int stage:int stars:int", "reward:StageReward", "")   \
    X(protoSaoDang, 5002, Game, Client, "index:int chapter:int stage:int", "sweeps:int", "")                          \
    X(protoSaoDangResult, 5003, Game, Server, "", "", "chapter:int stage:int result:IdleResult")                      \
    X(protoOpenBox, 5011, Game, Client, "chapter:int chest:int", "status:int", "")                                    \
    X(protoTiaoZhan, 5200, Game, Client, "level:int",                                                                 \
      "highest:int current:int attempts:int reward:ChallengeReward", "")                                              \
    X(protoTiaoZhanSaoDang, 5201, Game, Client, "", "highest:int current:int attempts:int", "")                       \
    X(protoTiaoZhanReset, 5202, Game, Client, "", "highest:int current:int attempts:int", "")                         \
    X(protoEquipStar, 8000, Game, Client, "key:int", "key:int done:flag level:int message:text", "")                  \
    X(protoEquipForgeGet, 8003, Game, Client, "", "offers:list refreshes:int", "")                                    \
    X(protoEquipRefresh, 8004, Game, Client, "type:int", "offer:table", "")                                           \
    X(protoEquipForge, 8005, Game, Client, "type:int", "offer:table type:int value:int status:int", "")               \
    X(protoEquipXiLian, 8006, Game, Client, "key:int item:ItemRecord mode:int",                                       \
      "item:ItemRecord? done:flag message:text", "")                                                                  \
    X(protoEquipXiLianSave, 8007, Game, Client, "key:int strength:int intelligence:int agility:int endurance:int",    \
      "item:ItemRecord? done:flag message:text", "")                                                                  \
    X(protoEquipgEquipHole, 8008, Game, Client, "key:int", "item:ItemRecord? done:flag message:text", "")             \
    X(protoAttachGem, 9000, Game, Client, "key:int gem:int hole:int", "item:ItemRecord? done:flag message:text", "")  \
    X(protoDetachGem, 9001, Game, Client, "key:int hole:int", "item:ItemRecord? done:flag message:text", "")          \
    X(protoResloveGem, 9002, Game, Client, "key:int", "key:int count:int", "")                                        \
    X(protoRecruitOne, 9003, Game, Client, "key:int", "key:int count:int luck:int message:text", "")                  \
    X(protoShopBlackMarketTime, 15012, Game, None, "", "", "")                                                        \
    X(protoUpDateJinBiShop, 15013, Game, Client, "type:int", "offers:list", "")                                       \
    X(protoUpDateZheKouShop, 15015, Game, Client, "type:int", "offers:list", "")                                      \
    X(protoLoadShopInfo, 15017, Game, Client, "type:int", "offers:list", "")                                          \
    X(protoDuihuanShengWang, 15018, Game, Client, "entry:text kind:int", "entry:text status:int", "")                 \
    X(protoShopBuy, 15020, Game, Client, "type:int position:int kind:int item:text currency:int", "status:int", "")   \
    X(protoJoinUnion, 18000, Center, Both,                                                                            \
      "guild:int user:int row:int name:text level:int vip:int power:int hero:int", "-", "guild:int name:text")        \
    X(protoLeaveUnion, 18002, Center, Client, "guild:int", "-", "")                                                   \
    X(protoRefreshUnionID, 18011, Game, Server, "", "", "member:flag")                                                \
    X(protoModifyAnnounce, 18013, Center, Client, "announce:text guild:int", "-", "")                                 \
    X(protoRemoveUnionMember, 18020, Center, Client, "guild:int user:int", "user:int", "")                            \
    X(protoCreateUnion, 18024, Center, Client, "name:text level:int power:int hero:int",                              \
      "guild:int summary:UnionSummary", "")                                                                           \
    X(protoGetUnionList, 18025, Center, Client, "", "guilds:UnionList", "")                                           \
    X(protoApplyUnion, 18027, Center, Both, "guild:int name:text level:int power:int hero:int", "guild:int",          \
      "user:int name:text level:int vip:int power:int hero:int")                                                      \
    X(protoGetUnionInfo, 18028, Center, Client, "guild:int", "detail:UnionDetail", "")                                \
    X(protoRemoveApply, 18029, Game, Server, "", "", "")                                                              \
    X(protoAddMember, 18030, Game, Server, "", "", "")                                                                \
    X(protoDissolveUnion, 18031, Center, Both, "guild:int", "guild:int", "guild:int")                                 \
    X(protoContribute, 18033, Center, Client, "guild:int tier:int", "tier:int", "")                                   \
    X(protoUnionExp, 18034, Game, Server, "", "", "guild:int exp:int")                                                \
    X(protoUnionMemberContribute, 18035, Game, Server, "", "", "guild:int points:int")                                \
    X(protoUnionBuyItem, 18036, Center, Client, "guild:int entry:int kind:int item:int", "-", "")                     \
    X(protoSetAutoJoin, 18037, Center, Client, "guild:int auto:flag", "-", "")                                        \
    X(protoAutoJoin, 18038, Center, Client, "guild:int name:text level:int vip:int power:int hero:int", "guild:int",  \
      "")                                                                                                             \
    X(protoUnionFight, 18042, Game, Client, "dungeon:int stars:int", "", "")                                          \
    X(protoSetUnionMaster, 18043, Center, Client, "guild:int user:int", "user:int", "")                               \
    X(protoLoginTalentData, 19000, Game, Server, "", "", "talents:TalentList")                                        \
    X(protoTalentLevelUp, 19001, Game, Client, "place:int talent:text rune:int", "talent:text done:flag next:text",   \
      "")                                                                                                             \
    X(protoLoadMail, 25001, Center, Client, "", "mails:MailList", "")                                                 \
    X(protoOpenMail, 25003, Center, Client, "mail:int", "mail:MailRecord", "")                                        \
    X(protoGetItem, 25004, Center, Client, "mail:int", "mail:int", "")                                                \
    X(protoGetAllItem, 25005, Center, Client, "mails:list", "taken:list", "")                                         \
    X(protoDeleteMail, 25006, Center, Client, "mail:int", "mail:int", "")                                             \
    X(protoAddMail, 25007, Center, None, "", "", "")                                                                  \
    X(protoUnreadMail, 25008, Center, None, "", "", "")                                                               \
    X(protoCreateItem, 25009, Center, None, "", "", "")                                                               \
    X(protoIshaveMail, 25010, Game, Server, "", "", "")                                                               \
    X(protoLoadArena, 26001, Center, Client, "zero:int", "arena:ArenaRecord", "")                                     \
    X(protoFight, 26002, Center, Client, "target:int mode:int", "opponent:ArenaFightRecord", "")                      \
    X(protoResult, 26019, Center, Client, "rank:int won:flag", "challenges:int award:ArenaAward", "")                 \
    X(protoLoadRankingList, 26024, Center, Client, "type:int", "ok:flag type:int rows:list error:text", "")          \
    X(protoPvpDekaronCountBuy, 26026, Game, Client, "", "challenges:int status:int", "")                              \
    X(protoLoadGeneral, 28001, Game, Server, "", "", "roster:HeroRoster")                                             \
    X(protoSetGeneralToBattle, 28002, Game, None, "", "", "")                                                         \
    X(protoChangeGeneral, 28003, Game, Client, "from:int to:int", "-", "")                                            \
    X(protoGeneralEquipItem, 28004, Game, None, "", "", "")                                                           \
    X(protoGeneralUnEquipItem, 28005, Game, None, "", "", "")                                                         \
    X(protoGeneralEquipStar, 28006, Game, None, "", "", "")                                                           \
    X(protoGeneralEquipAttachGem, 28007, Game, None, "", "", "")                                                      \
    X(protoAddGeneral, 28008, Game, Client, "hero:int", "place:int", "")                                              \
    X(protoGeneralTrain, 28009, Game, Client, "potion:int place:int", "place:int exp:int level:int", "")              \
    X(protoGeneralDown, 28010, Game, Client, "slot:int", "place:int", "")                                             \
    X(protoSign, 35001, Game, Client, "", "date:int count:int", "")

#define HEROGRID_MESSAGE_ID(name, id, link, sender, args, reply, push) inline constexpr int name = id;
HEROGRID_MESSAGES(HEROGRID_MESSAGE_ID)
#undef HEROGRID_MESSAGE_ID

struct Entry {
    int id;
    std::string_view name;
    Link link;
    Sender sender;
    std::string_view args;
    std::string_view reply;
    std::string_view push;

    constexpr bool clientSends() const { return sender == Sender::Client || sender == Sender::Both; }
    constexpr bool serverPushes() const { return sender == Sender::Server || sender == Sender::Both; }
    // False for a notify: the server never answers it.
    constexpr bool answered() const { return clientSends() && reply != "-"; }
};

// Every message, ascending by id.
inline constexpr std::array kCatalogue{
#define HEROGRID_MESSAGE_ENTRY(name, id, link, sender, args, reply, push) \
    Entry{id, #name, Link::link, Sender::sender, args, reply, push},
    HEROGRID_MESSAGES(HEROGRID_MESSAGE_ENTRY)
#undef HEROGRID_MESSAGE_ENTRY
};

// The value types a shape may name; a name starting with a capital letter is a record.
inline constexpr std::array<std::string_view, 8> kShapeTypes{"int", "num", "text", "flag", "list", "map", "table", "any"};

namespace detail {
constexpr bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// `name:type` or `name:type?`.
constexpr bool validItem(std::string_view item) {
    size_t colon = item.find(':');
    if (colon == 0 || colon == std::string_view::npos) return false;
    for (char c : item.substr(0, colon))
        if (!isLetter(c)) return false;
    std::string_view type = item.substr(colon + 1);
    if (!type.empty() && type.back() == '?') type.remove_suffix(1);
    if (type.empty()) return false;
    if (type.front() >= 'A' && type.front() <= 'Z') {
        for (char c : type)
            if (!isLetter(c)) return false;
        return true;
    }
    return std::find(kShapeTypes.begin(), kShapeTypes.end(), type) != kShapeTypes.end();
}

// Items separated by single spaces; empty for no values.
constexpr bool validShape(std::string_view shape) {
    while (!shape.empty()) {
        size_t space = shape.find(' ');
        if (!validItem(shape.substr(0, space))) return false;
        if (space == std::string_view::npos) return true;
        shape.remove_prefix(space + 1);
        if (shape.empty()) return false;
    }
    return true;
}

constexpr bool wellFormed(const Entry& e) {
    if (!validShape(e.args) || !validShape(e.push)) return false;
    if (e.reply != "-" && !validShape(e.reply)) return false;
    // A message nobody sends carries nothing; a push-only message has no request side.
    if (e.sender == Sender::None) return e.args.empty() && e.reply.empty() && e.push.empty();
    if (!e.clientSends() && (!e.args.empty() || !e.reply.empty())) return false;
    if (!e.serverPushes() && !e.push.empty()) return false;
    return true;
}

constexpr bool catalogueChecks() {
    for (size_t i = 0; i < kCatalogue.size(); ++i) {
        if (i > 0 && kCatalogue[i - 1].id >= kCatalogue[i].id) return false;
        if (!wellFormed(kCatalogue[i])) return false;
    }
    return true;
}
}  // namespace detail

static_assert(detail::catalogueChecks(), "the message catalogue: ids ascending and every shape well formed");

inline std::span<const Entry> all() { return kCatalogue; }

// The catalogue entry of an id, or nullptr for an id outside it.
inline const Entry* find(int id) {
    auto it = std::lower_bound(kCatalogue.begin(), kCatalogue.end(), id,
                               [](const Entry& e, int key) { return e.id < key; });
    if (it == kCatalogue.end() || it->id != id) return nullptr;
    return &*it;
}

// The name of a message id, or an empty text for an id outside the catalogue.
inline std::string_view nameOf(int id) {
    const Entry* e = find(id);
    return e ? e->name : std::string_view();
}

// The id of a message name, if the catalogue has it.
inline std::optional<int> idOf(std::string_view name) {
    for (const auto& e : kCatalogue)
        if (e.name == name) return e.id;
    return std::nullopt;
}

// "1111 protoLoginProData", or "1234 (unknown)": the form the log lines use.
inline std::string describe(int id) {
    std::string_view name = nameOf(id);
    return std::to_string(id) + " " + (name.empty() ? std::string("(unknown)") : std::string(name));
}

}  // namespace MSG_ID
