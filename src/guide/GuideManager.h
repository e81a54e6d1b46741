// The novice guide's manager: one object for the process that keeps the guide window
// stack (screens push their `WinID` when they enter the scene and pop it when they leave)
// and the pause count, and decides from them whether the current step may be shown.
// Today it carries only what the stack needs: the guide is never opened here, so `guide`
// never shows an overlay and `isNoviceGuide` stays false. Opening the guide, its steps
// and its overlays are added by the guide's own work; none of these operations fails.
#pragma once

#include <memory>
#include <vector>

namespace engine {
class Node;
}

class GuideManager {
public:
    // The manager of the process (the record `GuideManager`).
    static GuideManager& instance();

    // Appends `winId` on top of the stack, then tries to show the current step.
    void pushWin(int winId);
    // Removes the lowest entry equal to `winId` (nothing when there is none), then tries
    // to show the current step. So after a pop the top is still the latest unmatched push.
    void popWin(int winId);
    // One more pause; no step shows while any is in force.
    void pause();
    // Lifts every pause at once, then tries to show the current step.
    void resume();
    // Shows the current step when the guide is open and active, not paused, no overlay is
    // up and the step's window is on top.
    void guide();
    // True while the guide is open and active and an overlay is shown on a running scene.
    bool isNoviceGuide() const;

    // The stack, bottom first, and its size.
    std::vector<int> WinINN;
    int winNumber = 0;
    int guiPlan = 0;
    bool IS_OPEN = false;
    bool bGuide = false;
    int bPause = 0;
    // The overlay shown now. Held weakly: an overlay whose scene went away no longer
    // counts as shown, so a battle never stands still for an overlay nobody can see.
    std::weak_ptr<engine::Node> GUIDE_LAYER;

    int topWin() const { return WinINN.empty() ? 0 : WinINN.back(); }
};
