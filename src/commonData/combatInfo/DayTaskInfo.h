// The seven daily tasks, keyed by task id (ids below 100 are daily tasks). The task
// screen shows their titles and liveness and opens `OPENUI` from the go button of a
// task in progress; the server counts the actions and grants the rewards.
#pragma once

#include <string>
#include <string_view>

#include "commonData/combatInfo/DesignTable.h"

struct DayTaskInfoRow {
    static constexpr std::string_view TABLE = "DayTaskInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    std::string NAME;
    std::string DESCRIBE;
    int FINISH_TYPE = 0;  // DailyTaskType; only the server reads it
    int NUMBER = 0;       // only the server reads it
    int LIVENESS = 0;
    std::string OPENUI;   // screen key of the go button

    int keyNumber() const { return ID; }
    static void read(RowReader& r, DayTaskInfoRow& row);
};

using DayTaskInfoTable = DesignTable<DayTaskInfoRow>;
