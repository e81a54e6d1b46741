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

LineupRecord entry(int64_t heroId, const char* skill, bool leader = false) {
    LineupRecord r;
    r.heroId = heroId;
    r.attri.lv = 5;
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
        {1, entry(1, "ID_2", true)},
        {3, entry(9, "ID_18")},
        {4, entry(12, "ID_22")},
        {7, entry(3, "ID_14")},
        {9, entry(4, "ID_10")},
    };
    t.ENEMY = {
        {2, entry(2, "ID_8")},
        {4, entry(10, "ID_24")},
        {5, entry(14, "ID_1")},
        {7, entry(11, "ID_26")},
        {9, entry(13, "ID_28")},
    };
    return t;
}

// Handed out by the registry without being owned by it: one table for the process.
ModuleRegistrar<GuideCombatTable> registrar("src.guide.GuideCombatInfo", [] {
    return std::shared_ptr<GuideCombatTable>(std::shared_ptr<GuideCombatTable>(),
                                             const_cast<GuideCombatTable*>(&GuideCombatInfo()));
});

}  // namespace

const GuideCombatTable& GuideCombatInfo() {
    static const GuideCombatTable table = build();
    return table;
}
