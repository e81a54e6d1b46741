// The novice guide's content as data: the window ids that screens push on the guide's
// window stack while they are on screen, the kinds of guide step, the dialogue lines and
// the 28 steps themselves. The click steps name fixed points of other screens (the battle
// grid, the bottom menu, the line-up screen, the formation editor, the confirm box), so
// those screens keep their controls at these points. Read-only after start-up.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"

struct CombatInfo;
struct GameData;

namespace WinID {
inline constexpr int MainCity = 1;
inline constexpr int COMBAT = 2;
inline constexpr int ZHENRONG = 3;
inline constexpr int BUZHEN = 4;
inline constexpr int AFFIRM_BOX = 5;
// No screen pushes it.
inline constexpr int BIG_MAP = 6;
}  // namespace WinID

namespace GuideType {
inline constexpr int CLICK = 1;
inline constexpr int DIALOGUE = 2;
// No step uses it.
inline constexpr int GOTO = 3;
}  // namespace GuideType

// A fitting anchor: only the signs count (1 keeps the distance from the bottom or left
// edge, -1 from the top or right, 0 leaves that axis alone).
using GuideAnchor = std::optional<engine::Vec2>;

struct DialogueLine {
    engine::Vec2 CP;
    std::string str;
    GuideAnchor ADT;
    // A line that names a hero carries "%s" and the hero's id, or `kPlayersLeader` for
    // the leader the player created; the name comes from the hero table when the line is
    // shown, so it always matches what the player sees.
    int64_t namedHero = 0;
    static constexpr int64_t kPlayersLeader = -1;

    // The text as shown: "%s" replaced by the hero's name, the leader read from `data`
    // and the name from `tables`.
    std::string text(const GameData& data, const CombatInfo& tables) const;
};

struct GuideStep {
    int id = 0;
    int _type = 0;
    int winId = 0;
    // DIALOGUE steps.
    std::vector<DialogueLine> chars;
    // CLICK steps: the image whose size (times SCALE) is the cut-out, centred on CP.
    std::string IMG;
    engine::Vec2 CP;
    GuideAnchor ADT;
    std::optional<float> SCALE;
};

// The dialogue lists by their key ("ID_1", "ID_3", ...).
const std::map<std::string, std::vector<DialogueLine>>& DialogueInfo();
// The steps in order; step n is entry n - 1.
const std::vector<GuideStep>& GuideInfo();
