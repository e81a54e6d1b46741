// The campaign (stage wins, sweeps, star chests) and the special challenge climb.

#include "arenaprotocol.h"
#include "rules/Campaign.h"
#include "rules/Tasks.h"
#include "server/DesignTables.h"
#include "server/Handlers.h"
#include "server/Rewards.h"
#include "server/Rules.h"
#include "server/SocialDocs.h"

namespace herogrid::server {
namespace {

using campaign::kChapters;
using campaign::kStagesPerChapter;

CampaignProgress& campaign(Player& p) { return p.record.mMapData; }

// Stage s of chapter c is open up to the current chapter's highest open stage.
bool stageOpen(Player& p, int64_t chapter, int64_t stage) {
    const CampaignProgress& m = campaign(p);
    int64_t current = m.bigMapId;
    if (chapter < current) return true;
    return chapter == current && stage <= m.smallMapId;
}

// Experience for the fielded partners, with the pushes the client expects; adds each of
// them to `upgrade`, 0 levels when it gained none, so the victory panel shows every hero
// who fought under its level-up heading.
void rewardPartners(Context& c, int64_t exp, std::vector<HeroLevelUp>& upgrade) {
    Value pairs = Value(Value::List{});
    for (auto& hero : c.player.heroes) {
        int64_t place = hero.id;
        if (place < 1 || place > 9) continue;
        int64_t gained = c.gainHeroExp(hero, exp);
        pairs.push(Value(Value::List{Value(place), Value(hero.Exp)}));
        if (gained) c.push(MSG_ID::protoGeneralLevelUp, {Value(place), Value(hero.Level)});
        upgrade.push_back({.heroId = hero.heroid, .levels = gained});
    }
    if (pairs.size()) c.push(MSG_ID::protoGeneralExp, {std::move(pairs)});
}

// The gold and experience of a won battle (or of each of a sweep's), paid with their
// pushes; the level-ups, the leader's first.
std::vector<HeroLevelUp> payBattle(Context& c, int64_t gold, int64_t exp) {
    c.gain(kGold, gold);
    std::vector<HeroLevelUp> upgrade;
    upgrade.push_back({.heroId = c.player.leaderHero(), .levels = c.gainLeaderExp(exp)});
    rewardPartners(c, exp, upgrade);
    return upgrade;
}

Value battleRewards(Context& c, int64_t gold, int64_t exp) {
    std::vector<HeroLevelUp> upgrade = payBattle(c, gold, exp);
    Value reward;
    at(reward, "gold") = gold;
    at(reward, "exp") = exp;
    Value ups = Value(Value::List{});
    for (const HeroLevelUp& up : upgrade) ups.push(levelUpDocument(up));
    at(reward, "upgrade") = std::move(ups);
    return reward;
}

void combatFinish(Context& c) {
    auto index = c.intArg(0, 1, kChapters * kStagesPerChapter);
    auto chapter = c.intArg(1, 1, kChapters);
    auto stage = c.intArg(2, 1, kStagesPerChapter);
    auto stars = c.intArg(3, 1, 3);
    if (!index || !chapter || !stage || !stars || *index != (*chapter - 1) * kStagesPerChapter + *stage) return c.refuse();
    CampaignProgress& m = campaign(c.player);
    auto figures = stageFigures(c.design(), *index);
    if (!figures || !stageOpen(c.player, *chapter, *stage) || m.timesAt(*chapter, *stage) <= 0) return c.refuse();

    // The same bookkeeping the client does with the reply.
    m.times[*chapter][*stage] = m.timesAt(*chapter, *stage) - 1;
    // A stage without stars has never been won: this win is its first clear.
    int64_t best = m.starAt(*chapter, *stage);
    bool firstClear = best <= 0;
    if (*stars > best) m.star[*chapter][*stage] = *stars;
    int64_t current = m.bigMapId, open = m.smallMapId;
    if (*stage == kStagesPerChapter && *chapter == current) {
        if (current + 1 > kChapters) {
            m.bigMapId = kChapters;
            m.smallMapId = kStagesPerChapter;
        } else {
            m.bigMapId = current + 1;
            m.smallMapId = 1;
        }
    } else if (*chapter == current && *stage == open) {
        m.smallMapId = open + 1;
    }

    Value reward = battleRewards(c, figures->gold, figures->exp);
    // Only the first clear drops the stage's piece; later wins pay money and experience.
    int64_t drop = firstClear ? figures->firstDrop : 0;
    if (drop) c.giveItem(1, drop);
    at(reward, "equip") = drop;
    c.countDaily(rules::DailyAction::Stage);
    c.completeTask(100);
    c.changed();
    c.reply({std::move(reward)});
}

void sweep(Context& c) {
    auto index = c.intArg(0, 1, kChapters * kStagesPerChapter);
    auto chapter = c.intArg(1, 1, kChapters);
    auto stage = c.intArg(2, 1, kStagesPerChapter);
    if (!index || !chapter || !stage || *index != (*chapter - 1) * kStagesPerChapter + *stage) return c.refuse();
    PlayerRecord& r = c.player.record;
    int64_t made = r.mSaoDang;
    int64_t price = campaign::sweepPrice(made);
    if (campaign(c.player).starAt(*chapter, *stage) <= 0 || made >= r.mMaxSaoDang ||
        !c.canPay(kDiamond, price))
        return c.refuse();
    // The stage row pays the sweep as it pays a won battle, for every battle of it.
    auto figures = stageFigures(c.design(), *index);
    if (!figures) return c.refuse();
    c.pay(kDiamond, price);
    r.mSaoDang = made + 1;
    int64_t battles = campaign::kSweepBattles;
    IdleResult result;
    result.gold = figures->gold * battles;
    result.exp = figures->exp * battles;
    result.upgrade = payBattle(c, result.gold, result.exp);
    result.time = "0";
    result.win = battles;
    if (figures->firstDrop) {
        c.giveItem(1, figures->firstDrop);
        result.equip.push_back(figures->firstDrop);
    }
    c.countDaily(rules::DailyAction::Sweep);
    c.changed();
    c.reply({Value(made + 1)});
    c.push(MSG_ID::protoSaoDangResult, {Value(*chapter), Value(*stage), idleResultDocument(result)});
}

void openStarChest(Context& c) {
    auto chapter = c.intArg(0, 1, kChapters);
    auto chest = c.intArg(1, 1, 3);
    if (!chapter || !chest) return c.reply({Value(0)});
    CampaignProgress& m = campaign(c.player);
    int64_t total = 0;
    for (int64_t s = 1; s <= kStagesPerChapter; ++s) total += m.starAt(*chapter, s);
    if (m.boxAt(*chapter, *chest) || total < campaign::kStarsPerChest * *chest) return c.reply({Value(0)});
    m.box[*chapter][*chest] = true;
    c.gain(kDiamond, rules::kStarChestDiamonds * *chest);
    c.giveItem(2, tasks::kSkillPotion, *chest);
    c.changed();
    c.reply({Value(1)});
}

// The climb's three figures in reply order.
std::vector<Value> climb(const Player& p) {
    return {Value(p.record.mCurMaxTiaoZhanID), Value(p.record.mCurTiaoZhanID), Value(p.record.mTiaoZhan)};
}

// Pays a level's figures; the panel reads the goods as [unused, prop id, count] triples.
Value challengeReward(Context& c, const ChallengeFigures& figures) {
    Value reward = battleRewards(c, figures.gold, figures.exp);
    c.gain(kDiamond, figures.diamonds);
    Value goods = Value(Value::List{});
    for (const auto& [prop, count] : figures.goods) {
        c.giveItem(2, prop, count);
        goods.push(Value(Value::List{Value(0), Value(prop), Value(count)}));
    }
    at(reward, "equip") = std::move(goods);
    return reward;
}

void challengeWon(Context& c) {
    auto level = c.intArg(0, 1, campaign::kChallengeLevels);
    PlayerRecord& r = c.player.record;
    if (!level || *level != r.mCurTiaoZhanID) return c.refuse();
    auto figures = challengeFigures(c.design(), *level);
    if (!figures) return c.refuse();
    Value reward = challengeReward(c, *figures);
    r.mCurTiaoZhanID = *level + 1;
    r.mCurMaxTiaoZhanID = std::max(r.mCurMaxTiaoZhanID, *level + 1);
    if (*level + 1 > 5) c.completeTask(101);
    c.changed();
    auto values = climb(c.player);
    values.push_back(std::move(reward));
    c.reply(std::move(values));
}

void challengeReset(Context& c) {
    PlayerRecord& r = c.player.record;
    if (r.mCurTiaoZhanID <= 1 || r.mTiaoZhan <= 0) return c.refuse();
    r.mCurTiaoZhanID = 1;
    --r.mTiaoZhan;
    c.countDaily(rules::DailyAction::ChallengeReset);
    c.changed();
    c.reply(climb(c.player));
}

void challengeSweep(Context& c) {
    PlayerRecord& r = c.player.record;
    int64_t current = r.mCurTiaoZhanID, best = r.mCurMaxTiaoZhanID;
    if (best <= 1 || current >= best) return c.refuse();
    for (int64_t level = current; level < best && level <= campaign::kChallengeLevels; ++level)
        if (auto figures = challengeFigures(c.design(), level)) challengeReward(c, *figures);
    r.mCurTiaoZhanID = best;
    c.changed();
    c.reply(climb(c.player));
}

}  // namespace

void addCampaignHandlers(HandlerTable& t) {
    t.add(MSG_ID::protoCombatFinish, combatFinish);
    t.add(MSG_ID::protoSaoDang, sweep);
    t.add(MSG_ID::protoOpenBox, openStarChest);
    t.add(MSG_ID::protoTiaoZhan, challengeWon);
    t.add(MSG_ID::protoTiaoZhanReset, challengeReset);
    t.add(MSG_ID::protoTiaoZhanSaoDang, challengeSweep);
}

}  // namespace herogrid::server
