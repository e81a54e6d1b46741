// The arena (board, fights, results, bought challenges), the ranking boards and the
// prestige exchange.

#include "arenaprotocol.h"
#include "rules/Arena.h"
#include "server/ArenaDocs.h"
#include "server/DesignTables.h"
#include "server/Handlers.h"
#include "server/Rewards.h"
#include "server/Rules.h"
#include "server/SocialDocs.h"
#include "server/Store.h"
#include "server/Texts.h"
#include "server/World.h"

#include "engine/Log.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace herogrid::server {
namespace {

// The board holds one occupant per rank: a user id, or a bot as a negative number. It is
// read seat by seat (a request costs the seats it looks at), and a seat is written only
// where it changes, so a stored board keeps its shape.
Value& board(Context& c) {
    Value& b = c.world.store().shared("arena");
    if (!b.isList() || b.size() == 0) {
        b = Value(Value::List{});
        for (int64_t bot = 1; bot <= rules::kArenaBots; ++bot) b.push(ArenaSeat{-bot}.document());
    }
    return b;
}

// The board as it stands, reached for reading only: the challengers alone before anyone
// has been seated.
const Value::List& seats(Context& c) {
    const Value& b = c.world.store().readShared("arena");
    if (b.isList() && b.size() > 0) return b.asList();
    static const Value::List bots = [] {
        Value::List l;
        l.reserve(rules::kArenaBots);
        for (int64_t bot = 1; bot <= rules::kArenaBots; ++bot) l.push_back(ArenaSeat{-bot}.document());
        return l;
    }();
    return bots;
}

// The rank an occupant holds now, found without walking the board; 0 when it is not on it.
int64_t placeOf(Context& c, int64_t who) {
    const Value& b = c.world.store().readShared("arena");
    if (b.isList() && b.size() > 0) {
        auto place = c.world.store().placeIn("arena", who);
        return place ? int64_t(*place) + 1 : 0;
    }
    return who < 0 && -who <= rules::kArenaBots ? -who : 0;
}

int64_t rankOf(Context& c, int64_t userId) {
    if (int64_t rank = placeOf(c, userId)) return rank;
    Value& b = board(c);
    b.push(ArenaSeat{userId}.document());
    c.changed();
    return int64_t(b.size());
}

// The rank a bot holds now; 0 when it is not on the board.
int64_t rankOfBot(Context& c, int64_t bot) { return placeOf(c, -bot); }

// The occupant of the stored seat at `rank`: none for a seat that does not read (the
// checked reader logs it), which stays on the board as it was stored.
std::optional<int64_t> seatOf(const Value& seat, int64_t rank) {
    auto read = records::decodeArenaSeat(seat, rank);
    if (!read) return std::nullopt;
    return read->occupant;
}
// The same by rank; none off the board.
std::optional<int64_t> seatAt(Context& c, int64_t rank) {
    const Value::List& b = seats(c);
    if (rank < 1 || rank > int64_t(b.size())) return std::nullopt;
    return seatOf(b[size_t(rank - 1)], rank);
}

// Whether an occupant is one of the challengers; a negative number past them is no one.
bool isBot(int64_t who) { return who < 0 && who >= -rules::kArenaBots; }

int64_t botLevel(int64_t rank) { return std::max<int64_t>(1, 30 - rank / 2); }
int64_t botHero(int64_t bot) { return (bot - 1) % 4 + 1; }
std::string botName(int64_t bot) { return servertexts::kArenaBotName + std::to_string(bot); }

std::vector<int64_t> attributes(int64_t level) {
    return {10 + 3 * level, 10 + 2 * level, 10 + 2 * level, 10 + 3 * level, 8 + 4 * level, 4 + 4 * level,
            5 + 3 * level, 5 + 3 * level, 10 + 2 * level, 5 + level, 10 + 3 * level, 10 + 3 * level,
            100 + 10 * level, 160 + 20 * level};
}

struct Occupant {
    std::string name;
    int64_t hero = 1, level = 1, power = 0;
    int64_t userId = 0;  // a player's, 0 for a bot
};

Occupant bot(int64_t bot, int64_t rank) {
    Occupant o;
    o.name = botName(bot);
    o.hero = botHero(bot);
    o.level = botLevel(rank);
    o.power = 1000 * o.level;
    return o;
}

// What the boards show of a player: its summary, without reaching its progress.
Occupant occupantOf(Context& c, int64_t userId) {
    Occupant o;
    if (const PlayerSummary* p = c.world.store().summary(userId); p && p->hasRole) {
        o.name = p->name;
        o.hero = p->hero;
        o.level = p->level;
        o.power = p->power;
        o.userId = userId;
    }
    return o;
}

// Who holds `rank`: a challenger, or a player with a role; none for a seat that names
// neither, which no list offers, no board shows and no fight is handed out against.
std::optional<Occupant> occupant(Context& c, int64_t rank) {
    auto who = seatAt(c, rank);
    if (!who) return std::nullopt;
    if (isBot(*who)) return bot(-*who, rank);
    Occupant o = occupantOf(c, *who);
    if (o.userId) return o;
    engine::logOnce("arena-seat-" + std::to_string(rank) + "-" + std::to_string(*who),
                    "server data: the arena seat at rank " + std::to_string(rank) +
                        " names no challenger and no role; it seats no one");
    return std::nullopt;
}

// The five opponents a player is offered: every other account on the board first (the
// nearest ranks), so players on one server meet each other, then the bots just above the
// player's rank, then those below, so a lone player still has five.
// The board is read outward from the player's rank, the rank above before the one below
// at each distance, and only until five players are found: a list costs the ranks near
// the player, however many are seated.
std::vector<int64_t> opponents(Context& c, int64_t own) {
    const int64_t size = int64_t(seats(c).size());
    const size_t wanted = size_t(rules::kArenaOpponents);
    std::vector<int64_t> players, bots;
    for (int64_t d = 1; players.size() < wanted && (own - d >= 1 || own + d <= size); ++d) {
        for (int64_t rank : {own - d, own + d}) {
            if (rank < 1 || rank > size) continue;
            auto who = seatAt(c, rank);
            if (!who) continue;
            if (*who < 0) {
                if (isBot(*who) && bots.size() < wanted) bots.push_back(rank);
            } else if (const PlayerSummary* p = c.world.store().summary(*who); p && p->hasRole) {
                players.push_back(rank);
            }
        }
    }
    std::vector<int64_t> chosen;
    for (auto* group : {&players, &bots})
        for (int64_t rank : *group)
            if (chosen.size() < size_t(rules::kArenaOpponents)) chosen.push_back(rank);
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

void loadArena(Context& c) {
    ArenaList list;
    list.rank = rankOf(c, c.player.userId);
    for (int64_t rank : opponents(c, list.rank))
        if (auto o = occupant(c, rank)) list.msg.push_back({o->name, rank, o->power, o->hero, o->level});
    c.reply({records::encode(list)});
}

ArenaFight fightRecord(Context& c, int64_t rank, const Occupant& o) {
    ArenaFight fight;
    fight.mArenaID = rank;
    ArenaLeader& leader = fight.mHeroData;
    leader.mName = o.name;
    leader.mFraction = o.hero;
    leader.mLevel = o.level;
    leader.mAttribute = attributes(o.level);
    leader.mPos = rules::kLeaderStartSlot;
    if (const Player* p = o.userId ? c.world.store().readPlayer(o.userId) : nullptr) {
        for (const auto& s : p->skills)
            if (s.equipped) leader.mSkill.push_back({s.key});
        leader.mPos = p->record.mPos;
        for (const auto& h : p->heroes) {
            int64_t place = h.id;
            if (place < 1 || place > 9) continue;
            fight.mGeneralData.push_back({h.heroid, h.Level, h.skills, attributes(h.Level), place});
        }
    } else {
        leader.mSkill.push_back({c.design().heroSkill(o.hero)});
        int64_t slot = 0;
        auto partners0 = c.design().partnerHeroes();
        for (int64_t partner : {partners0[0], partners0.size() > 1 ? partners0[1] : partners0[0]}) {
            SkillRecord skill{c.design().heroSkill(partner), 0};
            fight.mGeneralData.push_back(
                {partner, o.level, skill, attributes(o.level), rules::kArenaBotPartnerSlots[slot++]});
        }
    }
    return fight;
}

void fight(Context& c) {
    auto target = c.intArg(0, 1, INT32_MAX);
    auto mode = c.intArg(1, 1, 2);
    if (!target || !mode || c.player.record.mPvpDekaronNum <= 0) return c.refuse();
    int64_t own = rankOf(c, c.player.userId);
    int64_t rank = *target;
    if (*mode == 2) {  // revenge: the target is the attacker's user id, a player's or a bot's
        if (auto bot = rules::arenaBotOfUserId(*target)) {
            rank = rankOfBot(c, *bot);
        } else {
            const Player* attacker = c.world.store().readPlayer(*target);
            if (*target == c.player.userId || !attacker || !attacker->hasRole) return c.refuse();
            rank = rankOf(c, *target);
        }
    }
    if (rank < 1 || rank > int64_t(seats(c).size()) || rank == own) return c.refuse();
    // Only a challenger or a player is fought: a seat that names neither has no line-up
    // to hand out, and no win over it to pay.
    auto foe = occupant(c, rank);
    if (!foe) return c.refuse();
    at(c.session.pending, "arenaRank") = rank;
    at(c.session.pending, "arenaFoe") = *seatAt(c, rank);
    c.reply({records::encode(fightRecord(c, rank, *foe))});
}

void result(Context& c) {
    auto rank = c.intArg(0, 1, INT32_MAX);
    auto won = c.boolArg(1);
    bool expected = rank && num(c.session.pending, "arenaRank") == *rank;
    if (!expected || !won) {
        if (won && *won) c.refuse();  // a win without its fight; a loss is a notify
        return;
    }
    at(c.session.pending, "arenaRank") = 0;
    int64_t foe = num(c.session.pending, "arenaFoe");
    PlayerRecord& r = c.player.record;
    --r.mPvpDekaronNum;
    c.countDaily(rules::DailyAction::ArenaChallenge);
    if (!*won) return c.changed();
    // The award is the one the challenge list showed for this opponent, so it is looked
    // up from the ranks as they stood before the fight.
    int64_t own = rankOf(c, c.player.userId);
    ArenaAward paid = arenaWinAward(c.design(), own, *rank);
    // A win over a better-ranked opponent takes the place that opponent holds now (a
    // fight elsewhere may have moved it since this one was handed out).
    int64_t foeRank = placeOf(c, foe);
    if (foeRank > 0 && foeRank < own) {
        Value& b = board(c);
        std::swap(at(b, foeRank), at(b, own));
    }
    c.gainPrestige(paid.sw);
    c.gain(kDiamond, paid.zs);
    c.gain(kGold, paid.jb);
    c.changed();
    c.reply({Value(r.mPvpDekaronNum), records::encode(ArenaWinAward{paid})});
}

void buyChallenge(Context& c) {
    PlayerRecord& r = c.player.record;
    if (r.mPvpDekaronCount <= 0 || !c.pay(kDiamond, arena::kChallengePrice))
        return c.reply({Value(r.mPvpDekaronNum), Value(0)});
    --r.mPvpDekaronCount;
    ++r.mPvpDekaronNum;
    c.push(MSG_ID::protoSetPvpDekaronCountBuy, {Value(r.mPvpDekaronCount)});
    c.changed();
    c.reply({Value(r.mPvpDekaronNum), Value(1)});
}

BoardRow rankRow(const Occupant& o) { return {o.name, o.level, o.hero, o.power, std::nullopt}; }

// The guilds by experience, most first. A dissolved guild's place is no guild and has
// no row: its row would be nameless, which the client drops, and at the top of the
// summary board it would hide the best guild there is.
std::vector<GuildBoardRow> unionRows(Context& c) {
    std::vector<GuildBoardRow> rows;
    std::vector<const StoredGuild*> guilds;
    for (const auto& place : c.world.guilds().places())
        if (!place.isHole()) guilds.push_back(&place.guild);
    std::stable_sort(guilds.begin(), guilds.end(), [](const auto* a, const auto* b) { return a->mExp > b->mExp; });
    for (const StoredGuild* guild : guilds) {
        const StoredGuild& g = *guild;
        const PlayerSummary* master = c.world.store().summary(g.mMasterID);
        rows.push_back({g.mUnionName, g.mExp, int64_t(g.members.size()), g.mMaxMemberCount,
                        master ? master->name : std::string()});
    }
    return rows;
}

// The combat-power board: every role on the server, in the arena or not yet, and the
// challengers at their ranks; a challenger before a player of equal power.
std::vector<Occupant> strongest(Context& c, size_t count) {
    std::vector<Occupant> bots;
    const Value::List& b = seats(c);
    for (int64_t rank = 1; rank <= int64_t(b.size()); ++rank)
        if (auto who = seatOf(b[size_t(rank - 1)], rank); who && isBot(*who)) bots.push_back(bot(-*who, rank));
    std::stable_sort(bots.begin(), bots.end(), [](const Occupant& a, const Occupant& b) { return a.power > b.power; });
    std::vector<Occupant> players;
    for (int64_t id : c.world.store().strongest(count)) players.push_back(occupantOf(c, id));
    std::vector<Occupant> rows;
    std::merge(bots.begin(), bots.end(), players.begin(), players.end(), std::back_inserter(rows),
               [](const Occupant& a, const Occupant& b) { return a.power > b.power; });
    if (rows.size() > count) rows.resize(count);
    return rows;
}

// The arena board in rank order; a seat that names no one has no row.
std::vector<Occupant> arenaRows(Context& c, size_t count) {
    std::vector<Occupant> rows;
    for (int64_t rank = 1; rank <= int64_t(seats(c).size()) && rows.size() < count; ++rank)
        if (auto o = occupant(c, rank)) rows.push_back(std::move(*o));
    return rows;
}

// Each board is built alone, from what is kept in order for it: no request reaches
// every player.
void rankingList(Context& c) {
    auto type = c.intArg(0, 1, 4);
    if (!type) return c.reply({Value(false), c.args.empty() ? Value(0) : c.args[0], Value(Value::List{}), Value("bad type")});
    rankOf(c, c.player.userId);
    constexpr size_t kRows = 50;
    Value rows = Value(Value::List{});
    switch (*type) {
    case 1:
        for (const auto& o : strongest(c, kRows)) rows.push(records::encode(rankRow(o)));
        break;
    case 2:
        for (const auto& o : arenaRows(c, kRows)) rows.push(records::encode(rankRow(o)));
        break;
    case 3: rows = records::encode(unionRows(c)); break;
    default: {
        // Each board's best, under the board's number.
        for (auto [kind, best] : {std::pair{int64_t(1), strongest(c, 1)}, std::pair{int64_t(2), arenaRows(c, 1)}}) {
            if (best.empty()) continue;
            BoardRow row = rankRow(best.front());
            row.mType = kind;
            rows.push(records::encode(row));
        }
        auto guilds = unionRows(c);
        if (!guilds.empty()) rows.push(records::encode(GuildSummaryRow{.mUnionName = guilds.front().mUnionName,
                                                                       .mLevel = guilds.front().mLevel}));
    }
    }
    c.reply({Value(true), Value(*type), std::move(rows), Value("")});
}

// Prestige exchange: the PvpShopInfo entry's price and goods, as the exchange tab shows
// them; entries 1 to 10 are equipment (EPUIQ_ID), 11 to 16 props (ITEM_ID).
void exchangePrestige(Context& c) {
    auto key = c.textArg(0, 16);
    auto kind = c.intArg(1, 1, 2);
    Value no = key ? Value(*key) : Value("");
    const PvpShopInfoRow* entry = key ? c.design().combat().PvpShopInfo.find(*key) : nullptr;
    if (!entry || entry->ID < 1 || entry->ID > 16 || !kind || *kind != (entry->ID <= 10 ? 1 : 2))
        return c.reply({no, Value(0)});
    int64_t goods = *kind == 1 ? c.design().equipId(entry->EPUIQ_ID) : c.design().propId(entry->ITEM_ID);
    auto& counts = c.player.record.mPvpBuyItemCount;
    int64_t left = counts.count(*key) ? counts.at(*key) : 0;
    if (goods <= 0 || left <= 0 || !c.payPrestige(entry->NEED_PRESTIGE)) return c.reply({no, Value(0)});
    counts[*key] = left - 1;
    c.giveItem(*kind, goods);
    c.changed();
    c.reply({no, Value(1)});
}

}  // namespace

void addArenaHandlers(HandlerTable& t) {
    t.add(MSG_ID::protoLoadArena, loadArena);
    t.add(MSG_ID::protoFight, fight);
    t.add(MSG_ID::protoResult, result);
    t.add(MSG_ID::protoPvpDekaronCountBuy, buyChallenge);
    t.add(MSG_ID::protoLoadRankingList, rankingList);
    t.add(MSG_ID::protoDuihuanShengWang, exchangePrestige);
}

}  // namespace herogrid::server
