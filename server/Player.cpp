#include "server/Player.h"

#include "engine/Log.h"
#include "rules/Campaign.h"
#include "rules/Tasks.h"
#include "server/DesignTables.h"
#include "server/Rules.h"
#include "server/SocialDocs.h"
#include "server/Texts.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>

namespace herogrid::server {
namespace {

// Every stage of a chapter with the same figure.
std::map<int64_t, int64_t> everyStage(int64_t figure) {
    std::map<int64_t, int64_t> stages;
    for (int64_t s = 1; s <= campaign::kStagesPerChapter; ++s) stages[s] = figure;
    return stages;
}

CampaignProgress campaignStart() {
    CampaignProgress m;
    m.bigMapId = 1;
    m.smallMapId = 1;
    for (int64_t c = 1; c <= campaign::kChapters; ++c) {
        m.star[c] = everyStage(0);
        m.box[c] = {{1, false}, {2, false}, {3, false}};
        m.times[c] = everyStage(rules::kStageAttemptsPerDay);
    }
    return m;
}

HeroRecord heroRecord(int64_t place, int64_t heroId, const DesignTables& design) {
    HeroRecord h;
    h.id = place;
    h.heroid = heroId;
    h.Level = 1;
    h.Exp = 0;
    // A partner's one skill carries no equipped flag.
    h.skills = SkillRecord{design.heroSkill(heroId), 0};
    for (const auto& key : design.heroTalents(heroId)) h.talent.push_back(TalentRecord{key});
    return h;
}

// A new mail of the box, unopened; `gift` is its attachment, `attachment` whether it
// carries something to take.
StoredMail mailRecord(int64_t& nextIndex, const char* title, const char* sender, int64_t date, int64_t type,
                      const char* head, const char* content, std::optional<StoredMailGift> gift, bool attachment) {
    StoredMail mail;
    int64_t index = nextIndex++;
    mail.mIndex = index;
    mail.mMailID = index;
    mail.mTitle = title;
    mail.mSenderName = sender;
    mail.mDate = date;
    mail.mIsHaveItem = attachment ? 1 : 0;
    mail.mContent = content;
    mail.mContentHead = head;
    mail.mType = type;
    mail.mOtherData = std::move(gift);
    return mail;
}

StoredMailGift gift(int64_t gold, int64_t diamond, int64_t prestige, std::initializer_list<std::array<int64_t, 3>> items) {
    StoredMailGift g;
    g.mGold = gold;
    g.mDiamond = diamond;
    g.mPrestige = prestige;
    g.mItemList.emplace(items.begin(), items.end());
    return g;
}

// A new role's mail box holds only what a new player can have had: the welcome and the
// starter supplies, both sent as the role is made, so their indexes decide their order.
// Arena rewards and reports come from arena fights, which a new role has not had.
std::vector<StoredMail> newRoleMails(int64_t& nextIndex, int64_t now) {
    std::vector<StoredMail> mails;
    mails.push_back(mailRecord(nextIndex, servertexts::kWelcomeMailTitle, servertexts::kSystemSender, now, 0,
                               servertexts::kNewRoleSalutation, servertexts::kWelcomeMailBody,
                               gift(5000, 100, 0, {{tasks::kSkillPotion, 2, 2}}), true));
    mails.push_back(mailRecord(nextIndex, servertexts::kStarterMailTitle, servertexts::kSystemSender, now, 0,
                               servertexts::kNewRoleSalutation, servertexts::kStarterMailBody,
                               gift(0, 50, 0, {{rules::kSmallExpPotion, 2, 3}, {1, 3, 2}, {4, 1, 1}}), true));
    return mails;
}

// The idle result waiting for the next login as saved: [chapter, stage, IdleResult].
Value pendingIdleDocument(const std::optional<PendingIdleResult>& pending) {
    if (!pending) return Value();
    return Value(Value::List{Value(pending->bMapId), Value(pending->mapId), idleResultDocument(pending->msg)});
}

std::optional<PendingIdleResult> readPendingIdle(const Value& v) {
    if (v.isNil()) return std::nullopt;
    auto chapter = v[1].toInt(), stage = v[2].toInt();
    auto result = v.isList() && v.size() == 3 ? IdleResult::decode(v[3]) : std::nullopt;
    if (!chapter || !stage || !result) {
        engine::log("server: a saved idle result dropped (expected [chapter, stage, result])");
        return std::nullopt;
    }
    return PendingIdleResult{*chapter, *stage, std::move(*result)};
}

}  // namespace

int64_t combatPower(const Player& p) {
    int64_t n = 1000 * p.level();
    for (const auto& h : p.heroes)
        if (h.id >= 1 && h.id <= 9) n += 500 * h.Level;
    return n;
}

ItemRecord equipmentPiece(int64_t itemId, int64_t color, const PieceRolls& rolls, int64_t smeltValue) {
    ItemRecord e;
    e.mType = 1;
    e.mItemID = itemId;
    e.mID = 0;
    e.mColor = color;
    e.mStar = 1;
    e.mQiangHua = 0;
    e.mHoleCount = 0;
    e.mLiliang = rolls.strength;
    e.mMinjie = rolls.agility;
    e.mZhili = rolls.intelligence;
    e.mNaili = rolls.endurance;
    e.mItemNum = 1;
    e.mBind = 0;
    e.mLock = 0;
    e.mItemNumber = 1;
    e.mRonglian = smeltValue;
    // A piece carries every figure, the ones at 0 too.
    using R = ItemRecord;
    records::carry(e, &R::mID, &R::mStar, &R::mQiangHua, &R::mHoleCount, &R::mLiliang, &R::mMinjie, &R::mZhili,
                   &R::mNaili, &R::mItemNum);
    return e;
}

ItemRecord itemStack(int64_t kind, int64_t itemId, int64_t count) {
    ItemRecord s;
    s.mType = kind;
    s.mItemID = itemId;
    s.mID = 0;
    s.mColor = 2;
    s.mItemNum = count;
    s.mBind = 0;
    s.mLock = 0;
    // A stack has no stars, holes or sub-attributes at all.
    records::carry(s, &ItemRecord::mID, &ItemRecord::mItemNum);
    return s;
}

namespace {
// The forge's three offers as saved, each read by the item's checked reader; a table
// that does not read whole is dealt anew when the forge is next opened.
std::vector<ItemRecord> readForgeOffers(const Value& doc) {
    std::vector<ItemRecord> offers;
    if (doc.isNil()) return offers;
    if (doc.isList() && doc.size() == 3)
        for (const Value& o : doc.asList())
            if (auto offer = ItemRecord::decode(o)) offers.push_back(std::move(*offer));
    if (offers.size() == 3) return offers;
    engine::log("server: a saved forge table that does not read; dealt anew");
    return {};
}
}  // namespace

// Every field of the saved document, once, for both ways of writing it (the sinks below):
// `f(key, what)` in the order of the keys.
template <typename F>
void Player::eachField(F&& f) const {
    f("arenaRank", arenaRank);
    f("bag", bag);
    f("capacity", capacity);
    f("day", day);
    f("forgeOffers", ForgeOffers{forgeOffers});
    f("hasRole", hasRole);
    f("heroes", heroes);
    f("lastSeen", lastSeen);
    f("mails", MailBox{mails});
    f("nextBagKey", nextBagKey);
    f("nextMailIndex", nextMailIndex);
    f("pendingIdle", pendingIdle);
    f("record", Role{hasRole, record});
    f("shop", shop);
    f("skills", skills);
    f("talents", talents);
    f("tasks", tasks);
    f("userId", userId);
}

namespace {
// The saved document's fields as values (`toDocument`) and as text (`documentText`),
// each the same document: a collection of records as `records::encode` writes it, the
// mails and the waiting idle result as SocialDocs writes them, no player record before
// the role is made.
Value fieldValue(int64_t n) { return Value(n); }
Value fieldValue(bool b) { return Value(b); }
Value fieldValue(const std::string& s) { return Value(s); }
// Mails go as a MailBox: their attachments are beside their field list.
template <class R>
Value fieldValue(const std::vector<R>& list) {
    static_assert(!std::is_same_v<R, StoredMail>);
    return records::encode(list);
}
template <class R>
Value fieldValue(const std::map<int64_t, R>& map) {
    return records::encode(map);
}
Value fieldValue(const Player::MailBox& box) { return mailBoxDocument(box.mails); }
Value fieldValue(const std::optional<PendingIdleResult>& pending) { return pendingIdleDocument(pending); }
Value fieldValue(const Player::Role& role) { return role.made ? records::encode(role.record) : Value(); }
Value fieldValue(const Player::ForgeOffers& forge) {
    return forge.offers.empty() ? Value() : records::encode(forge.offers);
}
Value fieldValue(const std::optional<StoredShops>& shop) { return shop ? records::encode(*shop) : Value(); }

void appendField(std::string& out, int64_t n) { records::json::whole(out, n); }
void appendField(std::string& out, bool b) { out += b ? "true" : "false"; }
void appendField(std::string& out, const std::string& s) { records::json::text(out, s); }
template <class R>
void appendField(std::string& out, const std::vector<R>& list) {
    static_assert(!std::is_same_v<R, StoredMail>);
    records::json::append(out, list);
}
template <class R>
void appendField(std::string& out, const std::map<int64_t, R>& map) {
    records::json::append(out, map);
}
void appendField(std::string& out, const Player::MailBox& box) { appendMailBox(out, box.mails); }
void appendField(std::string& out, const std::optional<PendingIdleResult>& pending) {
    if (!pending) {
        out += "null";
        return;
    }
    out.push_back('[');
    records::json::whole(out, pending->bMapId);
    out.push_back(',');
    records::json::whole(out, pending->mapId);
    out.push_back(',');
    appendIdleResult(out, pending->msg);
    out.push_back(']');
}
void appendField(std::string& out, const Player::ForgeOffers& forge) {
    if (forge.offers.empty()) out += "null";
    else records::json::append(out, forge.offers);
}
void appendField(std::string& out, const std::optional<StoredShops>& shop) {
    if (shop) records::json::append(out, *shop);
    else out += "null";
}
void appendField(std::string& out, const Player::Role& role) {
    if (role.made) records::json::append(out, role.record);
    else out += "null";
}
}  // namespace

TaskRecord* Player::task(int64_t id) {
    auto it = tasks.find(id);
    return it == tasks.end() ? nullptr : &it->second;
}

Value Player::taskMap() const {
    Value m = Value(Value::Map{});
    for (const auto& [id, t] : tasks) m.set(id, records::encode(t));
    return m;
}

StoredMail* Player::mail(int64_t index) {
    for (auto& m : mails)
        if (m.mIndex == index) return &m;
    return nullptr;
}

Value Player::toDocument() const {
    Value d = Value(Value::Map{});
    eachField([&d](const char* key, const auto& v) { at(d, key) = fieldValue(v); });
    return d;
}

std::string Player::documentText() const {
    std::string out;
    // About what a player's document takes, so it is seldom copied on its way.
    out.reserve(8192);
    out.push_back('{');
    eachField([&out](const char* key, const auto& v) {
        if (out.size() > 1) out.push_back(',');
        records::json::key(out, key);
        appendField(out, v);
    });
    out.push_back('}');
    return out;
}

std::optional<Player> Player::fromDocument(const Value& d) {
    if (!d.isMap()) return std::nullopt;
    Player p;
    auto id = d["userId"].toInt();
    if (!id || *id <= 0) return std::nullopt;
    p.userId = *id;
    p.hasRole = d["hasRole"].asBool();
    // The player record the client's checked reader would refuse leaves the player unread
    // (its row is kept as it is), as nothing else could be played from.
    if (p.hasRole) {
        auto record = PlayerRecord::decode(d["record"]);
        if (!record) return std::nullopt;
        p.record = std::move(*record);
    }
    // Read by the client's own checked readers. The leader's skills are named by their
    // places, so a list the client would refuse leaves the whole player unread (its row is
    // kept as it is); a talent or hero the client would drop is dropped here too.
    if (d["skills"].isList() && d["skills"].size() > 0) {
        auto skills = records::decodeSkillList(d["skills"]);
        if (!skills) return std::nullopt;
        p.skills = std::move(*skills);
    }
    if (d["talents"].isList() && d["talents"].size() > 0)
        p.talents = records::decodeTalentList(d["talents"]).value_or(decltype(p.talents){});
    for (const auto& h : d["heroes"].asList())
        if (auto hero = HeroRecord::decode(h)) p.heroes.push_back(std::move(*hero));
    // An item the client would drop is dropped here too.
    if (d["bag"].isMap() && d["bag"].size() > 0)
        if (auto bag = records::decodeBagContents(d["bag"]))
            for (const auto& [key, item] : *bag) p.bag[key] = *item;
    p.capacity = num(d, "capacity", rules::kStartBagCapacity);
    p.nextBagKey = num(d, "nextBagKey", 1);
    // Read by the client's own checked reader: a task it would drop is dropped here too.
    if (d["tasks"].isMap() && d["tasks"].size() > 0) p.tasks = records::decodeTaskMap(d["tasks"]).value_or(decltype(p.tasks){});
    // A mail the checked reader would drop is dropped alone, the rest of the box stays.
    if (d["mails"].size() > 0) p.mails = records::decodeMailBox(d["mails"]).value_or(decltype(p.mails){});
    p.nextMailIndex = num(d, "nextMailIndex", 1);
    p.pendingIdle = readPendingIdle(d["pendingIdle"]);
    p.day = d["day"].asText();
    p.lastSeen = num(d, "lastSeen");
    p.arenaRank = num(d, "arenaRank");
    p.forgeOffers = readForgeOffers(d["forgeOffers"]);
    if (!d["shop"].isNil()) p.shop = StoredShops::decode(d["shop"]);
    // Keys above every stored key, whatever the saved counter says.
    for (const auto& [key, item] : p.bag) p.nextBagKey = std::max(p.nextBagKey, key + 1);
    for (const auto& m : p.mails) p.nextMailIndex = std::max(p.nextMailIndex, m.mIndex + 1);
    return p;
}

std::optional<int64_t> Player::findStack(int64_t kind, int64_t itemId) const {
    for (const auto& [key, v] : bag)
        if (v.mType == kind && v.mItemID == itemId) return key;
    return std::nullopt;
}

int64_t Player::countOf(int64_t kind, int64_t itemId) const {
    int64_t n = 0;
    for (const auto& [key, v] : bag)
        if (v.mType == kind && v.mItemID == itemId) n += v.mItemNum;
    return n;
}

ItemRecord* Player::item(int64_t bagKey) {
    auto it = bag.find(bagKey);
    return it == bag.end() ? nullptr : &it->second;
}

HeroRecord* Player::heroByPlace(int64_t place) {
    if (place == 0) return nullptr;
    for (auto& h : heroes)
        if (h.id == place) return &h;
    return nullptr;
}

HeroRecord* Player::heroByHeroId(int64_t heroId) {
    for (auto& h : heroes)
        if (h.heroid == heroId) return &h;
    return nullptr;
}

int64_t Player::unwornEquipment() const {
    int64_t n = 0;
    for (const auto& [key, v] : bag)
        if (v.mType == 1 && v.mID == 0) ++n;
    return n;
}

int64_t Player::goods() const {
    int64_t n = 0;
    for (const auto& [key, v] : bag)
        if (v.mType == 2 || v.mType == 3) ++n;
    return n;
}

Player newRole(int64_t userId, const std::string& roleName, int64_t leaderHeroId, const std::string& today,
               int64_t now, const DesignTables& design) {
    Player p;
    p.userId = userId;
    p.hasRole = true;
    p.day = today;
    p.lastSeen = now;
    PlayerRecord& r = p.record;
    r.mRoleName = roleName;
    r.mEntityID = userId;
    r.mFraction = leaderHeroId;
    r.mLevel = 1;
    r.mExp = 0;
    r.mVIPLevel = 0;
    r.mPos = rules::kLeaderStartSlot;
    r.mGold = rules::kStartGold;
    r.mDiamond = rules::kStartDiamond;
    r.mPrestige = 0;
    r.mLiveness = 0;
    r.mTaskBox = {};
    r.mSignDate = 0;
    r.mSignCount = 0;
    r.mMapData = campaignStart();
    r.mSaoDang = 0;
    r.mMaxSaoDang = rules::kMaxSweepsPerDay;
    r.mCurTiaoZhanID = 1;
    r.mCurMaxTiaoZhanID = 1;
    r.mTiaoZhan = rules::kChallengeResetsPerDay;
    r.mPvpDekaronNum = rules::kArenaChallengesPerDay;
    r.mPvpDekaronCount = rules::kArenaPurchasesPerDay;
    // Each prestige exchange entry may be bought as often as its row allows.
    for (const auto& [key, row] : design.combat().PvpShopInfo.entries()) r.mPvpBuyItemCount[key] = int64_t(row.BUY_COUNT);
    r.mRonglian = 0;
    r.mEquipRefresh = rules::kFreeForgeRefreshes;
    r.mLuckyValue = 0;
    r.mCleanShopDatetimes = rules::kShopRefreshesPerDay;
    r.mBlackMarketTime = 0;
    r.mUnionID = 0;
    r.mUnionName = "";
    r.mUnionContribution = 0;
    r.mUnionContributeDate = "0";
    r.mUnionShopTable = design.unionStock();

    // The leader's level-1 skills, the first one equipped.
    for (const auto& key : design.leaderSkills(leaderHeroId)) {
        SkillRecord& s = p.skills.emplace_back(SkillRecord{key, 0, p.skills.empty()});
        records::carry(s, &SkillRecord::equipped);
    }
    for (const auto& key : design.heroTalents(leaderHeroId)) p.talents.push_back(TalentRecord{key});

    // One partner fielded, one in the reserve, the rest waiting to be recruited.
    int64_t owned = 0;
    for (int64_t heroId : design.partnerHeroes()) {
        int64_t place = 0;
        if (owned == 0) place = rules::kStartPartnerSlot;
        else if (owned < rules::kStartPartners) place = rules::kFirstReserveId + owned - 1;
        if (place) ++owned;
        p.heroes.push_back(heroRecord(place, heroId, design));
    }

    p.capacity = rules::kStartBagCapacity;
    auto put = [&](ItemRecord item) { p.bag[p.nextBagKey++] = std::move(item); };
    for (int64_t equipId : design.startingPieces(leaderHeroId))
        put(equipmentPiece(equipId, design.equipColor(equipId), {.strength = 5, .endurance = 3}, 10));
    // The first piece has a second star, so a new player can try refining it too.
    p.bag.begin()->second.mStar = rules::kStartRefinableStars;
    put(itemStack(2, rules::kSmallExpPotion, 5));
    put(itemStack(2, tasks::kSkillPotion, 3));
    put(itemStack(2, rules::kRuneStrength, 10));
    // Enough gems to socket one and still upgrade two.
    put(itemStack(3, 1, rules::kStartGems));
    put(itemStack(2, rules::kMysteryChest, 2));

    p.tasks.clear();
    for (int64_t id = 1; id <= 7; ++id) p.tasks[id] = TaskRecord{};
    p.tasks[100] = TaskRecord{};
    p.tasks[101] = TaskRecord{};
    // The first of the leader-level chain; its followers come as it is claimed.
    if (auto chain = levelAchievements(design); !chain.empty()) p.tasks[chain.front().first] = TaskRecord{};

    p.mails = newRoleMails(p.nextMailIndex, now);
    return p;
}

int64_t dailyTaskLiveness(const DesignTables& design, int64_t taskId) {
    const DayTaskInfoRow* row = design.combat().DayTaskInfo.find(taskId);
    return row ? row->LIVENESS : rules::dailyTaskLiveness(taskId);
}

std::vector<std::pair<int64_t, int64_t>> dailyTasksCounting(const DesignTables& design, rules::DailyAction action) {
    const int64_t kind = int64_t(action);
    const auto& table = design.combat().DayTaskInfo;
    std::vector<std::pair<int64_t, int64_t>> tasks;
    if (table.empty()) {
        if (kind >= 1 && kind <= int64_t(rules::kDailyTaskActions.size()))
            tasks.emplace_back(kind, rules::kDailyTaskActions[size_t(kind - 1)]);
        return tasks;
    }
    for (const auto& entry : table)
        if (entry.row.FINISH_TYPE == kind) tasks.emplace_back(entry.row.ID, std::max(1, entry.row.NUMBER));
    return tasks;
}

std::vector<std::pair<int64_t, int64_t>> levelAchievements(const DesignTables& design) {
    constexpr int kLeaderLevel = 4;  // AchievementType
    const auto& table = design.combat().AchievementsTaskInfo;
    if (table.empty()) return {rules::kLevelAchievements.begin(), rules::kLevelAchievements.end()};
    std::vector<std::pair<int64_t, int64_t>> chain;
    for (const auto& entry : table)
        if (entry.row.TYPE == kLeaderLevel) chain.emplace_back(entry.row.ID, entry.row.NUMBER);
    return chain;
}

std::optional<int64_t> nextAchievement(const DesignTables& design, int64_t taskId) {
    const auto& table = design.combat().AchievementsTaskInfo;
    if (table.empty()) {
        const auto& chain = rules::kLevelAchievements;
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            if (chain[i].first == taskId) return chain[i + 1].first;
        return std::nullopt;
    }
    const AchievementsTaskInfoRow* row = table.find(taskId);
    if (!row || row->NEXT_ID.empty() || row->NEXT_ID.front() == NO_ROW) return std::nullopt;
    const AchievementsTaskInfoRow* next = table.find(row->NEXT_ID.front());
    if (!next) return std::nullopt;
    return next->ID;
}

std::vector<int64_t> completeLevelAchievements(Player& p, const DesignTables& design) {
    std::vector<int64_t> done;
    for (const auto& [id, level] : levelAchievements(design)) {
        TaskRecord* t = p.task(id);
        if (!t || t->mTaskState != TaskRecord::kInProgress || p.level() < level) continue;
        t->mTaskState = TaskRecord::kClaimable;
        done.push_back(id);
    }
    return done;
}

bool renewDay(Player& p, const std::string& today) {
    if (p.day == today || !p.hasRole) return false;
    p.day = today;
    PlayerRecord& r = p.record;
    for (int64_t c = 1; c <= campaign::kChapters; ++c) r.mMapData.times[c] = everyStage(rules::kStageAttemptsPerDay);
    r.mSaoDang = 0;
    r.mTiaoZhan = rules::kChallengeResetsPerDay;
    r.mPvpDekaronNum = rules::kArenaChallengesPerDay;
    r.mPvpDekaronCount = rules::kArenaPurchasesPerDay;
    r.mLiveness = 0;
    r.mTaskBox = {};
    r.mEquipRefresh = rules::kFreeForgeRefreshes;
    r.mCleanShopDatetimes = rules::kShopRefreshesPerDay;
    r.mUnionFightMap.clear();
    for (auto& [id, t] : p.tasks) {
        if (id >= 100) continue;
        t.mTaskState = TaskRecord::kInProgress;
        t.mProgress = 0;
    }
    return true;
}

}  // namespace herogrid::server
