// Names for the numbered kinds of `COMBAT_DATA`: the kind of battle (`combat_type`) and
// the screen opened after a lost one (`next_ui`).
#pragma once

struct CombatType {
    static constexpr int Pve = 1;          // a campaign stage
    static constexpr int SpecialPve = 2;   // a special challenge level
    static constexpr int Pvp = 3;          // an arena fight
    static constexpr int UnionPve = 4;     // a guild dungeon
    static constexpr int GuideBattle = 5;  // the novice guide's first battle
};

struct ReturnScreen {
    static constexpr int None = 0;
    static constexpr int Home = 1;
    static constexpr int WorldMap = 2;
    static constexpr int LineUp = 3;
    static constexpr int Bag = 4;
    static constexpr int Skills = 5;
    static constexpr int Store = 6;
    // The screen key of a return screen; null for None or an unknown value.
    static constexpr const char* screenKey(int returnScreen) {
        switch (returnScreen) {
        case Home: return "home";
        case WorldMap: return "map_big";
        case LineUp: return "combatArray";
        case Bag: return "pack";
        case Skills: return "skill";
        case Store: return "store";
        default: return nullptr;
        }
    }
};
