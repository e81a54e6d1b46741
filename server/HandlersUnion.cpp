// Guilds: the list, creation, applications and joining, membership, leadership, notice,
// donation, the exchange store and the guild dungeons. A guild is named by its guild
// index, its 1-based place in the list the server keeps (server/GuildList.h); guilds are
// appended and a dissolved one leaves a hole.

#include "arenaprotocol.h"
#include "server/DesignTables.h"
#include "server/GuildList.h"
#include "server/Handlers.h"
#include "server/PeerText.h"
#include "server/Rewards.h"
#include "server/Rules.h"
#include "server/SocialDocs.h"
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

// The shared guild list as the server keeps it, seen through the message at hand's
// arguments; a handler that changes a guild saves the list, which the turn's commit then
// writes back.
class Guilds {
public:
    explicit Guilds(Context& c) : c_(c), list_(c.world.guilds()) {}

    void save() { list_.changed(); }

    const std::vector<GuildPlace>& places() const { return list_.places(); }
    int64_t size() const { return list_.size(); }

    // The guild at the place argument `argIndex` names; nullptr outside the list or on a
    // hole (a dissolved guild leaves one, so the index of every guild stays its place in
    // the list, and the clients keep naming the others by the places they know).
    StoredGuild* at(size_t argIndex) {
        auto index = c_.intArg(argIndex, 1, size());
        return index ? list_.at(*index) : nullptr;
    }

    // The player's own guild when `argIndex` names it.
    StoredGuild* own(size_t argIndex) {
        StoredGuild* g = at(argIndex);
        int64_t mine = c_.player.record.mUnionID;
        return g && mine != 0 && g->mUnionID == mine ? g : nullptr;
    }

    int64_t indexOf(int64_t unionId) const { return list_.indexOf(unionId); }
    StoredGuild* atIndex(int64_t index) { return list_.at(index); }
    bool nameTaken(const std::string& name) const { return list_.nameTaken(name); }
    int64_t add(StoredGuild g) { return list_.add(std::move(g)); }
    void dissolve(int64_t index) { list_.dissolve(index); }

private:
    Context& c_;
    GuildList& list_;
};

bool isMaster(Context& c, const StoredGuild& g) { return g.mMasterID == c.player.userId; }

// The guild's entry of the list, written from the client's own record; a dissolved
// guild's place keeps an entry of no guild, so the later ones keep their positions.
Value summary(const GuildPlace& place) {
    UnionSummary s;
    if (!place.isHole()) {
        const StoredGuild& g = place.guild;
        s.mUnionID = g.mUnionID;
        s.mUnionName = g.mUnionName;
        s.mExp = g.mExp;
        s.mCurMemberCount = int64_t(g.members.size());
        s.mMaxMemberCount = g.mMaxMemberCount;
        s.mAutoJoin = g.mAutoJoin;
        s.mAnnounce = g.mAnnounce;
    }
    return records::encode(s);
}

void joinGuild(Context& c, StoredGuild& g, Player& p) {
    g.members[p.userId] = 0;
    p.record.mUnionID = g.mUnionID;
    p.record.mUnionName = g.mUnionName;
    p.record.mUnionContribution = 0;
    c.world.pushTo(p.userId, MSG_ID::protoJoinUnion, {Value(g.mUnionID), Value(g.mUnionName)});
    c.world.pushTo(g.mMasterID, MSG_ID::protoAddMember, {});
    c.changed();
}

void leaveGuild(Context& c, StoredGuild& g, Player& p) {
    g.members.erase(p.userId);
    p.record.mUnionID = 0;
    c.changed();
}

void list(Context& c) {
    Guilds guilds(c);
    Value out = Value(Value::List{});
    for (const auto& place : guilds.places()) out.push(summary(place));
    c.reply({std::move(out)});
}

void create(Context& c) {
    Guilds guilds(c);
    auto name = c.textArg(0, 64);
    // A guild's name shows in every player's list: it follows the rule of role names.
    auto chars = name ? nameChars(*name) : std::nullopt;
    if (!chars || *chars > kMaxNameChars || guilds.nameTaken(*name) || c.player.record.mUnionID != 0 ||
        c.player.level() < kCreateLevel || !c.pay(kDiamond, kCreateDiamonds))
        return c.refuse();
    Value& counter = c.world.store().shared("nextUnionId");
    int64_t id = counter.toInt().value_or(1);
    counter = Value(id + 1);
    StoredGuild g;
    g.mUnionID = id;
    g.mUnionName = *name;
    g.mMaxMemberCount = kMaxMembers;
    g.mMasterID = c.player.userId;
    g.members[c.player.userId] = 0;
    c.player.record.mUnionID = id;
    c.player.record.mUnionName = *name;
    int64_t index = guilds.add(std::move(g));
    guilds.save();
    c.changed();
    c.reply({Value(index), summary(guilds.places()[size_t(index - 1)])});
}

