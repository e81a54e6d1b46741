// The effect table: sprite-frame animations played on units and on the battle field,
// with their sound. The frames are looked up by name in the effect atlases that the
// splash scene caches; `SELF_F_NAMES` lists them in play order. Times are seconds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commonData/combatInfo/DesignTable.h"

struct EffectInfoRow {
    static constexpr std::string_view TABLE = "EffectInfo";
    static constexpr KeyForm KEY_FORM = KeyForm::Number;

    int ID = 0;
    int FRAME_DATA = 0;  // frames per second
    int LOOPS = 0;       // plays of EffectKind 0
    double SCALE = 1;
    double DX = 0, DY = 0;
    int DZ = 0;
    int TYPE = 0;               // EffectKind 0 to 2
    std::vector<double> DATA;   // {speed, time} of a travelling effect, fade times of kind 2, else {0}
    std::string SOUND;          // file under "res/sound/", or "nil" for none
    std::vector<std::string> SELF_F_NAMES;
    // Columns no code reads.
    std::string NAME;
    std::string PLIST;
    int B_MOVE = 0;
    double V = 0, T = 0;
    std::string PARTICLE;
    double P_DX = 0, P_DY = 0;
    double DT_PLAY = 0;

    int keyNumber() const { return ID; }
    static void read(RowReader& r, EffectInfoRow& row);
};

using EffectInfoTable = DesignTable<EffectInfoRow>;
