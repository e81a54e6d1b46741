// The action sequences of a unit's battle figure: named lists of small motions (move,
// rotate, scale, wait, fade, tint) played one after another. Keys are "ID_" followed by
// the sequence name; unlike every other table, "ID_0" here is a real sequence.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "commonData/combatInfo/DesignTable.h"

// One motion; only the fields of its kind are read from the data, the others stay 0.
struct ActionStep {
    int _type = 0;    // 1 move, 2 rotate, 3 scale, 4 wait, 5 fade out, 6 fade in, 7 tint
    double time = 0;  // seconds
    double dx = 0, dy = 0;           // kind 1
    double r = 0;                    // kind 2, degrees clockwise
    double s = 1;                    // kind 3
    double dr = 0, dg = 0, db = 0;   // kind 7
};

struct AvaterInfoRow {
    static constexpr std::string_view TABLE = "AvaterInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Name;

    std::vector<ActionStep> steps;
    std::optional<bool> bShakeScreen;  // no code reads it

    int keyNumber() const { return 0; }
    static void read(RowReader& r, AvaterInfoRow& row);
};

using AvaterInfoTable = DesignTable<AvaterInfoRow>;