bool canJoin(Context& c, const StoredGuild& g) {
    return c.player.record.mUnionID == 0 && int64_t(g.members.size()) < g.mMaxMemberCount;
}

void apply(Context& c) {
    Guilds guilds(c);
    StoredGuild* g = guilds.at(0);
    if (!g || !canJoin(c, *g)) return c.refuse();
    auto index = c.intArg(0, 1, INT32_MAX);
    auto& applicants = g->applicants.emplace(g->applicants.value_or(std::vector<int64_t>{}));
    if (std::find(applicants.begin(), applicants.end(), c.player.userId) == applicants.end())
        applicants.push_back(c.player.userId);
    guilds.save();
    c.changed();
    c.reply({Value(*index)});
    // The applicant as its record stands; only the combat power is the client's own
    // figure, and one that is no amount is sent as none rather than spoil the application.
    const PlayerRecord& r = c.player.record;
    UnionApplicant applicant{.mUserid = c.player.userId,
                             .mName = r.mRoleName,
                             .mLevel = r.mLevel,
                             .mVipLevel = r.mVIPLevel,
                             .mzhanli = c.intArg(3, 0, INT64_MAX).value_or(0),
                             .mFraction = r.mFraction};
    c.world.pushTo(g->mMasterID, MSG_ID::protoApplyUnion, applicantValues(applicant));
}

void autoJoin(Context& c) {
    Guilds guilds(c);
    StoredGuild* g = guilds.at(0);
    if (!g || !canJoin(c, *g) || !g->mAutoJoin) return c.refuse();
    auto index = c.intArg(0, 1, INT32_MAX);
    c.reply({Value(*index)});
    joinGuild(c, *g, c.player);
    guilds.save();
}

// The leader accepts an applicant.
void accept(Context& c) {
    Guilds guilds(c);
    StoredGuild* g = guilds.own(0);
    auto userId = c.intArg(1, 1, INT64_MAX);
    if (!g || !isMaster(c, *g) || !userId) return;
    auto& applicants = g->applicants.emplace(g->applicants.value_or(std::vector<int64_t>{}));
    auto was = std::find(applicants.begin(), applicants.end(), *userId);
    bool applied = was != applicants.end();
    std::erase(applicants, *userId);
    Player* p = c.world.store().player(*userId);
    if (applied && p && p->hasRole && p->record.mUnionID == 0 && int64_t(g->members.size()) < g->mMaxMemberCount)
        joinGuild(c, *g, *p);
    guilds.save();
    c.changed();
}

// A member's row of the detail: an account with no role yet shows its id, contribution
// and online flag alone.
UnionMember member(Context& c, int64_t userId, int64_t contribution) {
    UnionMember m;
    m.mUserID = userId;
    m.mContribute = contribution;
    m.mIsOnLine = c.world.isOnline(userId);
    records::carry(m, &UnionMember::mContribute);
    const Player* p = c.world.store().readPlayer(userId);
    if (!p || !p->hasRole) return m;
    m.mRoleName = p->roleName();
    m.mUserLevel = p->level();
    m.mCapality = 1000 * p->level();
    m.mFraction = p->leaderHero();
    records::carry(m, &UnionMember::mRoleName, &UnionMember::mUserLevel, &UnionMember::mCapality,
                   &UnionMember::mFraction);
    // The member lends its first fielded partner, or its leader's hero when it has none.
    UnionHeroEntry hero;
    hero.mHeroid = p->leaderHero();
    hero.mLevel = p->level();
    hero.mSkills = {c.design().heroSkill(p->leaderHero())};
    for (const auto& h : p->heroes) {
        if (h.id < 1 || h.id > 9) continue;
        hero.mHeroid = h.heroid;
        hero.mLevel = h.Level;
        hero.mSkills = {h.skills.key};
        break;
    }
    int64_t level = hero.mLevel;
    for (int64_t v : {10 + 3 * level, 10 + 2 * level, 10 + 2 * level, 10 + 3 * level, 8 + 4 * level, 4 + 4 * level,
                      5 + 3 * level, 5 + 3 * level, 10 + 2 * level, 5 + level, 10 + 3 * level, 10 + 3 * level,
                      100 + 10 * level, 160 + 20 * level})
        hero.mAttribute.push_back(double(v));
    hero.mCapality = 500 * level;
    m.mGeneralData = unionHeroDocument(hero);
    return m;
}

