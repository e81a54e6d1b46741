// Guilds: the list, creation, applications and joining, membership, leadership, notice,
// donation, the exchange store and the guild dungeons. A guild is named by its guild
// index, its 1-based place in the list the server keeps; guilds are appended and a
// dissolved one is taken out.

#include "arenaprotocol.h"
#include "server/DesignTables.h"
#include "server/Handlers.h"
#include "server/PeerText.h"
#include "server/Rewards.h"
#include "server/Rules.h"
#include "server/Store.h"
#include "server/World.h"

#include <algorithm>

namespace herogrid::server {
namespace {

constexpr int64_t kCreateDiamonds = 500;
constexpr int64_t kCreateLevel = 20;
constexpr int64_t kMaxMembers = 30;
constexpr int64_t kDungeonAttempts = 3;
constexpr size_t kMaxNameChars = 6;
constexpr size_t kMaxAnnounceBytes = 300;

Value& guilds(Context& c) {
    Value& g = c.world.store().shared("unions");
    if (!g.isList()) g = Value(Value::List{});
    return g;
}

// A dissolved guild leaves a hole (id 0) at its place: the index of every guild is its
// place in the list, and the clients keep naming the others by the places they know.
bool isHole(const Value& g) { return num(g, "mUnionID") == 0; }

Value* guildAt(Context& c, size_t argIndex) {
    auto index = c.intArg(argIndex, 1, int64_t(guilds(c).size()));
    Value* g = index ? &at(guilds(c), *index) : nullptr;
    return g && !isHole(*g) ? g : nullptr;
}

int64_t indexOfGuild(Context& c, int64_t unionId) {
    int64_t i = 0;
    for (const auto& g : guilds(c).asList()) {
        ++i;
        if (!isHole(g) && num(g, "mUnionID") == unionId) return i;
    }
    return 0;
}

// The player's own guild when `argIndex` names it.
Value* ownGuild(Context& c, size_t argIndex) {
    Value* g = guildAt(c, argIndex);
    return g && num(*g, "mUnionID") == c.player.record.mUnionID && num(*g, "mUnionID") != 0 ? g : nullptr;
}

bool isMaster(Context& c, const Value& g) { return num(g, "mMasterID") == c.player.userId; }

// The guild's entry of the list, written from the client's own record; a dissolved
// guild's place keeps an entry of no guild, so the later ones keep their positions.
Value summary(const Value& g) {
    UnionSummary s;
    if (!isHole(g)) {
        s.mUnionID = num(g, "mUnionID");
        s.mUnionName = g["mUnionName"].toText().value_or("");
        s.mExp = num(g, "mExp");
        s.mCurMemberCount = int64_t(g["members"].size());
        s.mMaxMemberCount = num(g, "mMaxMemberCount");
        s.mAutoJoin = g["mAutoJoin"].isBool() && g["mAutoJoin"].asBool();
        s.mAnnounce = g["mAnnounce"].toText().value_or("");
    }
    return records::encode(s);
}

void joinGuild(Context& c, Value& g, Player& p) {
    atKey(at(g, "members"), p.userId) = Value(int64_t(0));
    p.record.mUnionID = num(g, "mUnionID");
    p.record.mUnionName = g["mUnionName"].toText().value_or("");
    p.record.mUnionContribution = 0;
    c.world.pushTo(p.userId, MSG_ID::protoJoinUnion, {g["mUnionID"], g["mUnionName"]});
    c.world.pushTo(num(g, "mMasterID"), MSG_ID::protoAddMember, {});
    c.changed();
}

void leaveGuild(Context& c, Value& g, Player& p) {
    at(g, "members").map().erase(Value::Key(p.userId));
    p.record.mUnionID = 0;
    c.changed();
}

void list(Context& c) {
    Value out = Value(Value::List{});
    for (const auto& g : guilds(c).asList()) out.push(summary(g));
    c.reply({std::move(out)});
}

void create(Context& c) {
    auto name = c.textArg(0, 64);
    // A guild's name shows in every player's list: it follows the rule of role names.
    auto chars = name ? nameChars(*name) : std::nullopt;
    bool taken = false;
    for (const auto& g : guilds(c).asList()) taken |= name && !isHole(g) && g["mUnionName"].asText() == *name;
    if (!chars || *chars > kMaxNameChars || taken || c.player.record.mUnionID != 0 ||
        c.player.level() < kCreateLevel || !c.pay(kDiamond, kCreateDiamonds))
        return c.refuse();
    Value& counter = c.world.store().shared("nextUnionId");
    int64_t id = counter.toInt().value_or(1);
    counter = Value(id + 1);
    Value g;
    at(g, "mUnionID") = id;
    at(g, "mUnionName") = *name;
    at(g, "mExp") = 0;
    at(g, "mMaxMemberCount") = kMaxMembers;
    at(g, "mAutoJoin") = false;
    at(g, "mAnnounce") = "";
    at(g, "mMasterID") = c.player.userId;
    at(g, "members") = Value(Value::Map{});
    atKey(at(g, "members"), c.player.userId) = Value(int64_t(0));
    c.player.record.mUnionID = id;
    c.player.record.mUnionName = *name;
    guilds(c).push(g);
    c.changed();
    c.reply({Value(int64_t(guilds(c).size())), summary(g)});
}

bool canJoin(Context& c, const Value& g) {
    return c.player.record.mUnionID == 0 && int64_t(g["members"].size()) < num(g, "mMaxMemberCount", kMaxMembers);
}

void apply(Context& c) {
    Value* g = guildAt(c, 0);
    if (!g || !canJoin(c, *g)) return c.refuse();
    auto index = c.intArg(0, 1, INT32_MAX);
    bool listed = false;
    for (const auto& a : (*g)["applicants"].asList()) listed |= a.asInt() == c.player.userId;
    if (!listed) at(*g, "applicants").push(Value(c.player.userId));
    c.changed();
    const PlayerRecord& r = c.player.record;
    c.reply({Value(*index)});
    c.world.pushTo(num(*g, "mMasterID"), MSG_ID::protoApplyUnion,
                   {Value(c.player.userId), Value(r.mRoleName), Value(r.mLevel), Value(r.mVIPLevel),
                    c.args.size() > 3 ? c.args[3] : Value(0), Value(r.mFraction)});
}

void autoJoin(Context& c) {
    Value* g = guildAt(c, 0);
    if (!g || !canJoin(c, *g) || !(*g)["mAutoJoin"].asBool()) return c.refuse();
    auto index = c.intArg(0, 1, INT32_MAX);
    c.reply({Value(*index)});
    joinGuild(c, *g, c.player);
}

// The leader accepts an applicant.
void accept(Context& c) {
    Value* g = ownGuild(c, 0);
    auto userId = c.intArg(1, 1, INT64_MAX);
    if (!g || !isMaster(c, *g) || !userId) return;
    bool applied = false;
    Value kept = Value(Value::List{});
    for (const auto& a : (*g)["applicants"].asList()) {
        if (a.asInt() == *userId) applied = true;
        else kept.push(a);
    }
    at(*g, "applicants") = std::move(kept);
    Player* p = c.world.store().player(*userId);
    if (!applied || !p || !p->hasRole || p->record.mUnionID != 0 ||
        int64_t((*g)["members"].size()) >= num(*g, "mMaxMemberCount", kMaxMembers))
        return c.changed();
    joinGuild(c, *g, *p);
}

Value member(Context& c, int64_t userId, int64_t contribution) {
    Value m;
    at(m, "mUserID") = userId;
    at(m, "mContribute") = contribution;
    at(m, "mIsOnLine") = c.world.isOnline(userId);
    const Player* p = c.world.store().readPlayer(userId);
    if (!p || !p->hasRole) return m;
    at(m, "mRoleName") = p->roleName();
    at(m, "mUserLevel") = p->level();
    at(m, "mCapality") = 1000 * p->level();
    at(m, "mFraction") = p->leaderHero();
    // The member lends its first fielded partner, or its leader's hero when it has none.
    Value hero;
    at(hero, "mHeroid") = p->leaderHero();
    at(hero, "mLevel") = p->level();
    at(hero, "mSkills") = Value(Value::List{Value(c.design().heroSkill(p->leaderHero()))});
    for (const auto& h : p->heroes) {
        if (h.id < 1 || h.id > 9) continue;
        at(hero, "mHeroid") = h.heroid;
        at(hero, "mLevel") = h.Level;
        at(hero, "mSkills") = Value(Value::List{Value(h.skills.key)});
        break;
    }
    int64_t level = num(hero, "mLevel", 1);
    Value attributes = Value(Value::List{});
    for (int64_t v : {10 + 3 * level, 10 + 2 * level, 10 + 2 * level, 10 + 3 * level, 8 + 4 * level, 4 + 4 * level,
                      5 + 3 * level, 5 + 3 * level, 10 + 2 * level, 5 + level, 10 + 3 * level, 10 + 3 * level,
                      100 + 10 * level, 160 + 20 * level})
        attributes.push(Value(v));
    at(hero, "mAttribute") = std::move(attributes);
    at(hero, "mCapality") = 500 * level;
    at(m, "mGeneralData") = std::move(hero);
    return m;
}

void info(Context& c) {
    Value* g = guildAt(c, 0);
    if (!g) return c.refuse();
    Value detail;
    at(detail, "mMasterID") = (*g)["mMasterID"];
    at(detail, "mExp") = (*g)["mExp"];
    Value members = Value(Value::Map{});
    for (const auto& [key, contribution] : (*g)["members"].asMap())
        if (const auto* id = std::get_if<int64_t>(&key)) atKey(members, *id) = member(c, *id, contribution.asInt());
    at(detail, "mMember") = std::move(members);
    c.reply({std::move(detail)});
}

void dissolve(Context& c, Value& g, int64_t index) {
    Value members = g["members"];
    for (const auto& [key, v] : members.asMap()) {
        const auto* id = std::get_if<int64_t>(&key);
        if (!id) continue;
        if (Player* p = c.world.store().player(*id)) p->record.mUnionID = 0;
        if (*id != c.player.userId) c.world.pushTo(*id, MSG_ID::protoDissolveUnion, {Value(index)});
    }
    Value hole;
    at(hole, "mUnionID") = 0;
    g = std::move(hole);
    c.changed();
}

void leave(Context& c) {
    Value* g = ownGuild(c, 0);
    if (!g) return;
    int64_t index = indexOfGuild(c, num(*g, "mUnionID"));
    // A leader who leaves alone takes the guild along; with members left, the one who
    // gave most leads.
    if (isMaster(c, *g)) {
        int64_t heir = 0, best = -1;
        for (const auto& [key, v] : (*g)["members"].asMap()) {
            const auto* id = std::get_if<int64_t>(&key);
            if (id && *id != c.player.userId && v.asInt() > best) heir = *id, best = v.asInt();
        }
        if (!heir) return dissolve(c, *g, index);
        at(*g, "mMasterID") = heir;
    }
    leaveGuild(c, *g, c.player);
}

void expel(Context& c) {
    Value* g = ownGuild(c, 0);
    auto userId = c.intArg(1, 1, INT64_MAX);
    Player* p = userId ? c.world.store().player(*userId) : nullptr;
    if (!g || !isMaster(c, *g) || !p || *userId == c.player.userId || !(*g)["members"].find(*userId)) return c.refuse();
    leaveGuild(c, *g, *p);
    c.world.pushTo(*userId, MSG_ID::protoDissolveUnion, {Value(indexOfGuild(c, num(*g, "mUnionID")))});
    c.reply({Value(*userId)});
}

void appoint(Context& c) {
    Value* g = ownGuild(c, 0);
    auto userId = c.intArg(1, 1, INT64_MAX);
    if (!g || !isMaster(c, *g) || !userId || *userId == c.player.userId || !(*g)["members"].find(*userId))
        return c.refuse();
    at(*g, "mMasterID") = *userId;
    c.changed();
    c.reply({Value(*userId)});
}

void announce(Context& c) {
    auto text = c.textArg(0, kMaxAnnounceBytes);
    Value* g = ownGuild(c, 1);
    if (!text || !g || !isMaster(c, *g)) return;
    at(*g, "mAnnounce") = *text;
    c.changed();
}

void setAutoJoin(Context& c) {
    Value* g = ownGuild(c, 0);
    auto flag = c.boolArg(1);
    if (!g || !flag || !isMaster(c, *g)) return;
    at(*g, "mAutoJoin") = *flag;
    c.changed();
}

void dissolveRequest(Context& c) {
    Value* g = ownGuild(c, 0);
    if (!g || !isMaster(c, *g)) return c.refuse();
    int64_t index = indexOfGuild(c, num(*g, "mUnionID"));
    dissolve(c, *g, index);
    c.reply({Value(index)});
}

// A donation is a request: the reply (the tier) tells the client the day's gift is made,
// a refusal (no guild, already given today, money short) that it is not. The date is
// kept as the plain number YYYYMMDD.
void contribute(Context& c) {
    Value* g = ownGuild(c, 0);
    auto tier = c.intArg(1, 1, 3);
    PlayerRecord& r = c.player.record;
    const std::string today = c.today();
    const int64_t day = Value(today).toInt().value_or(0);
    if (!g || !tier || (r.mUnionContributeDate && Value(*r.mUnionContributeDate).toInt() == day)) return c.refuse();
    static const int64_t gain[] = {10, 20, 200};
    bool paid = *tier == 1 ? c.pay(kGold, 50000) : c.pay(kDiamond, *tier == 2 ? 10 : 100);
    if (!paid) return c.refuse();
    int64_t points = gain[*tier - 1];
    r.mUnionContributeDate = std::to_string(day);
    r.mUnionContribution += points;
    add(*g, "mExp", points);
    Value& mine = atKey(at(*g, "members"), c.player.userId);
    mine = Value(mine.asInt() + points);
    int64_t index = indexOfGuild(c, num(*g, "mUnionID"));
    c.push(MSG_ID::protoUnionExp, {Value(index), Value(points)});
    c.push(MSG_ID::protoUnionMemberContribute, {Value(index), Value(points)});
    c.countDaily(rules::DailyAction::Donation);
    c.changed();
    c.reply({Value(*tier)});
}

// The exchange store sells what the player's stock (`mUnionShopTable`) holds under an
// entry, for the UnionStoreInfo entry's PRICE in contribution: the item the stock names
// (the cell the player saw), a prop for a prop entry, a piece of its pool for an
// equipment entry.
void buyItem(Context& c) {
    Value* g = ownGuild(c, 0);
    auto entry = c.intArg(1, 1, 1000);
    auto kind = c.intArg(2, 1, 2);
    auto itemId = c.intArg(3, 1, 100000);
    const UnionStoreInfoRow* row = entry ? c.design().combat().UnionStoreInfo.find(*entry) : nullptr;
    if (!g || !row || !kind || !itemId || *kind != (row->sellsProp() ? 2 : 1)) return;
    std::string key = rowKey(*entry);
    auto& stock = c.player.record.mUnionShopTable;
    const UnionStock stocked = stock.count(key) ? stock.at(key) : UnionStock{};
    const std::string& stockedItem = stocked.itemid;
    const auto& pool = row->EPUIQ_ID;
    bool offered = row->sellsProp()
                       ? *itemId == c.design().propId(stockedItem)
                       : *itemId == c.design().equipId(stockedItem) &&
                             std::find(pool.begin(), pool.end(), stockedItem) != pool.end();
    if (!offered || stocked.number <= 0) return;
    Value& mine = atKey(at(*g, "members"), c.player.userId);
    int64_t price = row->PRICE;
    if (mine.asInt() < price) return;
    mine = Value(mine.asInt() - price);
    c.player.record.mUnionContribution -= price;
    --stock[key].number;
    // The tally is keyed by the entry's number, as the store reads it (not by its row key
    // like the stock): a row key there would make the client refuse the whole record.
    ++c.player.record.mUnionStoreItem[*entry];
    c.giveItem(*kind, *itemId, 1);
    c.changed();
}

void dungeon(Context& c) {
    auto map = c.intArg(0, 1, 100);
    auto stars = c.intArg(1, 0, 3);
    bool win = stars && *stars > 0;
    auto figures = map ? dungeonFigures(c.design(), *map) : std::nullopt;
    if (!map || !stars || !figures || c.player.record.mUnionID == 0) {
        if (win) c.refuse();
        return;
    }
    int64_t used = 0;
    for (const auto& f : c.player.record.mUnionFightMap)
        if (f.mMapID == *map) used = f.mCount;
    if (used >= kDungeonAttempts) {
        if (win) c.refuse();
        return;
    }
    // Nothing but a leader of the enemy's level wins there; a lower one's win is refused
    // and uses no attempt (a loss still does).
    if (win && c.player.level() < figures->level) return c.refuse();
    // The dungeon's entry is made with its first attempt: a refusal leaves none behind.
    auto& fights = c.player.record.mUnionFightMap;
    UnionFight* entry = nullptr;
    for (auto& f : fights)
        if (f.mMapID == *map) entry = &f;
    if (!entry) entry = &fights.emplace_back(UnionFight{*map, 0});
    ++entry->mCount;
    c.changed();
    if (!win) return;  // a loss is a notify
    // The victory panel shows the dungeon's own row, so that is exactly what is paid.
    c.gain(kGold, figures->gold);
    if (figures->contribution > 0) {
        c.player.record.mUnionContribution += figures->contribution;
        for (auto& g : guilds(c).list()) {
            if (num(g, "mUnionID") != c.player.record.mUnionID) continue;
            Value& mine = atKey(at(g, "members"), c.player.userId);
            mine = Value(mine.toInt().value_or(0) + figures->contribution);
            c.push(MSG_ID::protoUnionMemberContribute,
                   {Value(indexOfGuild(c, num(g, "mUnionID"))), Value(figures->contribution)});
            break;
        }
    }
    for (const auto& [prop, count] : figures->goods) c.giveItem(2, prop, count);
    c.reply({});
}

}  // namespace

void addUnionHandlers(HandlerTable& t) {
    t.add(MSG_ID::protoGetUnionList, list);
    t.add(MSG_ID::protoCreateUnion, create);
    t.add(MSG_ID::protoApplyUnion, apply);
    t.add(MSG_ID::protoAutoJoin, autoJoin);
    t.add(MSG_ID::protoJoinUnion, accept);
    t.add(MSG_ID::protoGetUnionInfo, info);
    t.add(MSG_ID::protoLeaveUnion, leave);
    t.add(MSG_ID::protoRemoveUnionMember, expel);
    t.add(MSG_ID::protoSetUnionMaster, appoint);
    t.add(MSG_ID::protoModifyAnnounce, announce);
    t.add(MSG_ID::protoSetAutoJoin, setAutoJoin);
    t.add(MSG_ID::protoDissolveUnion, dissolveRequest);
    t.add(MSG_ID::protoContribute, contribute);
    t.add(MSG_ID::protoUnionBuyItem, buyItem);
    t.add(MSG_ID::protoUnionFight, dungeon);
}

}  // namespace herogrid::server
