// The achievements, keyed by task id from "ID_100" up. Achievements of one kind form a
// chain, each row naming the next in `NEXT_ID` and the last naming {"ID_0"}. The client
// shows titles and opens `OPENUI`; the server tracks progress and grants the awards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commonData/combatInfo/DesignTable.h"

struct AchievementsTaskInfoRow {
    static constexpr std::string_view TABLE = "AchievementsTaskInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    std::string NAME;
    std::string DESCRIBE;
    int TYPE = 0;    // AchievementType; only the server reads it
    int NUMBER = 0;  // only the server reads it
    std::vector<std::string> NEXT_ID;   // {next achievement}, {"ID_0"} at the end of the chain
    std::vector<std::string> ITEM_ID;   // PropInfo keys awarded, one entry per piece
    std::vector<std::string> EQUIP_ID;  // EquipInfo keys awarded, {"ID_0"} for none
    int DIAMOND = 0, FAME = 0, GLOD = 0;
    std::string OPENUI;

    int keyNumber() const { return ID; }
    static void read(RowReader& r, AchievementsTaskInfoRow& row);
};

using AchievementsTaskInfoTable = DesignTable<AchievementsTaskInfoRow>;
