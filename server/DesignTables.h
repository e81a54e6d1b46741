// The stand-in server's own copy of the client's typed design tables (the catalogue and
// the sign-in calendar), loaded once at start from res/data and never changed, with the
// few lookups the rules need (hero prices and classes, skill and talent level chains,
// equipment slots, sign-in rewards, the goods of the shops). The server keeps its own
// instance rather than the client's global one: tests run both in one process.
#pragma once

#include "commonData/combatInfo/CombatInfo.h"
#include "commonData/combatInfo/SignInInfo.h"
#include "commonData/Records.h"
#include "server/Doc.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace herogrid::server {

class DesignTables {
public:
    // Reads the catalogue and the sign-in calendar from `dataFolder`, all or nothing: on
    // the first fault (logged with file, row and column) the server keeps no table and
    // the rules fall back to their own figures, so a broken folder never half-applies.
    // The fault is also handed to `error` when one is given.
    bool load(const std::filesystem::path& dataFolder, std::string* error = nullptr);

    const CombatInfo& combat() const { return combat_; }
    const SignInInfo& signIn() const { return signIn_; }
    // Tests load single tables from a small fixture folder into these.
    CombatInfo& combat() { return combat_; }
    SignInInfo& signIn() { return signIn_; }

    // The heroes a new player may lead, and the partners a role can recruit, in id order
    // (HeroInfo HERO_TYPE 1 and 2; the rules' own lists without the table).
    std::vector<int64_t> leaderHeroes() const;
    std::vector<int64_t> partnerHeroes() const;
    // A leader's skills at level 1: its SKILL_ATK and the skills numbered after it.
    std::vector<std::string> leaderSkills(int64_t heroId) const;
    int64_t heroPrice(int64_t heroId) const;
    int64_t heroClass(int64_t heroId) const;  // RowClass 1 to 3
    std::string heroSkill(int64_t heroId) const;
    std::vector<std::string> heroTalents(int64_t heroId) const;
    // The next level's key of a skill at `level`, or empty at the top.
    std::string nextSkillKey(const std::string& key, int64_t level) const;
    // The next level's key of a talent, or empty at the top.
    std::string nextTalentKey(const std::string& key) const;
    int64_t talentLevel(const std::string& key) const;
    // The level of a skill row (0 without the row; without the table, from the key's
    // experience rule, so nothing), and the leader level from which a leader skill may be
    // equipped and upgraded (0: always, also without the table).
    int64_t skillRowLevel(const std::string& key) const;
    int64_t skillUnlockLevel(const std::string& key) const;
    // The hero level from which a talent counts and may be raised (0 without the row).
    int64_t talentUnlockLevel(const std::string& key) const;
    // Gems: the level of a gem id, and the id of the gem one level up or down of the
    // same kind (0 when there is none). Without the table: fifteen levels a kind.
    int64_t gemLevel(int64_t gemId) const;
    int64_t gemStep(int64_t gemId, int64_t step) const;
    int64_t equipSlot(int64_t equipId) const;   // EquipSlot 1 to 6
    int64_t equipClass(int64_t equipId) const;  // O_TYPE: RowClass or 4
    int64_t equipColor(int64_t equipId) const;  // Rarity 1 to 5
    int64_t equipStar(int64_t equipId) const;   // STAR 1 to 5; 0 without a row
    // A new role's three pieces: the first main-hand and off-hand pieces that suit the
    // leader's class, which the novice guide has the player put on, and the first main
    // hand of the next class, which stays in the bag. Without the table, pieces 1 to 3.
    std::vector<int64_t> startingPieces(int64_t leaderHeroId) const;
    // Whether smelting may give the piece back: its row's DROP (every orange row has 0);
    // without the table, a piece below orange. Never a piece without a row.
    bool smeltingGives(int64_t equipId) const;

    // The ids of the EquipInfo and PropInfo rows a key names; 0 for no row, so goods
    // that the client could not draw are never sold or given.
    int64_t equipId(const std::string& key) const;
    int64_t propId(const std::string& key) const;

    // What signing in on `day` pays: exactly the calendar row's one reward. Without the
    // calendar, the rules' own figures. Nothing for a day the calendar lacks, or a prop
    // day whose prop has no row.
    struct SignInReward {
        int64_t gold = 0;
        int64_t diamonds = 0;
        int64_t propId = 0;  // PropInfo id of a prop day
        int64_t count = 0;
    };
    std::optional<SignInReward> signInReward(int64_t day) const;
    // Days in the sign-in cycle: the calendar's, counted up from day 1.
    int64_t signInDays() const;

    // The ShopInfo entries a shop of `shopType` may offer a leader of `level`: the
    // entries of that shop whose level range holds the level and whose goods have a row
    // (equipment for shops 1 and 3, a prop for shop 2), in key order.
    std::vector<const ShopInfoRow*> shopGoods(int64_t shopType, int64_t level) const;

    // A guild store stock (the player record's `mUnionShopTable`) as the table opens it:
    // every UnionStoreInfo entry with its day's NUMBER, a prop entry with its prop and an
    // equipment entry with the first piece of its pool that has a row.
    std::map<std::string, UnionStock> unionStock() const;

private:
    CombatInfo combat_;
    SignInInfo signIn_;
};

}  // namespace herogrid::server
