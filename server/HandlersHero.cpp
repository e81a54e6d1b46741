// Heroes: recruiting, the formation, withdrawal, training, skills, talents and what each
// hero wears.

#include "arenaprotocol.h"
#include "rules/Campaign.h"
#include "rules/Tasks.h"
#include "server/DesignTables.h"
#include "server/Handlers.h"
#include "server/Rules.h"

namespace herogrid::server {
namespace {

constexpr int64_t kMaxOnGrid = 5;
constexpr int64_t kMaxPlace = 100000;

bool gridSlot(int64_t place) { return place >= 1 && place <= 9; }

int64_t onGrid(const Player& p) {
    int64_t n = 1;  // the leader
    for (const auto& h : p.heroes) n += gridSlot(h.id) ? 1 : 0;
    return n;
}

int64_t freeReserveId(const Player& p) {
    int64_t id = rules::kFirstReserveId;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& h : p.heroes) taken |= h.id == id;
        if (!taken) return id;
    }
    return id;
}

void recruit(Context& c) {
    auto heroId = c.intArg(0, 1, kMaxPlace);
    HeroRecord* hero = heroId ? c.player.heroByHeroId(*heroId) : nullptr;
    // A refusal is the lone false of a reply without a status, never an id the client
    // would have to guess about.
    if (!hero || hero->id != 0 || !c.pay(kGold, c.design().heroPrice(*heroId))) return c.refuse();
    int64_t place = freeReserveId(c.player);
    hero->id = place;
    c.changed();
    c.reply({Value(place)});
}

// Moves the heroes of two places as the formation editor does: whoever stands on the
// first goes to the second and the other way round. The leader never leaves the grid,
// a reserve partner comes onto an empty cell only while fewer than five stand there.
void changeFormation(Context& c) {
    auto from = c.intArg(0, 1, kMaxPlace);
    auto to = c.intArg(1, 1, kMaxPlace);
    if (!from || !to || *from == *to) return;
    bool fromGrid = gridSlot(*from), toGrid = gridSlot(*to);
    if (!fromGrid && !toGrid) return;
    if ((!fromGrid && *from <= 100) || (!toGrid && *to <= 100)) return;
    PlayerRecord& r = c.player.record;
    int64_t leader = r.mPos;
    HeroRecord* a = c.player.heroByPlace(*from);
    HeroRecord* b = c.player.heroByPlace(*to);
    bool leaderA = leader == *from, leaderB = leader == *to;
    if (!a && !leaderA && !b && !leaderB) return;
    if ((leaderA && !toGrid) || (leaderB && !fromGrid)) return;
    // A reserve partner onto an empty grid cell adds one to the grid.
    bool fills = (!fromGrid && toGrid && !b && !leaderB) || (!toGrid && fromGrid && !a && !leaderA);
    if (fills && onGrid(c.player) >= kMaxOnGrid) return;
    // Reserve places only exist while a partner holds them.
    if ((!fromGrid && !a) || (!toGrid && !b)) return;
    if (leaderA) r.mPos = *to;
    else if (leaderB) r.mPos = *from;
    if (a) a->id = *to;
    if (b) b->id = *from;
    c.changed();
}

void withdraw(Context& c) {
    auto slot = c.intArg(0, 1, 9);
    HeroRecord* hero = slot ? c.player.heroByPlace(*slot) : nullptr;
    if (!hero) return c.refuse();
    int64_t place = freeReserveId(c.player);
    hero->id = place;
    c.changed();
    c.reply({Value(place)});
}

void train(Context& c) {
    auto potion = c.intArg(0, 1, 3);
    auto place = c.intArg(1, 1, kMaxPlace);
    HeroRecord* hero = place ? c.player.heroByPlace(*place) : nullptr;
    int64_t level = hero ? hero->Level : 0;
    if (!potion || !hero || level >= c.player.level() || level >= campaign::kMaxLevel) return c.refuse();
    // The client lowers its potion count itself on the reply.
    if (!c.takeItems(2, *potion, 1, false)) return c.refuse();
    c.gainHeroExp(*hero, rules::kExpPotionAmounts[size_t(*potion - 1)]);
    c.reply({Value(*place), Value(hero->Exp), Value(hero->Level)});
}

int64_t skillLevel(int64_t exp) {
    int64_t level = 1;
    for (size_t i = 1; i < rules::kSkillLevelExp.size(); ++i)
        if (exp >= rules::kSkillLevelExp[i]) level = int64_t(i + 1);
    return level;
}

// The client names the leader by 1, wherever it stands, and a partner by its position
// id, so a partner on slot 1 is named 1 too. The key settles it: 1 with one of the
// leader's skills is the leader, 1 with the skill of the partner on slot 1 is that
// partner (leader and partner skills are different rows). A record: [key, experience(,
// equipped)].
constexpr int64_t kLeaderReference = 1;

