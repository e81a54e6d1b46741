// The buff table: the status effects that skills put on units and talents grant while
// they act. `BUF` is the BuffType 1 to 31 that says what `DATA` means; `EXIST` and
// `INTERVAL` count the owner's own updates. Keys are sparse: the block "ID_1" to "ID_31"
// holds one plain row per kind, skills and talents use their own ranges above it.
#pragma once

#include <string>
#include <string_view>

#include "commonData/combatInfo/DesignTable.h"

struct BuffInfoRow {
    static constexpr std::string_view TABLE = "BuffInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    int BUF = 0;       // BuffType 1 to 31
    int EXIST = 0;     // lifetime in owner updates
    int INTERVAL = 0;  // period of the repeating kinds 21, 22 and 29
    std::string EFF;   // EffectInfo key shown on the owner, "ID_0" for none
    double DATA = 0;
    int B_DELETE = 0;  // 1: a dispel removes it
    int B_ADD = 0;     // no code reads it
    std::string DESCRIBE;  // designer's note; no code reads it

    int keyNumber() const { return ID; }
    static void read(RowReader& r, BuffInfoRow& row);
};

using BuffInfoTable = DesignTable<BuffInfoRow>;
