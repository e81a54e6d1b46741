// The novice guide's enumerations: the window ids that screens push on the guide's window
// stack while they are on screen, and the kinds of guide step. The step tables and the
// dialogue lines that use them belong with the guide's overlays and join this module
// when the guide itself is built; the ids are here first because the confirm box, the
// home screen and the battle scene push them from the start.
#pragma once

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
