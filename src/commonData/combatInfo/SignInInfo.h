// The 28-day sign-in calendar, keyed "ID_1" to "ID_28" and drawn by counting up from
// "ID_1". Each day carries exactly one reward: gold, diamonds, or a prop with a count;
// the columns of the other two are absent. It stands outside the catalogue: the sign-in
// screen obtains its own instance through the module registry and loads it there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "commonData/combatInfo/DesignTable.h"

struct SignInInfoRow {
    static constexpr std::string_view TABLE = "SignInInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;   // the day
    int VIP = 0;  // VIP badge 1 to 15 while unsigned, 0 for none
    std::optional<int> GOLD;
    std::optional<int> DIAMOND;
    std::optional<std::string> PROP;  // PropInfo key of a prop day
    std::optional<int> NUM;           // its count

    int keyNumber() const { return ID; }
    static void read(RowReader& r, SignInInfoRow& row);
};

// The table object the registry hands out under "src.commonData.combatInfo.SignInInfo";
// `load` (from DesignTable) reads res/data/SignInInfo.json.
class SignInInfo : public DesignTable<SignInInfoRow> {};
