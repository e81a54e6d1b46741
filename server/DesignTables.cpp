/*
 * Answers lookups on heroes, skills, talents, gems, equipment, shops and sign-in rewards from two
 * sets of tables, which load fills together and the other methods only read. Where a row or a
 * whole table is absent, several lookups work out a substitute from the id or from the digits of
 * the key, so the two paths have to agree on ranges and numbering. Text keys become ids through
 * equipId and propId, whose 0 means no such row; the shop, guild stock and sign-in methods use
 * that 0 to leave goods out.
 */
#include "server/DesignTables.h"

#include "engine/Log.h"
#include "rules/LineupRules.h"
#include "server/Rules.h"

#include <algorithm>

namespace herogrid::server {
namespace {

constexpr int64_t kOrange = 5;  // the top Rarity

// The number after "ID_", if the key has that form.
std::optional<int64_t> keyNumber(const std::string& key) {
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    if (key.rfind("ID_", 0) != 0) return std::nullopt;
    return Value(key.substr(3)).toInt();
}

std::vector<int64_t> heroesOfType(const HeroInfoTable& table, int type) {
    std::vector<int64_t> ids;
    for (const HeroInfoRow* r : table.scan([type](const HeroInfoRow& row) { return row.HERO_TYPE == type && row.ID > 0; }))
        ids.push_back(r->ID);
    // The scan does not promise id order, and callers that take the first entries depend on it.
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace

bool DesignTables::load(const std::filesystem::path& dataFolder, std::string* errorOut) {
    CombatInfo combat;
    SignInInfo signIn;
    std::string error;
    // Both sets are read into locals, so a fault in either leaves the members untouched. The
    // sign-in calendar is not tried once the catalogue has failed, and error then holds the first
    // fault.
    if (!combat.load(dataFolder, &error) || !signIn.load(dataFolder, &error)) {
        engine::log("server: the design tables are unreadable (", error, "); rules use their own figures");
        if (errorOut) *errorOut = error;
        return false;
    }
    combat_ = std::move(combat);
    signIn_ = std::move(signIn);
    return true;
}

std::vector<int64_t> DesignTables::leaderHeroes() const {
    auto ids = heroesOfType(combat_.HeroInfo, 1);
    // This covers a table without a matching hero as well as an absent table, so the list is not
    // empty merely because no row matched.
    if (ids.empty()) ids.assign(rules::kLeaderHeroIds.begin(), rules::kLeaderHeroIds.end());
    return ids;
}

std::vector<int64_t> DesignTables::partnerHeroes() const {
    auto ids = heroesOfType(combat_.HeroInfo, 2);
    if (ids.empty()) ids.assign(rules::kPartnerHeroIds.begin(), rules::kPartnerHeroIds.end());
    return ids;
}

std::vector<std::string> DesignTables::leaderSkills(int64_t heroId) const {
    std::vector<std::string> keys;
    auto first = keyNumber(heroSkill(heroId));
    if (first && !combat_.SkillInfo.empty()) {
        // Looks at four consecutive numbers starting with the attack skill's own: if that is 20,
        // rows 20 to 23. Gaps and rows above level 1 are passed over, so fewer than four keys may
        // come back.
        for (int64_t n = *first; n < *first + 4; ++n) {
            const SkillInfoRow* r = combat_.SkillInfo.find(n);
            if (r && r->LEVEL == 1) keys.push_back(rowKey(n));
        }
    }
    if (keys.empty()) {
        // Without a usable row the keys are the hero's attack skill and two made from its id: hero
        // 3 gets the numbers 31 and 32.
        keys.push_back(heroSkill(heroId));
        for (int64_t i = 1; i <= 2; ++i) keys.push_back(rowKey(heroId * 10 + i));
    }
    return keys;
}

int64_t DesignTables::heroPrice(int64_t heroId) const {
    if (const HeroInfoRow* r = combat_.HeroInfo.find(heroId)) return r->GLOD;
    return 5000;
}

int64_t DesignTables::heroClass(int64_t heroId) const {
    if (const HeroInfoRow* r = combat_.HeroInfo.find(heroId))
        if (r->OCCUPATION_TYPE >= 1 && r->OCCUPATION_TYPE <= 3) return r->OCCUPATION_TYPE;
    // Ids cycle through the three classes: heroes 1, 2 and 3 give 1, 2 and 3, and hero 4 gives 1
    // again. A row whose occupation lies outside 1 to 3 also ends up here.
    return (heroId - 1) % 3 + 1;
}

std::string DesignTables::heroSkill(int64_t heroId) const {
    if (const HeroInfoRow* r = combat_.HeroInfo.find(heroId))
        if (!r->SKILL_ATK.empty()) return r->SKILL_ATK;
    // Reached for a missing row and for a row with an empty SKILL_ATK, so callers such as
    // leaderSkills get a key either way.
    return rowKey(heroId);
}

std::vector<std::string> DesignTables::heroTalents(int64_t heroId) const {
    std::vector<std::string> keys;
    if (const HeroInfoRow* r = combat_.HeroInfo.find(heroId)) {
        for (const auto& k : r->TALENT_IDS)
            if (k != NO_ROW) keys.push_back(k);
        // A row that names only NO_ROW talents does not return here; it gets the numbered keys
        // below, as a missing row does. For hero 2 those are 21, 22 and 23.
        if (!keys.empty()) return keys;
    }
    for (int64_t i = 1; i <= 3; ++i) keys.push_back(rowKey(heroId * 10 + i));
    return keys;
}

std::string DesignTables::nextSkillKey(const std::string& key, int64_t level) const {
    // The cap comes before the table lookup, so a NEXT_ID on a row cannot lead past level 5.
    if (level >= 5) return {};
    if (const SkillInfoRow* r = combat_.SkillInfo.find(key)) return r->NEXT_ID == NO_ROW ? std::string() : r->NEXT_ID;
    // "ID_n" is level 1; "ID_n01" to "ID_n04" are levels 2 to 5.
    if (level <= 1) return key + "01";
    // Keeps the subtraction below from wrapping round on a key too short to hold a two-digit
    // suffix.
    if (key.size() < 2) return {};
    // The current level is also the next key's suffix, because suffixes start at level 2: "ID_501"
    // at level 2 loses "01" and becomes "ID_502", which is level 3.
    return key.substr(0, key.size() - 2) + "0" + std::to_string(level);
}

std::string DesignTables::nextTalentKey(const std::string& key) const {
    if (const TalentInfoRow* r = combat_.TalentInfo.find(key))
        return r->NEXT_ID == NO_ROW || r->LEVEL >= lineup::kTalentTopLevel ? std::string() : r->NEXT_ID;
    // With no row for the key, talentLevel reads the level from the digits alone.
    int64_t level = talentLevel(key);
    if (level >= lineup::kTalentTopLevel) return {};
    if (level == 1) return key + "001";
    // A level above 1 means the number is at least 1000, so there are three digits to cut.
    // "ID_7001" is level 2 and becomes "ID_7002".
    return key.substr(0, key.size() - 3) + "00" + std::to_string(level);
}

int64_t DesignTables::talentLevel(const std::string& key) const {
    if (const TalentInfoRow* r = combat_.TalentInfo.find(key)) return r->LEVEL;
    // "ID_n001" to "ID_n009" are levels 2 to 10 of talent n; talent numbers stay below 1000.
    auto n = keyNumber(key);
    // A key that yields no number counts as level 1, like a plain talent number.
    if (!n || *n < 1000) return 1;
    return *n % 1000 + 1;
}

int64_t DesignTables::skillRowLevel(const std::string& key) const {
    const SkillInfoRow* r = combat_.SkillInfo.find(key);
    return r ? r->LEVEL : 0;
}

int64_t DesignTables::skillUnlockLevel(const std::string& key) const {
    const SkillInfoRow* r = combat_.SkillInfo.find(key);
    return r ? r->UNLOCK_LEVEL : 0;
}

int64_t DesignTables::talentUnlockLevel(const std::string& key) const {
    const TalentInfoRow* r = combat_.TalentInfo.find(key);
    return r ? r->UNLOCK_LV : 0;
}

int64_t DesignTables::gemLevel(int64_t gemId) const {
    if (const GemInfoRow* r = combat_.GemInfo.find(gemId)) return r->LEVEL;
    // Three kinds of fifteen ids each: 15 is level 15 of the first kind and 16 is level 1 of the
    // second. Ids outside 1 to 45 give 0, which gemStep reads as no gem.
    return gemId >= 1 && gemId <= 45 ? (gemId - 1) % 15 + 1 : 0;
}

int64_t DesignTables::gemStep(int64_t gemId, int64_t step) const {
    int64_t target = gemId + step;
    if (!combat_.GemInfo.empty()) {
        const GemInfoRow* from = combat_.GemInfo.find(gemId);
        const GemInfoRow* to = combat_.GemInfo.find(target);
        // Neighbouring ids may belong to different kinds, so the target must share the type and
        // differ by exactly the step in level.
        if (!from || !to || to->TYPE != from->TYPE || to->LEVEL != from->LEVEL + step) return 0;
        return target;
    }
    int64_t level = gemLevel(gemId) + step;
    // The level bound stops a step from crossing into the next kind: gem 15 plus 1 would be level
    // 16, so the result is 0, not gem 16. Checking the starting gem too keeps id 0 from stepping
    // up to gem 1.
    return gemLevel(gemId) && level >= 1 && level <= 15 ? target : 0;
}

int64_t DesignTables::equipSlot(int64_t equipId) const {
    if (const EquipInfoRow* r = combat_.EquipInfo.find(equipId))
        if (r->TYPE >= 1 && r->TYPE <= 6) return r->TYPE;
    // Ids run through the six slots in turn, so 6 is slot 6 and 7 is slot 1 again.
    return (equipId - 1) % 6 + 1;
}

int64_t DesignTables::equipClass(int64_t equipId) const {
    if (const EquipInfoRow* r = combat_.EquipInfo.find(equipId)) return r->O_TYPE;
    return 4;
}

std::vector<int64_t> DesignTables::startingPieces(int64_t leaderHeroId) const {
    const std::vector<int64_t> fallback{1, 2, 3};
    if (combat_.EquipInfo.empty()) return fallback;
    const int64_t own = heroClass(leaderHeroId);
    // Class 3 wraps round to class 1.
    const int64_t next = own % 3 + 1;
    // The entries are walked in key order, not id order: keep the lowest id.
    auto first = [&](int64_t slot, int64_t rowClass) {
        int64_t best = 0;
        for (const auto& [key, row] : combat_.EquipInfo.entries())
            if (row.TYPE == slot && row.O_TYPE == rowClass && (best == 0 || row.ID < best)) best = row.ID;
        return best;
    };
    std::vector<int64_t> pieces{first(1, own), first(2, own), first(1, next)};
    // One missing piece replaces the whole set with the fallback, so the result has three pieces
    // in either case.
    for (int64_t id : pieces)
        if (id == 0) return fallback;
    return pieces;
}

int64_t DesignTables::equipColor(int64_t equipId) const {
    if (const EquipInfoRow* r = combat_.EquipInfo.find(equipId)) return r->COLOR;
    // Each colour spans six consecutive ids, one per slot: 1 to 6 are colour 1, 25 to 30 colour 5,
    // and 31 starts again at 1.
    return (equipId - 1) / 6 % 5 + 1;
}

bool DesignTables::smeltingGives(int64_t equipId) const {
    // The sign test is needed because id 0 would otherwise compute to colour 1 and pass.
    if (combat_.EquipInfo.empty()) return equipId > 0 && equipColor(equipId) < kOrange;
    const EquipInfoRow* r = combat_.EquipInfo.find(equipId);
    return r && r->DROP == 1;
}

int64_t DesignTables::equipStar(int64_t equipId) const {
    const EquipInfoRow* r = combat_.EquipInfo.find(equipId);
    return r ? r->STAR : 0;
}

int64_t DesignTables::equipId(const std::string& key) const {
    const EquipInfoRow* r = key == NO_ROW ? nullptr : combat_.EquipInfo.find(key);
    return r ? r->ID : 0;
}

int64_t DesignTables::propId(const std::string& key) const {
    const PropInfoRow* r = key == NO_ROW ? nullptr : combat_.PropInfo.find(key);
    return r ? r->ID : 0;
}

std::optional<DesignTables::SignInReward> DesignTables::signInReward(int64_t day) const {
    SignInReward reward;
    if (signIn_.empty()) {
        if (day < 1 || day > rules::kSignInDays) return std::nullopt;
        reward.gold = rules::signInGold(day);
        reward.diamonds = rules::signInDiamonds(day);
        return reward;
    }
    // Only the days the calendar shows count, as the popup counts them up from day 1.
    if (day < 1 || day > signInDays()) return std::nullopt;
    const SignInInfoRow* r = signIn_.find(day);
    // The first filled column wins in the order gold, diamonds, prop, so a row pays one kind of
    // reward even if several are set.
    if (r->GOLD) reward.gold = *r->GOLD;
    else if (r->DIAMOND) reward.diamonds = *r->DIAMOND;
    else if (r->PROP && r->NUM) {
        reward.propId = propId(*r->PROP);
        reward.count = *r->NUM;
        // A prop day that cannot be paid returns nothing, so the caller does not take it for an
        // empty reward.
        if (reward.propId == 0 || reward.count <= 0) return std::nullopt;
    }
    return reward;
}

int64_t DesignTables::signInDays() const {
    return signIn_.empty() ? rules::kSignInDays : int64_t(signIn_.countUp().size());
}

std::vector<const ShopInfoRow*> DesignTables::shopGoods(int64_t shopType, int64_t level) const {
    return combat_.ShopInfo.scan([&](const ShopInfoRow& r) {
        if (r.TYPE != shopType || level < r.LEVEL_MIN || level > r.LEVEL_MAX) return false;
        // Shop 2 takes its goods from ITEM_ID; the other shop types use EQUIP_ID.
        return shopType == 2 ? propId(r.ITEM_ID) > 0 : equipId(r.EQUIP_ID) > 0;
    });
}

std::map<std::string, UnionStock> DesignTables::unionStock() const {
    std::map<std::string, UnionStock> stock;
    for (const auto& e : combat_.UnionStoreInfo) {
        std::string item;
        if (e.row.sellsProp()) {
            // Only the first prop key is considered, whereas an equipment pool is searched until a
            // key has a row.
            if (!e.row.ITEM_ID.empty() && propId(e.row.ITEM_ID.front()) > 0) item = e.row.ITEM_ID.front();
        } else {
            for (const auto& k : e.row.EPUIQ_ID)
                if (equipId(k) > 0) {
                    item = k;
                    break;
                }
        }
        // An entry with nothing to sell is left out of the stock altogether, so its key is absent
        // from the map.
        if (item.empty()) continue;
        stock[e.key] = UnionStock{item, e.row.NUMBER};
    }
    return stock;
}

}  // namespace herogrid::server
