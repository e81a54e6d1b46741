// The task screen in the main screen slot: the daily tasks and the growth tasks
// (achievements) on two tabs, each row with a go button while in progress (it opens the
// row's screen key, unchecked) or a claim button once claimable; claim-all per tab; and,
// on the daily tab, the day's liveness with its four chests at 20, 40, 70 and 100. The
// server owns the tasks: their states, liveness and chest flags arrive as pushes into the
// mirror, and this screen only reads the mirror, sends the two claim requests and builds
// itself again after each reply. It shows the tab dots from their flags but never sets
// them; it lowers the home screen's task dot only when a chest claim leaves no chest to
// claim. It registers no event.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "manager/ScreenContext.h"
#include "rules/Tasks.h"

class TasklLayer : public engine::Layer {
public:
    // Liveness chest i (1 to 4) opens at kChestThresholds[i - 1].
    static constexpr std::array<int64_t, 4> kChestThresholds = tasks::kLivenessThresholds;
    // Ids from this one up are growth tasks.
    static constexpr int64_t kFirstGrowthTask = 100;
    static constexpr int kDailyTab = 1;
    static constexpr int kGrowthTab = 2;
    // The tab dot's place on a tab, which is wider than the buttons with dots at (80, 80).
    static constexpr float kTabDotX = 163;
    static constexpr float kTabDotY = 46;

    static std::shared_ptr<TasklLayer> create(const ScreenContext& context = ScreenContext::game());
    // Builds the whole screen with the daily tab shown, removing whatever it held.
    bool init();

    // The content of the daily and the growth tab, and the liveness strip.
    void dayTask();
    void chengjiuTask();
    void baoxiangshow();
    // Claims one task; every claimable task of a kind (1 daily, 2 growth); a chest 1 to 4.
    void GetTaskReward(int64_t taskId);
    void OnceGetTaskReward(int kind);
    void getDayTaskBoxAward(int chest);
    // The refresh after a reply: the home screen's event, then the whole screen again,
    // keeping the tab that was shown.
    void UpdateTaskList();

    // For tests and the scripted runner.
    int tasktype() const { return tasktype_; }
    const engine::ButtonPtr& heroBtn() const { return heroBtn_; }
    const engine::ButtonPtr& soldierBtn() const { return soldierBtn_; }
    const engine::NodePtr& msgLayer() const { return msgLayer_; }
    const engine::ListViewPtr& taskList() const { return list_; }
    // The row of a task id (null when not listed) and its "go" or "claim" button.
    engine::NodePtr row(int64_t taskId) const;
    engine::ButtonPtr rowButton(int64_t taskId, const std::string& name) const;
    // The tab content's named nodes: "claimAll", "strip" (the liveness strip), and in
    // the strip "chest1" to "chest4" and "fill" (the liveness bar's fill).
    engine::NodePtr content(const std::string& name) const;
    engine::NodePtr chest(int chest) const;

private:
    enum class Tab { Daily, Growth };
    void buildTab(Tab tab);
    engine::NodePtr makeRow(int64_t taskId, int64_t state, const std::string& name, const std::string& describe,
                            const std::string& openui, std::optional<int> liveness);
    engine::ButtonPtr makeTab(const char* image, int redDot, Tab tab, float x);
    void highlight(Tab tab);
    // Still the screen in its slot: a reply for a screen that was replaced rebuilds nothing.
    bool attached() const { return getParent() != nullptr; }

    ScreenContext context_;
    int tasktype_ = kDailyTab;
    engine::ButtonPtr heroBtn_;
    engine::ButtonPtr soldierBtn_;
    engine::NodePtr msgLayer_;
    engine::ListViewPtr list_;
};