void skillUp(Context& c) {
    auto who = c.intArg(0, 1, kMaxPlace);
    auto key = c.textArg(1);
    auto potion = c.intArg(2, tasks::kSkillPotion, tasks::kSkillPotion);
    if (!who || !key || !potion) return c.refuse();
    SkillRecord* skill = nullptr;
    bool leader = false;
    if (*who == kLeaderReference) {
        for (auto& s : c.player.skills)
            if (s.key == *key) skill = &s, leader = true;
    }
    if (!skill) {
        if (HeroRecord* hero = c.player.heroByPlace(*who))
            if (hero->skills.key == *key) skill = &hero->skills;
    }
    if (!skill) return c.refuse();
    // A leader skill is locked below its unlock level; partners' skills never are.
    if (leader && c.player.level() < c.design().skillUnlockLevel(*key)) return c.refuse();
    int64_t exp = skill->exp;
    int64_t rowLevel = c.design().skillRowLevel(*key);
    int64_t level = rowLevel > 0 ? rowLevel : skillLevel(exp);
    if (level >= 5 || c.design().nextSkillKey(*key, level).empty()) return c.refuse();
    if (!c.canPay(kGold, rules::kSkillGoldPerPotion) || c.player.countOf(2, tasks::kSkillPotion) < 1)
        return c.refuse();
    c.pay(kGold, rules::kSkillGoldPerPotion);
    c.takeItems(2, tasks::kSkillPotion, 1, false);  // the client lowers its count itself
    exp += rules::kSkillPotionExp;
    std::string newKey = *key;
    bool levelled = false;
    // A level is reached with the experience the next level names.
    for (int64_t l = level; l < 5 && exp >= rules::kSkillLevelExp[size_t(l)]; ++l) {
        std::string next = c.design().nextSkillKey(newKey, l);
        if (next.empty()) break;
        newKey = next;
        levelled = true;
    }
    skill->key = newKey;
    skill->exp = exp;
    c.changed();
    c.reply({Value(*key), Value(levelled), Value(exp), Value(newKey)});
}

// Equips the leader skill at a place of the list; a locked skill stays unequipped and
// nothing changes.
void equipSkill(Context& c) {
    auto position = c.intArg(0, 1, int64_t(c.player.skills.size()));
    if (!position) return;
    const SkillRecord& chosen = c.player.skills[size_t(*position - 1)];
    if (c.player.level() < c.design().skillUnlockLevel(chosen.key)) return;
    int64_t i = 0;
    for (auto& s : c.player.skills) {
        s.equipped = ++i == *position;
        records::carry(s, &SkillRecord::equipped);
    }
    c.changed();
}

void talentUp(Context& c) {
    auto place = c.intArg(0, 1, kMaxPlace);
    auto key = c.textArg(1);
    auto rune = c.intArg(2, rules::kRuneStrength, rules::kRuneIntelligence);
    Value no = Value(key ? *key : std::string());
    if (!place || !key || !rune) return c.reply({no, Value(false), no});
    std::vector<TalentRecord>* list = nullptr;
    int64_t heroId = 0, level = 0;
    if (*place == c.player.record.mPos) {
        list = &c.player.talents;
        heroId = c.player.leaderHero();
        level = c.player.level();
    } else if (HeroRecord* hero = c.player.heroByPlace(*place)) {
        list = &hero->talent;
        heroId = hero->heroid;
        level = hero->Level;
    }
    TalentRecord* talent = nullptr;
    if (list)
        for (auto& t : *list)
            if (t.key == *key) talent = &t;
    int64_t talentLevel = c.design().talentLevel(*key);
    std::string next = c.design().nextTalentKey(*key);
    // Checked in full before the stones are taken: the talent is the hero's, unlocked at
    // the hero's level, below the top, paid in the runes of the hero's class.
    if (!talent || level < 1 || level < c.design().talentUnlockLevel(*key) ||
        *rune != rules::kRuneStrength + c.design().heroClass(heroId) - 1 || next.empty() ||
        c.player.countOf(2, *rune) < talentLevel || !c.takeItems(2, *rune, talentLevel, false))
        return c.reply({no, Value(false), no});
    talent->key = next;
    c.changed();
    c.reply({no, Value(true), Value(next)});
}

// Puts an equipment piece on a hero (hero id) or takes it off (0). The client has already
// changed its own mirror; the server follows when the move is sound.
void changeItemPos(Context& c) {
    auto key = c.intArg(0, 1, INT32_MAX);
    auto wearer = c.intArg(1, 0, kMaxPlace);
    ItemRecord* item = key ? c.player.item(*key) : nullptr;
    if (!item || !wearer || item->mType != 1) return;
    if (*wearer != 0) {
        bool owned = *wearer == c.player.leaderHero();
        if (HeroRecord* hero = c.player.heroByHeroId(*wearer)) owned |= hero->id != 0;
        int64_t cls = c.design().equipClass(item->mItemID);
        if (!owned || (cls != 4 && cls != c.design().heroClass(*wearer))) return;
        // One piece per slot: whatever the hero wore there goes back to the bag.
        int64_t slot = c.design().equipSlot(item->mItemID);
        for (auto& [k, other] : c.player.bag)
            if (&other != item && other.mType == 1 && other.mID == *wearer && c.design().equipSlot(other.mItemID) == slot)
                other.mID = 0;
    }
    item->mID = *wearer;
    records::carry(*item, &ItemRecord::mID);
    c.changed();
}

}  // namespace

void addHeroHandlers(HandlerTable& t) {
    t.add(MSG_ID::protoAddGeneral, recruit);
    t.add(MSG_ID::protoChangeGeneral, changeFormation);
    t.add(MSG_ID::protoGeneralDown, withdraw);
    t.add(MSG_ID::protoGeneralTrain, train);
    t.add(MSG_ID::protoSkillLevelUp, skillUp);
    t.add(MSG_ID::protoChangeSkillState, equipSkill);
    t.add(MSG_ID::protoTalentLevelUp, talentUp);
    t.add(MSG_ID::protoChangeItemPos, changeItemPos);
}

}  // namespace herogrid::server
