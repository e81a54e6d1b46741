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

Value campaignStart() {
    Value m;
    at(m, "bigMapId") = 1;
    at(m, "smallMapId") = 1;
    Value star, box, times;
    for (int64_t c = 1; c <= campaign::kChapters; ++c) {
        at(star, c) = listOf(size_t(campaign::kStagesPerChapter), Value(0));
        at(box, c) = listOf(3, Value(false));
        at(times, c) = listOf(size_t(campaign::kStagesPerChapter), Value(rules::kStageAttemptsPerDay));
    }
    at(m, "star") = std::move(star);
    at(m, "box") = std::move(box);
    at(m, "times") = std::move(times);
    return m;
}

Value heroRecord(int64_t place, int64_t heroId, const DesignTables& design) {
    Value h;
    at(h, "id") = place;
    at(h, "heroid") = heroId;
    at(h, "Level") = 1;
    at(h, "Exp") = 0;
    Value skills;
    skills.push(Value(design.heroSkill(heroId)));
    skills.push(Value(0));
    at(h, "skills") = std::move(skills);
    Value talents = Value(Value::List{});
    for (const auto& key : design.heroTalents(heroId)) talents.push(Value(Value::List{Value(key)}));
    at(h, "talent") = std::move(talents);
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
    for (const auto& h : p.heroes.asList())
        if (num(h, "id") >= 1 && num(h, "id") <= 9) n += 500 * num(h, "Level", 1);
    return n;
}

Value equipmentPiece(int64_t itemId, int64_t color, const PieceRolls& rolls, int64_t smeltValue) {
    Value e;
    at(e, "mType") = 1;
    at(e, "mItemID") = itemId;
    at(e, "mID") = 0;
    at(e, "mColor") = color;
    at(e, "mStar") = 1;
    at(e, "mQiangHua") = 0;
    at(e, "mHoleCount") = 0;
    at(e, "mLiliang") = rolls.strength;
    at(e, "mMinjie") = rolls.agility;
    at(e, "mZhili") = rolls.intelligence;
    at(e, "mNaili") = rolls.endurance;
    at(e, "mItemNum") = 1;
    at(e, "mBind") = 0;
    at(e, "mLock") = 0;
    at(e, "mItemNumber") = 1;
    at(e, "mRonglian") = smeltValue;
    return e;
}

Value itemStack(int64_t kind, int64_t itemId, int64_t count) {
    Value s;
    at(s, "mType") = kind;
    at(s, "mItemID") = itemId;
    at(s, "mID") = 0;
    at(s, "mColor") = 2;
    at(s, "mItemNum") = count;
    at(s, "mBind") = 0;
    at(s, "mLock") = 0;
    return s;
}

// Every field of the saved document, once, for both ways of writing it.
template <typename F>
void Player::eachField(F&& f) const {
    f("arenaRank", Value(arenaRank));
    f("bag", bag);
    f("capacity", Value(capacity));
    f("day", Value(day));
    f("forgeOffers", forgeOffers);
    f("hasRole", Value(hasRole));
    f("heroes", heroes);
    f("lastSeen", Value(lastSeen));
    f("mails", mailBoxDocument(mails));
    f("nextBagKey", Value(nextBagKey));
    f("nextMailIndex", Value(nextMailIndex));
    f("pendingIdle", pendingIdleDocument(pendingIdle));
    f("record", record);
    f("shop", shop);
    f("skills", skills);
    f("talents", talents);
    f("tasks", taskMap());
    f("userId", Value(userId));
}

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
    eachField([&d](const char* key, const Value& v) { at(d, key) = v; });
    return d;
}

