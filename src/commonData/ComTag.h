// `COM_TAG`: the node tags that several screens agree on. `UI_TAG` marks the main screen
// slot of the main scene and `COM_MENU_TAG` the bottom menu a full screen adds to itself;
// the other two are declared and carried by no node.
#pragma once

struct ComTag {
    int UI_TAG = 1;
    int COM_MENU_TAG = 2;
    int COM_HEAD_TAG = 3;
    int COMBAT_TAG = 4;
};

inline constexpr ComTag COM_TAG{};
