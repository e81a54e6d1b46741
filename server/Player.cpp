#include "server/Player.h"

#include "server/DesignTables.h"
#include "server/Rules.h"

#include <algorithm>
#include <iterator>

namespace herogrid::server {
namespace {

Value equipment(int64_t itemId, const DesignTables& design) {
    Value e;
    at(e, "mType") = 1;
    at(e, "mItemID") = itemId;
    at(e, "mID") = 0;
    at(e, "mColor") = design.equipColor(itemId);
    at(e, "mStar") = 1;
    at(e, "mQiangHua") = 0;
    at(e, "mHoleCount") = 0;
    at(e, "mLiliang") = 5;
    at(e, "mMinjie") = 0;
    at(e, "mZhili") = 0;
    at(e, "mNaili") = 3;
    at(e, "mItemNum") = 1;
    at(e, "mBind") = 0;
    at(e, "mLock") = 0;
    at(e, "mItemNumber") = 1;
    at(e, "mRonglian") = 10;
    return e;
}

Value stack(int64_t kind, int64_t itemId, int64_t count) {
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

Value campaignStart() {
    Value m;
    at(m, "bigMapId") = 1;
    at(m, "smallMapId") = 1;
    Value star, box, times;
    for (int64_t c = 1; c <= rules::kChapters; ++c) {
        at(star, c) = listOf(size_t(rules::kStagesPerChapter), Value(0));
        at(box, c) = listOf(3, Value(false));
        at(times, c) = listOf(size_t(rules::kStagesPerChapter), Value(rules::kStageAttemptsPerDay));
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

Value task(int64_t state) {
    Value t;
    at(t, "mTaskState") = state;
    return t;
}

}  // namespace

Value Player::toDocument() const {
    Value d;
    at(d, "userId") = userId;
    at(d, "hasRole") = hasRole;
    at(d, "record") = record;
    at(d, "skills") = skills;
    at(d, "talents") = talents;
    at(d, "heroes") = heroes;
    at(d, "bag") = bag;
    at(d, "capacity") = capacity;
    at(d, "nextBagKey") = nextBagKey;
    at(d, "tasks") = tasks;
    at(d, "mails") = mails;
    at(d, "nextMailIndex") = nextMailIndex;
    at(d, "pendingIdle") = pendingIdle;
    at(d, "day") = day;
    at(d, "lastSeen") = lastSeen;
    at(d, "arenaRank") = arenaRank;
    at(d, "forgeOffers") = forgeOffers;
    at(d, "shop") = shop;
    return d;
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
    p.tasks = d["tasks"].isMap() ? d["tasks"] : Value(Value::Map{});
    p.mails = d["mails"].isList() ? d["mails"] : Value(Value::List{});
    p.nextMailIndex = num(d, "nextMailIndex", 1);
    p.pendingIdle = d["pendingIdle"];
    p.day = d["day"].asText();
    p.lastSeen = num(d, "lastSeen");
    p.arenaRank = num(d, "arenaRank");
    p.forgeOffers = d["forgeOffers"];
    p.shop = d["shop"];
    // Keys above every stored key, whatever the saved counter says.
    for (const auto& [k, v] : p.bag.asMap())
        if (const auto* n = std::get_if<int64_t>(&k)) p.nextBagKey = std::max(p.nextBagKey, *n + 1);
    for (const auto& m : p.mails.asList()) p.nextMailIndex = std::max(p.nextMailIndex, num(m, "mIndex") + 1);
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
    Value buyCount;
    for (int64_t i = 1; i <= 16; ++i) at(buyCount, "ID_" + std::to_string(i)) = 5;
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
    at(r, "mUnionShopTable") = Value(Value::Map{});
    at(r, "mUnionStoreItem") = Value(Value::Map{});
    at(r, "mUnionFightMap") = Value(Value::List{});

    // The leader's level-1 skills, the first one equipped.
    p.skills = Value(Value::List{});
    for (const auto& key : design.leaderSkills(leaderHeroId))
        p.skills.push(Value(Value::List{Value(key), Value(0), Value(p.skills.size() == 0)}));
    p.talents = Value(Value::List{});
    for (const auto& key : design.heroTalents(leaderHeroId)) p.talents.push(Value(Value::List{Value(key)}));

    // Two partners fielded, the rest waiting to be recruited.
    p.heroes = Value(Value::List{});
    size_t fielded = 0;
    for (int64_t heroId : design.partnerHeroes()) {
        int64_t place = fielded < std::size(rules::kStartPartnerSlots) ? rules::kStartPartnerSlots[fielded] : 0;
        if (place) ++fielded;
        p.heroes.push(heroRecord(place, heroId, design));
    }

    p.capacity = rules::kStartBagCapacity;
    p.bag = Value(Value::Map{});
    auto put = [&](Value item) { atKey(p.bag, p.nextBagKey++) = std::move(item); };
    for (int64_t equipId : {1, 2, 3}) put(equipment(equipId, design));
    put(stack(2, rules::kSmallExpPotion, 5));
    put(stack(2, rules::kSkillPotion, 3));
    put(stack(2, rules::kRuneStrength, 10));
    put(stack(3, 1, 2));

    p.tasks = Value(Value::Map{});
    for (int64_t id = 1; id <= 7; ++id) atKey(p.tasks, id) = task(1);
    atKey(p.tasks, 100) = task(1);
    atKey(p.tasks, 101) = task(1);

    Value mail;
    at(mail, "mIndex") = p.nextMailIndex++;
    at(mail, "mMailID") = 1;
    at(mail, "mTitle") = "欢迎";
    at(mail, "mSenderName") = "系统";
    at(mail, "mDate") = now;
    at(mail, "mIsOpen") = 0;
    at(mail, "mIsHaveItem") = 1;
    at(mail, "mGetItem") = 0;
    at(mail, "mContent") = "欢迎来到游戏，请收下这份礼物。";
    at(mail, "mContentHead") = "亲爱的";
    at(mail, "mType") = 0;
    Value gift;
    at(gift, "mGold") = 5000;
    at(gift, "mDiamond") = 100;
    at(gift, "mPrestige") = 0;
    at(gift, "mItemList") = Value(Value::List{Value(Value::List{Value(rules::kSkillPotion), Value(2), Value(2)})});
    at(mail, "mOtherData") = std::move(gift);
    p.mails = Value(Value::List{std::move(mail)});
    return p;
}

bool renewDay(Player& p, const std::string& today) {
    if (p.day == today || !p.hasRole) return false;
    p.day = today;
    Value& r = p.record;
    Value& times = at(at(r, "mMapData"), "times");
    for (int64_t c = 1; c <= rules::kChapters; ++c)
        at(times, c) = listOf(size_t(rules::kStagesPerChapter), Value(rules::kStageAttemptsPerDay));
    at(r, "mSaoDang") = 0;
    at(r, "mTiaoZhan") = rules::kChallengeResetsPerDay;
    at(r, "mPvpDekaronNum") = rules::kArenaChallengesPerDay;
    at(r, "mPvpDekaronCount") = rules::kArenaPurchasesPerDay;
    at(r, "mLiveness") = 0;
    at(r, "mTaskBox") = listOf(4, Value(false));
    at(r, "mEquipRefresh") = rules::kFreeForgeRefreshes;
    at(r, "mCleanShopDatetimes") = rules::kShopRefreshesPerDay;
    at(r, "mUnionFightMap") = Value(Value::List{});
    for (auto& [k, v] : p.tasks.map()) {
        const auto* id = std::get_if<int64_t>(&k);
        if (id && *id < 100) at(v, "mTaskState") = 1;
    }
    return true;
}

}  // namespace herogrid::server