std::string Player::documentText() const {
    std::string out = "{";
    eachField([&out](const char* key, const Value& v) {
        if (out.size() > 1) out.push_back(',');
        out.push_back('"');
        out += key;
        out += "\":";
        appendJson(out, v);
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
    p.record = d["record"];
    if (p.hasRole && !p.record.isMap()) return std::nullopt;
    p.skills = d["skills"].isList() ? d["skills"] : Value(Value::List{});
    p.talents = d["talents"].isList() ? d["talents"] : Value(Value::List{});
    p.heroes = d["heroes"].isList() ? d["heroes"] : Value(Value::List{});
    p.bag = d["bag"].isMap() ? d["bag"] : Value(Value::Map{});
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
    p.forgeOffers = d["forgeOffers"];
    p.shop = d["shop"];
    // Keys above every stored key, whatever the saved counter says.
    for (const auto& [k, v] : p.bag.asMap())
        if (const auto* n = std::get_if<int64_t>(&k)) p.nextBagKey = std::max(p.nextBagKey, *n + 1);
    for (const auto& m : p.mails) p.nextMailIndex = std::max(p.nextMailIndex, m.mIndex + 1);
    return p;
}

std::optional<int64_t> Player::findStack(int64_t kind, int64_t itemId) const {
    for (const auto& [k, v] : bag.asMap()) {
        const auto* key = std::get_if<int64_t>(&k);
        if (key && num(v, "mType") == kind && num(v, "mItemID") == itemId) return *key;
    }
    return std::nullopt;
}

int64_t Player::countOf(int64_t kind, int64_t itemId) const {
    int64_t n = 0;
    for (const auto& [k, v] : bag.asMap())
        if (num(v, "mType") == kind && num(v, "mItemID") == itemId) n += num(v, "mItemNum");
    return n;
}

Value* Player::item(int64_t bagKey) {
    auto& m = bag.map();
    auto it = m.find(Value::Key(bagKey));
    return it == m.end() ? nullptr : &it->second;
}

Value* Player::heroByPlace(int64_t place) {
    if (place == 0) return nullptr;
    for (auto& h : heroes.list())
        if (num(h, "id") == place) return &h;
    return nullptr;
}

Value* Player::heroByHeroId(int64_t heroId) {
    for (auto& h : heroes.list())
        if (num(h, "heroid") == heroId) return &h;
    return nullptr;
}

int64_t Player::unwornEquipment() const {
    int64_t n = 0;
    for (const auto& [k, v] : bag.asMap())
        if (num(v, "mType") == 1 && num(v, "mID") == 0) ++n;
    return n;
}

int64_t Player::goods() const {
    int64_t n = 0;
    for (const auto& [k, v] : bag.asMap())
        if (num(v, "mType") == 2 || num(v, "mType") == 3) ++n;
    return n;
}

Player newRole(int64_t userId, const std::string& roleName, int64_t leaderHeroId, const std::string& today,
               int64_t now, const DesignTables& design) {
    Player p;
    p.userId = userId;
    p.hasRole = true;
    p.day = today;
    p.lastSeen = now;
    Value& r = p.record;
    at(r, "mRoleName") = roleName;
    at(r, "mEntityID") = userId;
    at(r, "mFraction") = leaderHeroId;
    at(r, "mLevel") = 1;
    at(r, "mExp") = 0;
    at(r, "mVIPLevel") = 0;
    at(r, "mPos") = rules::kLeaderStartSlot;
    at(r, "mGold") = rules::kStartGold;
    at(r, "mDiamond") = rules::kStartDiamond;
    at(r, "mPrestige") = 0;
    at(r, "mLiveness") = 0;
    at(r, "mTaskBox") = listOf(4, Value(false));
    at(r, "mSignDate") = 0;
    at(r, "mSignCount") = 0;
    at(r, "mMapData") = campaignStart();
    at(r, "mSaoDang") = 0;
    at(r, "mMaxSaoDang") = rules::kMaxSweepsPerDay;
    at(r, "mCurTiaoZhanID") = 1;
    at(r, "mCurMaxTiaoZhanID") = 1;
    at(r, "mTiaoZhan") = rules::kChallengeResetsPerDay;
    at(r, "mPvpDekaronNum") = rules::kArenaChallengesPerDay;
    at(r, "mPvpDekaronCount") = rules::kArenaPurchasesPerDay;
    // Each prestige exchange entry may be bought as often as its row allows.
    Value buyCount{Value::Map{}};
    for (const auto& [key, row] : design.combat().PvpShopInfo.entries()) at(buyCount, key) = int64_t(row.BUY_COUNT);
    at(r, "mPvpBuyItemCount") = std::move(buyCount);
    at(r, "mRonglian") = 0;
    at(r, "mEquipRefresh") = rules::kFreeForgeRefreshes;
    at(r, "mLuckyValue") = 0;
    at(r, "mCleanShopDatetimes") = rules::kShopRefreshesPerDay;
    at(r, "mBlackMarketTime") = 0;
    at(r, "mUnionID") = 0;
    at(r, "mUnionName") = "";
    at(r, "mUnionContribution") = 0;
    at(r, "mUnionContributeDate") = 0;
    at(r, "mUnionShopTable") = design.unionStock();
    at(r, "mUnionStoreItem") = Value(Value::Map{});
    at(r, "mUnionFightMap") = Value(Value::List{});

    // The leader's level-1 skills, the first one equipped.
    p.skills = Value(Value::List{});
    for (const auto& key : design.leaderSkills(leaderHeroId))
        p.skills.push(Value(Value::List{Value(key), Value(0), Value(p.skills.size() == 0)}));
    p.talents = Value(Value::List{});
    for (const auto& key : design.heroTalents(leaderHeroId)) p.talents.push(Value(Value::List{Value(key)}));

    // One partner fielded, one in the reserve, the rest waiting to be recruited.
    p.heroes = Value(Value::List{});
    int64_t owned = 0;
    for (int64_t heroId : design.partnerHeroes()) {
        int64_t place = 0;
        if (owned == 0) place = rules::kStartPartnerSlot;
        else if (owned < rules::kStartPartners) place = rules::kFirstReserveId + owned - 1;
        if (place) ++owned;
        p.heroes.push(heroRecord(place, heroId, design));
    }

    p.capacity = rules::kStartBagCapacity;
    p.bag = Value(Value::Map{});
    auto put = [&](Value item) { atKey(p.bag, p.nextBagKey++) = std::move(item); };
    for (int64_t equipId : design.startingPieces(leaderHeroId))
        put(equipmentPiece(equipId, design.equipColor(equipId), {.strength = 5, .endurance = 3}, 10));
    // The first piece has a second star, so a new player can try refining it too.
    at(p.bag.map().begin()->second, "mStar") = rules::kStartRefinableStars;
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
    Value& r = p.record;
    Value& times = at(at(r, "mMapData"), "times");
    for (int64_t c = 1; c <= campaign::kChapters; ++c)
        at(times, c) = listOf(size_t(campaign::kStagesPerChapter), Value(rules::kStageAttemptsPerDay));
    at(r, "mSaoDang") = 0;
    at(r, "mTiaoZhan") = rules::kChallengeResetsPerDay;
    at(r, "mPvpDekaronNum") = rules::kArenaChallengesPerDay;
    at(r, "mPvpDekaronCount") = rules::kArenaPurchasesPerDay;
    at(r, "mLiveness") = 0;
    at(r, "mTaskBox") = listOf(4, Value(false));
    at(r, "mEquipRefresh") = rules::kFreeForgeRefreshes;
    at(r, "mCleanShopDatetimes") = rules::kShopRefreshesPerDay;
    at(r, "mUnionFightMap") = Value(Value::List{});
    for (auto& [id, t] : p.tasks) {
        if (id >= 100) continue;
        t.mTaskState = TaskRecord::kInProgress;
        t.mProgress = 0;
    }
    return true;
}

}  // namespace herogrid::server
