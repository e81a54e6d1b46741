// The game's headless battle: the rules library's runner (rules/HeadlessBattle.h) over
// the line-ups `GameTool` builds, so the guided first battle is fought from the guide's
// table as the scene fights it. Everything else forwards there.
#pragma once

#include "rules/HeadlessBattle.h"

class HeadlessBattle : public battle::HeadlessBattle {
public:
    using battle::HeadlessBattle::load;
    // Places both line-ups of the battle `COMBAT_DATA` describes and starts the battle.
    void load();
};
