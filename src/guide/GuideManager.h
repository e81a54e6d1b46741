// The novice guide's manager: one object for the process that walks the 28 guide steps
// in order. It knows nothing of the screens: they push their `WinID` when they enter the
// scene and pop it when they leave, and the manager shows the current step's overlay
// only while that step's window is on top of this stack and no pause is in force. The
// next step's number is kept per role in the user-defaults store, so a player who leaves
// in the middle resumes there, with the step's screens reopened. The guide opens only
// for a leader of level 1; none of these operations fails.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "guide/GuideInfo.h"

namespace engine {
class Node;
}

class GuideManager {
public:
    // The manager of the process (the record `GuideManager`).
    static GuideManager& instance();

    // Reads the role's stored step; for a level-1 leader opens the guide and returns the
    // screen keys that lead back to the stored step's window, in the order the caller
    // opens them (the guide itself knows no router).
    std::vector<const char*> initGuideManager();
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
    // Completes the current step: stores the next one, takes the overlay off and tries
    // the next step at once.
    void guideFinish();
    // True while the guide is open and active and an overlay is shown on a running scene.
    bool isNoviceGuide() const;

    // The overlays step aside (hidden, taking no touch) while the disconnect dialog is on
    // the running scene, so its button always stays reachable.
    static bool overlaysYield();
    // The wait cover takes every touch while it is up, so no widget under a cut-out can
    // receive one: a click step must not complete then.
    static bool touchesCovered();
    // The role's progress key in the user-defaults store.
    static std::string progressKey();

    // The stack, bottom first, and its size.
    std::vector<int> WinINN;
    int winNumber = 0;
    int guiPlan = 0;
    bool IS_OPEN = false;
    bool bGuide = false;
    int bPause = 0;
    // The step table in use: set while the guide runs, null once it has ended.
    const std::vector<GuideStep>* GUIDE_INFO = nullptr;
    // The overlay shown now. Held weakly: an overlay whose scene went away no longer
    // counts as shown, so a battle never stands still for an overlay nobody can see.
    std::weak_ptr<engine::Node> GUIDE_LAYER;

    int topWin() const { return WinINN.empty() ? 0 : WinINN.back(); }
    // The overlay shown now, or null.
    std::shared_ptr<engine::Node> shownLayer() const;

private:
    std::vector<const char*> screensToReopen();
};
