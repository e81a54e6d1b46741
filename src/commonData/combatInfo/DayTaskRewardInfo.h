// The four daily liveness chests, keys "ID_1" to "ID_4". Loaded with the catalogue but
// read by nobody: the task screen fixes the same thresholds and the server grants them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commonData/combatInfo/DesignTable.h"

struct DayTaskRewardInfoRow {
    static constexpr std::string_view TABLE = "DayTaskRewardInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    int LIVENESS = 0;
    std::vector<std::string> ITEM_ID;  // PropInfo keys, one entry per piece
    int GLOD = 0;
    int DIAMOND = 0;

    int keyNumber() const { return ID; }
    static void read(RowReader& r, DayTaskRewardInfoRow& row);
};

using DayTaskRewardInfoTable = DesignTable<DayTaskRewardInfoRow>;
