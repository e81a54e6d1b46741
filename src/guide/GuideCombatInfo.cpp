#include "guide/GuideCombatInfo.h"

#include "Global.h"

namespace {

// Strength, agility, intelligence, endurance, max and min attack, physical and magic
// defence, hit, dodge, crit, tenacity, then HP and MP. Carried as data only: the battle
// applies such a list to an arena opponent alone.
std::vector<double> guidePro() {
    std::vector<double> pro(12, 100);
    pro.push_back(10000);
    pro.push_back(10000000);
    return pro;
}

// The own heroes fight at level 5. The enemy heroes fight at level 2: at level 5 they are
// the own line-up's equals in every value and bring damage skills against its support
// skills, so they won every battle, and the guide goes on to tell of a win. At level 2
// the own side still takes the blows the guide's lines speak of and wins every time.
constexpr int64_t kOwnLevel = 5;
constexpr int64_t kEnemyLevel = 2;

LineupRecord entry(int64_t heroId, const char* skill, int64_t level, bool leader = false) {
    LineupRecord r;
    r.heroId = heroId;
    r.attri.lv = level;
    if (leader) r.attri.leader = true;
    r.attri.skills = std::vector<std::string>{skill};
    r.attri.pro = guidePro();
    return r;
}

GuideCombatTable build() {
    GuideCombatTable t;
    t.MAP_ID = "ID_50101";
    t.NAME = "引导战斗";
    t.OUR = {
        {1, entry(1, "ID_2", kOwnLevel, true)},
        {3, entry(9, "ID_18", kOwnLevel)},
        {4, entry(12, "ID_22", kOwnLevel)},
        {7, entry(3, "ID_14", kOwnLevel)},
        {9, entry(4, "ID_10", kOwnLevel)},
    };
    t.ENEMY = {
        {2, entry(2, "ID_8", kEnemyLevel)},
        {4, entry(10, "ID_24", kEnemyLevel)},
        {5, entry(14, "ID_1", kEnemyLevel)},
        {7, entry(11, "ID_26", kEnemyLevel)},
        {9, entry(13, "ID_28", kEnemyLevel)},
    };
    return t;
}

}  // namespace

const GuideCombatTable& GuideCombatInfo() {
    static const GuideCombatTable table = build();
    return table;
}

void registerGuideCombatInfo() {
    // Handed out by the registry without being owned by it: one table for the process.
    registerModule<GuideCombatTable>("src.guide.GuideCombatInfo", [] {
        return std::shared_ptr<GuideCombatTable>(std::shared_ptr<GuideCombatTable>(),
                                                 const_cast<GuideCombatTable*>(&GuideCombatInfo()));
    });
}