void info(Context& c) {
    Guilds guilds(c);
    StoredGuild* g = guilds.at(0);
    if (!g) return c.refuse();
    UnionDetail detail;
    detail.mMasterID = g->mMasterID;
    detail.mExp = g->mExp;
    for (const auto& [id, contribution] : g->members) detail.mMember[id] = member(c, id, contribution);
    c.reply({unionDetailDocument(detail)});
}

// The guild at `index` is dissolved: its members are told and its place becomes a hole.
void dissolve(Context& c, Guilds& guilds, int64_t index) {
    for (const auto& [id, contribution] : guilds.atIndex(index)->members) {
        if (Player* p = c.world.store().player(id)) p->record.mUnionID = 0;
        if (id != c.player.userId) c.world.pushTo(id, MSG_ID::protoDissolveUnion, {Value(index)});
    }
    guilds.dissolve(index);
    guilds.save();
    c.changed();
}

void leave(Context& c) {
    Guilds guilds(c);
    StoredGuild* g = guilds.own(0);
    if (!g) return;
    int64_t index = guilds.indexOf(g->mUnionID);
    // A leader who leaves alone takes the guild along; with members left, the one who
    // gave most leads.
    if (isMaster(c, *g)) {
        int64_t heir = 0, best = -1;
        for (const auto& [id, contribution] : g->members)
            if (id != c.player.userId && contribution > best) heir = id, best = contribution;
        if (!heir) return dissolve(c, guilds, index);
        g->mMasterID = heir;
    }
    leaveGuild(c, *g, c.player);
    guilds.save();
}

void expel(Context& c) {
    Guilds guilds(c);
    StoredGuild* g = guilds.own(0);
    auto userId = c.intArg(1, 1, INT64_MAX);
    Player* p = userId ? c.world.store().player(*userId) : nullptr;
    if (!g || !isMaster(c, *g) || !p || *userId == c.player.userId || !g->members.contains(*userId)) return c.refuse();
    leaveGuild(c, *g, *p);
    guilds.save();
    c.world.pushTo(*userId, MSG_ID::protoDissolveUnion, {Value(guilds.indexOf(g->mUnionID))});
    c.reply({Value(*userId)});
}

void appoint(Context& c) {
    Guilds guilds(c);
    StoredGuild* g = guilds.own(0);
    auto userId = c.intArg(1, 1, INT64_MAX);
    if (!g || !isMaster(c, *g) || !userId || *userId == c.player.userId || !g->members.contains(*userId))
        return c.refuse();
    g->mMasterID = *userId;
    guilds.save();
    c.changed();
    c.reply({Value(*userId)});
}

void announce(Context& c) {
    Guilds guilds(c);
    auto text = c.textArg(0, kMaxAnnounceBytes);
    StoredGuild* g = guilds.own(1);
    if (!text || !g || !isMaster(c, *g)) return;
    g->mAnnounce = *text;
    guilds.save();
    c.changed();
}

void setAutoJoin(Context& c) {
    Guilds guilds(c);
    StoredGuild* g = guilds.own(0);
    auto flag = c.boolArg(1);
    if (!g || !flag || !isMaster(c, *g)) return;
    g->mAutoJoin = *flag;
    guilds.save();
    c.changed();
}

void dissolveRequest(Context& c) {
    Guilds guilds(c);
    StoredGuild* g = guilds.own(0);
    if (!g || !isMaster(c, *g)) return c.refuse();
    int64_t index = guilds.indexOf(g->mUnionID);
    dissolve(c, guilds, index);
    c.reply({Value(index)});
}

// A donation is a request: the reply (the tier) tells the client the day's gift is made,
// a refusal (no guild, already given today, money short) that it is not. The date is
// kept as the plain number YYYYMMDD.
void contribute(Context& c) {
    Guilds guilds(c);
    StoredGuild* g = guilds.own(0);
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
    g->mExp += points;
    g->members[c.player.userId] += points;
    guilds.save();
    int64_t index = guilds.indexOf(g->mUnionID);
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
    Guilds guilds(c);
    StoredGuild* g = guilds.own(0);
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
    int64_t& mine = g->members[c.player.userId];
    int64_t price = row->PRICE;
    if (mine < price) return;
    mine -= price;
    guilds.save();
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
        Guilds guilds(c);
        if (int64_t index = guilds.indexOf(c.player.record.mUnionID)) {
            guilds.atIndex(index)->members[c.player.userId] += figures->contribution;
            guilds.save();
            c.push(MSG_ID::protoUnionMemberContribute, {Value(index), Value(figures->contribution)});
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
