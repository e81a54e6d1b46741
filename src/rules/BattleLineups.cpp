/*
 * Builds what a battle starts from: the units of both sides on a grid of slots 1 to 9, and the
 * name and backdrop of the map. The combat type in the settings picks the source, which is the
 * player mirror, the guild team, the arena opponent's record, a design row or the guide's own
 * table. Units without a design row for their hero are left out of the line-ups built here, while
 * a guide line-up is handed over as it stands. The last functions answer questions about worn
 * equipment, arena awards and talents from the game's globals.
 */
#include "rules/BattleLineups.h"

#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"

namespace lineup {

BattleSources BattleSources::game() { return {gameData, COMBAT_DATA, COMBAT_INFO}; }

namespace {

constexpr const char* kArenaBackdrop = "ID_50201";

bool validSlot(int64_t slot) { return slot >= 1 && slot <= 9; }

// A level from the server below 1 would derive attributes below the hero's base values.
int64_t checkedLevel(int64_t lv) { return lv < 1 ? 1 : lv; }

bool heroExists(const CombatInfo& tables, int64_t heroId, const char* where) {
    if (tables.HeroInfo.find(heroId)) return true;
    // The first argument joins the place and the hero id, so the same hero missing in two places
    // is reported for each of them.
    engine::logOnce(std::string("battle-hero-") + where + std::to_string(heroId),
                    std::string("battle: ") + where + ": hero " + std::to_string(heroId) +
                        " has no design row; left out of the line-up");
    return false;
}

// Puts a server-sent entry on its slot unless the slot is outside the grid or already
// taken: a record that names one cell twice cannot field both units.
void placeChecked(const CombatInfo& tables, Lineup& lineup, int64_t slot, LineupRecord record, const char* where) {
    // This test comes before the casts to int below, so a huge slot from the server cannot wrap
    // round into a valid cell.
    if (!validSlot(slot)) {
        engine::log("battle: ", where, ": slot ", slot, " is outside the grid; entry left out");
        return;
    }
    if (lineup.count(int(slot))) {
        engine::log("battle: ", where, ": slot ", slot, " named twice; later entry left out");
        return;
    }
    // An entry refused here leaves its cell free, so a later entry naming the same slot can still
    // take it.
    if (!heroExists(tables, record.heroId, where)) return;
    lineup[int(slot)] = std::move(record);
}

// Gives one skill at most. An empty first text gives none, even when later entries are filled.
std::vector<std::string> firstSkill(const std::vector<std::string>& skills) {
    if (skills.empty() || skills.front().empty()) return {};
    return {skills.front()};
}

// The enemies of a design line-up, all at the battle row's level.
Lineup designEnemies(const CombatInfo& tables, const std::string& arrayKey, int64_t level) {
    Lineup lineup;
    const BattleArrayInfoRow* row = tables.BattleArrayInfo.find(arrayKey);
    if (!row) {
        engine::logOnce("battle-array-" + arrayKey, "battle: enemy line-up " + arrayKey + " has no design row");
        return lineup;
    }
    for (int slot = 1; slot <= 9; ++slot) {
        const std::string& key = row->enemy(slot);
        // The row marks a cell without an enemy this way, so it is passed over without a log line,
        // unlike a key that has no hero row.
        if (key == NO_ROW) continue;
        const HeroInfoRow* hero = tables.HeroInfo.find(key);
        if (!hero) {
            engine::logOnce("battle-array-hero-" + key, "battle: enemy " + key + " has no hero row; cell left empty");
            continue;
        }
        LineupRecord record;
        record.heroId = hero->ID;
        record.attri.lv = level;
        lineup[slot] = std::move(record);
    }
    return lineup;
}

}  // namespace

namespace {

// Keeps the order of the list and leaves out talents without a design row. The bound is included:
// a talent with UNLOCK_LV 10 is open at level 10 and closed at 9.
std::vector<std::string> unlockedIn(const CombatInfo& tables, const std::vector<TalentRecord>& list, int64_t level) {
    std::vector<std::string> keys;
    for (const TalentRecord& t : list) {
        const TalentInfoRow* row = tables.TalentInfo.find(t.key);
        if (row && row->UNLOCK_LV <= level) keys.push_back(t.key);
    }
    return keys;
}

}  // namespace

// Reads the game's own design tables; the line-up builders call `unlockedIn` with the tables of
// their sources instead.
std::vector<std::string> unlockedTalents(const std::vector<TalentRecord>& list, int64_t level) {
    return unlockedIn(COMBAT_INFO, list, level);
}

namespace {

// The leader's own record (equipped skills, unlocked talents); nothing without a player
// record or a design row for its hero.
std::optional<LineupRecord> leaderRecord(const BattleSources& from) {
    const GameData& data = from.data;
    if (!data.USER_MSG) return std::nullopt;
    const PlayerRecord& user = *data.USER_MSG;
    // The leader's hero id is the player's `mFraction`, which the guild team and the talent lookup
    // compare against too.
    if (!heroExists(from.tables, user.mFraction, "leader")) return std::nullopt;
    LineupRecord leader;
    leader.heroId = user.mFraction;
    leader.attri.lv = checkedLevel(user.mLevel);
    leader.attri.leader = true;
    std::vector<std::string> skills;
    for (const SkillRecord& s : data.USER_SKILL_MSG)
        if (s.equipped) skills.push_back(s.key);
    leader.attri.skills = std::move(skills);
    leader.attri.talent = unlockedIn(from.tables, data.USER_TALENT_MSG, user.mLevel);
    return leader;
}

}  // namespace

Lineup playerLineup(const BattleSources& from) {
    const GameData& data = from.data;
    Lineup lineup;
    if (!data.USER_MSG) return lineup;
    // A leader whose recorded position is off the grid is not fielded, and the partners still are.
    if (auto leader = leaderRecord(from); leader && validSlot(data.USER_MSG->mPos))
        lineup[int(data.USER_MSG->mPos)] = std::move(*leader);
    for (const auto& hero : data.HEROS_MSG) {
        // A partner's `id` is its place code, not its hero: 1 to 9 is a cell, and the codes above
        // 100 used for the reserve fail this test.
        if (!hero || !validSlot(hero->id)) continue;
        if (!heroExists(from.tables, hero->heroid, "partner")) continue;
        LineupRecord partner;
        partner.heroId = hero->heroid;
        partner.attri.lv = checkedLevel(hero->Level);
        // The wrapped key goes through the same rule as a server list, so a partner with an empty
        // skill key gets no skill.
        partner.attri.skills = firstSkill({hero->skills.key});
        partner.attri.talent = unlockedIn(from.tables, hero->talent, hero->Level);
        // A partner recorded on the leader's slot takes it: the leader was placed first.
        lineup[int(hero->id)] = std::move(partner);
    }
    return lineup;
}

// Guide battles and the guild dungeon have line-ups of their own; any other combat type fields the
// player's leader and partners. A guide battle without a table gives an empty line-up.
Lineup ourLineup(const GuideCombatTable* guide, const BattleSources& from) {
    const GameData& data = from.data;
    const CombatData& settings = from.settings;
    if (settings.combat_type == CombatType::GuideBattle) {
        return guide ? guide->OUR : Lineup{};
    }
    if (settings.combat_type != CombatType::UnionPve) return playerLineup(from);

    // The guild dungeon team: the leader on the slot of its own entry (slot 1 when the
    // team names it nowhere) and the guild members' mercenaries; the partners stay home.
    Lineup lineup;
    if (!data.USER_MSG) return lineup;
    const int64_t leaderHero = data.USER_MSG->mFraction;
    int leaderSlot = 1;
    for (int slot = 1; slot <= 9; ++slot) {
        // The lowest slot holding the leader's hero wins. With a mercenary on 3 and the leader's
        // hero on 5, the leader stands on 5.
        auto it = settings.union_heros_msg.find(slot);
        if (it != settings.union_heros_msg.end() && it->second.mHeroid == leaderHero) {
            leaderSlot = slot;
            break;
        }
    }
    // Skills, talents and level come from the player record; the team entry only decides the slot.
    if (auto leader = leaderRecord(from)) lineup[leaderSlot] = std::move(*leader);
    for (const auto& [slot, entry] : settings.union_heros_msg) {
        if (!validSlot(slot)) {
            engine::log("battle: guild team: slot ", slot, " is outside the grid; entry left out");
            continue;
        }
        // The leader is already placed. Without this skip his own entry would overwrite him as a
        // mercenary, with one skill and no unlocked talents.
        if (entry.mHeroid == leaderHero) continue;
        if (!heroExists(from.tables, entry.mHeroid, "guild team")) continue;
        LineupRecord mercenary;
        mercenary.heroId = entry.mHeroid;
        mercenary.attri.lv = checkedLevel(entry.mLevel);
        mercenary.attri.skills = firstSkill(entry.mSkills);
        // A mercenary's attributes come with the entry, as an arena opponent's do; the player's
        // own units get none set here.
        mercenary.attri.pro = entry.mAttribute;
        lineup[int(slot)] = std::move(mercenary);
    }
    return lineup;
}

// A design battle goes from the settings to its stage row, and from there to the enemy array and
// the one level shared by its units. A missing stage row leaves the switch and ends in the log
// line with an empty line-up. Arena and guide battles return directly, so an empty result from
// them is not logged here.
Lineup enemyLineup(const GuideCombatTable* guide, const BattleSources& from) {
    const CombatData& settings = from.settings;
    const CombatInfo& tables = from.tables;
    switch (settings.combat_type) {
    case CombatType::Pvp: return arenaEnemyLineup(from);
    case CombatType::GuideBattle: return guide ? guide->ENEMY : Lineup{};
    case CombatType::Pve: {
        std::string key = rowKey(stageIndex(int(settings.bMap_id), int(settings.map_id)));
        const MapInfoRow* row = tables.MapInfo.find(key);
        if (!row) break;
        return designEnemies(tables, row->ENEMY_ID, row->LEVEL);
    }
    case CombatType::SpecialPve: {
        const SpPveInfoRow* row = tables.SpPveInfo.find(settings.tiaozhan_id);
        if (!row) break;
        return designEnemies(tables, row->ENEMY_ID, row->LEVEL);
    }
    case CombatType::UnionPve: {
        const UnionPveInfoRow* row = tables.UnionPveInfo.find(settings.union_map_id);
        if (!row) break;
        return designEnemies(tables, row->ENEMY_ID, row->LEVEL);
    }
    default: break;
    }
    engine::log("battle: no enemy line-up for combat type ", settings.combat_type);
    return {};
}

Lineup arenaEnemyLineup(const BattleSources& from) {
    const CombatData& settings = from.settings;
    Lineup lineup;
    // Without an opponent record the line-up is empty.
    if (!settings.pvpMsg) return lineup;
    const ArenaFightRecord& record = *settings.pvpMsg;
    const ArenaFightRecord::Leader& l = record.mHeroData;
    LineupRecord leader;
    leader.heroId = l.mFraction;
    leader.attri.lv = checkedLevel(l.mLevel);
    // The opposing leader keeps the whole skill list, while each partner below is cut to its first
    // skill.
    leader.attri.skills = l.mSkill;
    leader.attri.pro = l.mAttribute;
    // The leader goes in first, so a partner naming his cell is left out. This is the reverse of
    // `playerLineup`, where the partner takes the cell.
    placeChecked(from.tables, lineup, l.mPos, std::move(leader), "arena opponent");
    for (const ArenaFightRecord::Partner& p : record.mGeneralData) {
        LineupRecord partner;
        partner.heroId = p.mHeroid;
        partner.attri.lv = checkedLevel(p.mLevel);
        partner.attri.skills = firstSkill(p.mSkills);
        partner.attri.pro = p.mAttribute;
        placeChecked(from.tables, lineup, p.mId, std::move(partner), "arena opponent");
    }
    return lineup;
}

// Follows the same choice of row as `enemyLineup`, so both must change together when a combat type
// is added. A missing row or guide table gives an empty result without a log line.
CombatMapInfo combatMapInfo(const GuideCombatTable* guide, const BattleSources& from) {
    const CombatData& settings = from.settings;
    const CombatInfo& tables = from.tables;
    switch (settings.combat_type) {
    case CombatType::Pve:
        if (const MapInfoRow* row =
                tables.MapInfo.find(stageIndex(int(settings.bMap_id), int(settings.map_id))))
            return {row->NAME, row->MAP_ID};
        break;
    case CombatType::SpecialPve:
        if (const SpPveInfoRow* row = tables.SpPveInfo.find(settings.tiaozhan_id))
            return {row->NAME, row->MAP_ID};
        break;
    // The arena has no map row: the opponent's name stands as the title, empty without a record,
    // and the backdrop is fixed.
    case CombatType::Pvp: return {settings.pvpMsg ? settings.pvpMsg->mHeroData.mName : std::string(), kArenaBackdrop};
    case CombatType::UnionPve:
        if (const UnionPveInfoRow* row = tables.UnionPveInfo.find(settings.union_map_id))
            return {row->NAME, row->MAP_ID};
        break;
    case CombatType::GuideBattle:
        if (guide) return {guide->NAME, guide->MAP_ID};
        break;
    default: break;
    }
    return {};
}

// Returns the keys of the worn pieces in `EQUIPS_MSG`, not their item ids, ordered by equipment
// type. A place with nothing worn stays 0.
std::array<int64_t, 6> equipByHero(int64_t heroId) {
    std::array<int64_t, 6> worn{};
    for (const auto& [key, item] : gameData.EQUIPS_MSG) {
        // Only items of `mType` 1 whose `mID` is this hero count as worn by it.
        if (!item || item->mType != 1 || item->mID != heroId) continue;
        const EquipInfoRow* row = COMBAT_INFO.EquipInfo.find(item->mItemID);
        if (!row || row->TYPE < 1 || row->TYPE > 6) continue;
        // Type 3 under key 57 gives worn[2] = 57. A second piece of the same type would replace
        // the first.
        worn[size_t(row->TYPE - 1)] = key;
    }
    return worn;
}

ArenaAward awardByRank(int64_t ownRank, std::optional<int64_t> opponentRank) {
    return COMBAT_INFO.PvpAwardInfo.awardByRank(ownRank, opponentRank);
}

std::optional<HeroTalents> talentsOf(int64_t heroId) {
    // The leader is matched before the partners, so a partner with the same hero id is not
    // reached. The list comes back unfiltered beside the level, the two arguments
    // `unlockedTalents` takes.
    if (gameData.USER_MSG && heroId == gameData.USER_MSG->mFraction)
        return HeroTalents{gameData.USER_TALENT_MSG, gameData.USER_MSG->mLevel};
    for (const auto& hero : gameData.HEROS_MSG)
        if (hero && hero->heroid == heroId) return HeroTalents{hero->talent, hero->Level};
    // Neither the leader nor an owned or listed partner has this hero id.
    return std::nullopt;
}

}  // namespace lineup
