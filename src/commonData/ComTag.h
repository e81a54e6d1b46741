// `COM_TAG`: the node tags that several screens agree on. `UI_TAG` marks the main screen
// slot of the main scene, `COM_MENU_TAG` the bottom menu a full screen adds to itself and
// `DISCONNECT_TAG` the disconnect dialog; the other two are declared and carried by no node.
#pragma once

struct ComTag {
    int UI_TAG = 1;
    int COM_MENU_TAG = 2;
    int COM_HEAD_TAG = 3;
    int COMBAT_TAG = 4;
    // The disconnect dialog on its scene: the guide's overlays step aside for it.
    int DISCONNECT_TAG = 99901;
};

inline constexpr ComTag COM_TAG{};
