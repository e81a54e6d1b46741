/*
 * Draws the task screen from the mirrored data and sends its claims. init puts up the frame and
 * the two tab buttons, and buildTab then replaces the content under them each time a tab is
 * chosen, remembering the choice in tasktype_. The row, claim-all and chest buttons send requests
 * whose replies give a hint. A reply that calls for a refresh goes through UpdateTaskList, which
 * runs init again and goes back to the tab that was open. Callbacks hold the layer weakly and the
 * reply handlers carry their own copy of the context, so a late reply can still refresh the home
 * screen after this one is gone.
 */
#include "ui/task/TasklLayer.h"

#include <vector>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/GameData.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "tools/ScreenKit.h"
#include "net/ServerLink.h"
#include "tools/LuaTool.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "dialog/DialogTool.h"

namespace {

// Keys into NEW_HONGDIAN. The tabs read the daily and achievement flags; TaskDot is the one a
// chest claim lowers.
enum RedDot { TaskDot = 7, DailyTaskDot = 8, AchievementDot = 9 };
// Values of mTaskState. A claimed task gets no row, and a state outside these three gets a row
// without a button.
constexpr int64_t kInProgress = 1;
constexpr int64_t kClaimable = 2;
constexpr int64_t kClaimed = 3;
constexpr int kClaimedHint = 453;
constexpr int kClaimFailedHint = 454;
constexpr int kChestClaimedAlreadyHint = 455;

constexpr const char* kLightPlate = "res/image/conmmon_dian9bantoudiban1.png";
constexpr const char* kDarkPlate = "res/image/conmmon_dian9bantoudiban2.png";
constexpr const char* kTabFolder = "res/image/renwu/";

// The tab content: a frame, its header, the list, the liveness strip (daily tab only)
// and the claim-all button under them.
constexpr float kFrameWidth = 700;
// Centred on 540, the frame reaches from 120 to 960, so the header at 930 and the claim-all button
// at 160 lie inside it and the tabs at 1010 stand above it.
constexpr float kFrameHeight = 840;
constexpr float kFrameY = 540;
constexpr float kHeaderY = 930;
constexpr float kListWidth = 660;
constexpr float kListTop = 890;
// The daily list ends higher to leave room for the strip, which takes 225 to 375; the growth tab
// has no strip, so its list runs down to 220.
constexpr float kDailyListBottom = 390;
constexpr float kGrowthListBottom = 220;
// 384 - 330 = 54, which centres the list on x 384. The strip has the same width and uses the same
// left edge.
constexpr float kListLeft = 384 - kListWidth / 2;
constexpr float kStripWidth = 660;
constexpr float kStripHeight = 150;
constexpr float kStripBottom = 225;
constexpr float kClaimAllY = 160;
// The tabs keep their distance from the top edge, as the title bar does.
constexpr float kTabY = 1010;
// The tabs stand 150 to either side of x 384.
constexpr float kDailyTabX = 234;
constexpr float kGrowthTabX = 534;
// A row: its ground, the reward icon at the left, name and condition in the middle, the
// liveness and the button at the right.
constexpr float kRowHeight = 150;
constexpr float kRowGroundWidth = 650;
constexpr float kRowGroundHeight = 140;
constexpr float kIconX = 75;
constexpr float kTextX = 300;
constexpr float kNameY = 108;
constexpr float kDescribeY = 52;
constexpr float kRowButtonX = 585;
// The liveness reward sits over the row's button, between its top and the row's edge: at
// the name's height beside the plates it ran into the button.
constexpr float kLivenessX = kRowButtonX;
constexpr float kLivenessY = 122;
// In the liveness strip.
constexpr float kLivenessValueX = 60;
constexpr float kChestY = 95;
constexpr float kValueY = 100;
constexpr float kValueLabelY = 52;
constexpr float kChestLabelY = 38;
constexpr float kBarX = 130;
constexpr float kBarY = 14;
// Shared by the bar's ground and its fill, so that a full fill keeps the ground's scale.
constexpr float kBarScale = 0.75f;

// Id 99 is still a daily task, 100 is the first growth task.
bool isDaily(int64_t taskId) { return taskId < TasklLayer::kFirstGrowthTask; }

// Null while the mirror holds no player record. The pointer leads into the mirror itself, so use
// it at once and don't keep it across a reply.
const PlayerRecord* player(const GameData& data) { return data.USER_MSG ? &*data.USER_MSG : nullptr; }
int64_t liveness(const GameData& data) { return player(data) ? player(data)->mLiveness : 0; }
// Takes the chest number from 1 and does no range check: callers must pass 1 to 4, since chest - 1
// indexes the flags directly.
bool chestClaimed(const GameData& data, int chest) { return player(data) && player(data)->mTaskBox[size_t(chest - 1)]; }

// The status is the reply's second value. A reply too short to hold one gives an empty optional,
// which is unequal to 1 and so counts as a failed claim.
std::optional<int64_t> statusOf(const engine::Value::List& values) {
    return values.size() >= 2 ? values[1].toInt() : std::nullopt;
}

using kit::label;

}  // namespace

// The context must be in place before init, which reads the mirror and the tables through it. init
// also calls shared_from_this, so it can't move into a constructor.
std::shared_ptr<TasklLayer> TasklLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<TasklLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

// Runs again on a living screen at every refresh. The members are reset along with the children,
// or they would keep the removed nodes alive and buildTab would work on an old msgLayer_.
bool TasklLayer::init() {
    setName("TasklLayer");
    removeAllChildren();
    heroBtn_.reset();
    soldierBtn_.reset();
    msgLayer_.reset();
    list_.reset();

    auto title = label(texts::get("task_title"), 30, 0, 0);
    kit::addScreenFrame(context_, shared_from_this(), title);

    heroBtn_ = makeTab("renwu_richangrenwubiaoqiananniu.png", DailyTaskDot, Tab::Daily, kDailyTabX);
    soldierBtn_ = makeTab("renwu_chengzhangrenwubiaoqiananniu.png", AchievementDot, Tab::Growth, kGrowthTabX);
    // Comes after both tabs exist, because buildTab highlights them and highlight skips a missing
    // button.
    dayTask();
    return true;
}

engine::ButtonPtr TasklLayer::makeTab(const char* image, int redDot, Tab tab, float x) {
    std::string normal = std::string(kTabFolder) + image;
    // The layer owns the button and the button owns its callback, so a strong pointer here would
    // form a cycle and keep the screen alive.
    auto weak = weakSelf<TasklLayer>();
    auto button = kit::imageButton(normal, tab == Tab::Daily ? "dailyTab" : "growthTab", [weak, tab] {
        auto self = weak.lock();
        if (!self) return;
        if (tab == Tab::Daily) self->dayTask();
        else self->chengjiuTask();
    });
    button->setPosition(kit::fitTop(x, kTabY));
    // Above the tab content, which buildTab adds at 1.
    addChild(button, 2);
    // The dot stands at the tab's own place for it; a flag of 0 takes it away at once.
    auto dot = engine::Sprite::create(UITool::kRedPointImage);
    dot->setPosition(kTabDotX, kTabDotY);
    button->addChild(dot, UITool::kRedPointZ, UITool::kRedPointTag);
    UITool::removeredPoint(button, context_.data->NEW_HONGDIAN.get(redDot));
    return button;
}

// Lights the chosen tab and puts out the other, so one call is enough for a switch.
void TasklLayer::highlight(Tab tab) {
    if (heroBtn_) heroBtn_->setHighlighted(tab == Tab::Daily);
    if (soldierBtn_) soldierBtn_->setHighlighted(tab == Tab::Growth);
}

void TasklLayer::dayTask() { buildTab(Tab::Daily); }
void TasklLayer::chengjiuTask() { buildTab(Tab::Growth); }

// Builds the content from nothing even when the same tab is pressed again; the frame and the tab
// buttons stay. tasktype_ is set here, which is what lets UpdateTaskList find the open tab later.
void TasklLayer::buildTab(Tab tab) {
    bool daily = tab == Tab::Daily;
    if (msgLayer_) msgLayer_->removeFromParent();
    list_.reset();
    tasktype_ = daily ? kDailyTab : kGrowthTab;
    highlight(tab);
    msgLayer_ = engine::Node::create();
    msgLayer_->setName(daily ? "dailyContent" : "growthContent");
    addChild(msgLayer_, 1);

    kit::addWindow(msgLayer_, {.width = kFrameWidth, .height = kFrameHeight, .centre = {384, kFrameY}, .guard = false});

    float bottom = daily ? kDailyListBottom : kGrowthListBottom;
    // The height is 890 - 390 = 500 on the daily tab and 890 - 220 = 670 on the growth tab.
    list_ = engine::ListView::create(engine::Size(kListWidth, kListTop - bottom));
    list_->setBounceEnabled(false);
    list_->setPosition(kListLeft, bottom);
    msgLayer_->addChild(list_);

    if (daily) baoxiangshow();

    auto weak = weakSelf<TasklLayer>();
    // Held by value in the callback, so the button claims for the tab it was built with and
    // doesn't depend on tasktype_ at the time of the press.
    int kind = daily ? kDailyTab : kGrowthTab;
    auto claimAll = kit::imageButton("res/image/renwu/renwu_yijianlingquanniu.png", "claimAll", [weak, kind] {
        if (auto self = weak.lock()) self->OnceGetTaskReward(kind);
    });
    claimAll->setPosition(384, kClaimAllY);
    msgLayer_->addChild(claimAll);

    auto header = engine::Sprite::create("res/image/conmmon_biaotibantoudiban.png");
    header->setPosition(384, kHeaderY);
    msgLayer_->addChild(header);
    msgLayer_->addChild(label(daily ? texts::get("task_daily") : texts::get("task_growth"), 28, 384, kHeaderY));

    // Without task data the tab still stands complete, with an empty list.
    if (!context_.data->TASK_MSG) return;
    for (const auto& [taskId, task] : *context_.data->TASK_MSG) {
        // Both tabs draw from the same map, so each leaves out the other's ids as well as the
        // tasks already claimed.
        if (task.mTaskState == kClaimed || isDaily(taskId) != daily) continue;
        if (daily) {
            const DayTaskInfoRow* row = context_.tables->DayTaskInfo.find(taskId);
            // A task id the table doesn't know is left out without a message.
            if (!row) continue;
            list_->pushBackCustomItem(makeRow(taskId, task.mTaskState, row->NAME, row->DESCRIBE, row->OPENUI, row->LIVENESS));
        } else {
            const AchievementsTaskInfoRow* row = context_.tables->AchievementsTaskInfo.find(taskId);
            if (!row) continue;
            // Growth tasks pass no liveness, so their rows have no liveness label.
            list_->pushBackCustomItem(makeRow(taskId, task.mTaskState, row->NAME, row->DESCRIBE, row->OPENUI, std::nullopt));
        }
    }
}

// Positions are relative to the slot, which the list places. The slot's name is the key that row()
// searches for, so the two must build it the same way.
engine::NodePtr TasklLayer::makeRow(int64_t taskId, int64_t state, const std::string& name, const std::string& describe,
                                    const std::string& openui, std::optional<int> taskLiveness) {
    auto slot = engine::Node::create();
    slot->setName("task" + std::to_string(taskId));
    slot->setContentSize(engine::Size(kListWidth, kRowHeight));
    auto ground = UITool::create9Sprite(kLightPlate, kRowGroundWidth, kRowGroundHeight);
    ground->setPosition(kListWidth / 2, kRowHeight / 2);
    slot->addChild(ground);

    auto weak = weakSelf<TasklLayer>();
    // The go callback needs only its copies of the context and the screen key, not this layer; the
    // claim callback goes through the weak pointer.
    if (state == kInProgress) {
        // No level check: the go button opens the guild and the arena at any level.
        auto go = kit::imageButton("res/image/renwu/renwu_qianwanganniu.png", "go",
                                   [context = context_, openui] { kit::open(context, openui); });
        go->setPosition(kRowButtonX, kRowHeight / 2);
        slot->addChild(go);
    } else if (state == kClaimable) {
        auto claim = kit::imageButton("res/image/renwu/renwu_lingquanniu.png", "claim", [weak, taskId] {
            if (auto self = weak.lock()) self->GetTaskReward(taskId);
        });
        claim->setPosition(kRowButtonX, kRowHeight / 2);
        slot->addChild(claim);
    }

    // Every row shows the small potion's icon, whatever the task gives.
    auto frame = engine::Sprite::create("res/image/conmmon_wupinkuang1.png");
    frame->setScale(0.9f);
    frame->setPosition(kIconX, kRowHeight / 2);
    slot->addChild(frame);
    const PropInfoRow* potion = context_.tables->PropInfo.find("ID_1");
    // If the table has no ID_1 row, the id itself serves as the image name.
    auto icon = engine::Sprite::create("res/image/item/" + (potion ? Global::instance().getImg(potion->ICON) : "ID_1"));
    // The icon is centred in the frame's content box and, as its child, takes on the frame's 0.9
    // scale.
    engine::Size box = frame->getContentSize();
    icon->setPosition(box.width / 2, box.height / 2);
    frame->addChild(icon);

    auto namePlate = UITool::create9Sprite(kDarkPlate, 300, 40);
    namePlate->setPosition(kTextX, kNameY);
    slot->addChild(namePlate);
    slot->addChild(label(name, 22, kTextX, kNameY));
    auto describePlate = UITool::create9Sprite(kDarkPlate, 300, 56);
    describePlate->setPosition(kTextX, kDescribeY);
    slot->addChild(describePlate);
    slot->addChild(label(describe, 22, kTextX, kDescribeY));
    // Tests whether a value was given, not its size, so a daily task worth 0 still shows its
    // label.
    if (taskLiveness)
        slot->addChild(
            label(texts::get("task_liveness_gain") + std::to_string(*taskLiveness), 24, kLivenessX, kLivenessY));
    return slot;
}

// Needs the msgLayer_ that buildTab has just made. It removes no earlier strip, so call it once
// per content.
void TasklLayer::baoxiangshow() {
    auto strip = engine::Node::create();
    strip->setName("strip");
    strip->setContentSize(engine::Size(kStripWidth, kStripHeight));
    strip->setPosition(kListLeft, kStripBottom);
    msgLayer_->addChild(strip);

    auto ground = UITool::create9Sprite(kLightPlate, kStripWidth, kStripHeight);
    ground->setPosition(kStripWidth / 2, kStripHeight / 2);
    strip->addChild(ground);

    // 0 without a player record: the fill then has no width and no chest can be claimed.
    int64_t points = liveness(*context_.data);
    auto valuePlate = UITool::create9Sprite("res/image/map/star_box_bg.png", 80, 40);
    valuePlate->setPosition(kLivenessValueX, kValueY);
    strip->addChild(valuePlate);
    strip->addChild(label(std::to_string(points), 22, kLivenessValueX, kValueY));
    strip->addChild(label(texts::get("task_liveness"), 22, kLivenessValueX, kValueLabelY));

    auto bar = engine::Sprite::create("res/image/home_jingyancao.png");
    // Ground and fill are both anchored at the left middle and placed at the same point, so the
    // fill grows rightwards from the ground's edge.
    bar->setAnchorPoint(engine::Vec2(0, 0.5f));
    bar->setScale(kBarScale);
    bar->setPosition(kBarX, kBarY);
    strip->addChild(bar);
    // Not capped: liveness above 100 draws the fill past its ground.
    auto fill = engine::Sprite::create("res/image/home_jingyanjindutiao.png");
    fill->setName("fill");
    fill->setAnchorPoint(engine::Vec2(0, 0.5f));
    // Only the width follows the liveness: 40 points give 0.75 * 40 / 100 = 0.3, and 100 points
    // give the ground's own 0.75.
    fill->setScale(kBarScale * float(points) / 100.0f, kBarScale);
    fill->setPosition(kBarX, kBarY);
    strip->addChild(fill);

    auto weak = weakSelf<TasklLayer>();
    for (int i = 1; i <= int(kChestThresholds.size()); ++i) {
        // The chests stand evenly at 180, 280, 380 and 480, not in proportion to their thresholds.
        float x = 180.0f + float(i - 1) * 100.0f;
        int64_t threshold = kChestThresholds[size_t(i - 1)];
        engine::NodePtr chest;
        // The claimed flag is tested first: a claimed chest normally has its threshold reached too
        // and would otherwise be offered again.
        if (chestClaimed(*context_.data, i)) {
            chest = engine::Sprite::create(
                LuaTool::format("res/image/renwu/renwu_baoxiang%dkong.png", {engine::Value(i)}));
        } else if (points >= threshold) {
            std::string image = LuaTool::format("res/image/renwu/renwu_baoxiang%dkeling.png", {engine::Value(i)});
            chest = kit::imageButton(kit::sameImage(image), "", [weak, i] {
                if (auto self = weak.lock()) self->getDayTaskBoxAward(i);
            });
        } else {
            chest = engine::Sprite::create("res/image/renwu/renwu_baoxiang" + std::to_string(i) + "bukeling.png");
        }
        // Set for all three kinds, replacing the empty name the button was made with, so chest()
        // finds the node in any state.
        chest->setName("chest" + std::to_string(i));
        chest->setPosition(x, kChestY);
        strip->addChild(chest);
        strip->addChild(label(std::to_string(threshold), 22, x, kChestLabelY));
    }
}

// Searches the shown tab's list only; a task of the other tab gives null.
engine::NodePtr TasklLayer::row(int64_t taskId) const {
    if (!list_) return nullptr;
    std::string name = "task" + std::to_string(taskId);
    for (const auto& item : list_->getItems())
        if (item->getName() == name) return item;
    return nullptr;
}

// Null also when the row exists but has no button of that name, such as "claim" on a task in
// progress.
engine::ButtonPtr TasklLayer::rowButton(int64_t taskId, const std::string& name) const {
    auto r = row(taskId);
    return r ? std::dynamic_pointer_cast<engine::Button>(r->getChildByName(name)) : nullptr;
}

engine::NodePtr TasklLayer::content(const std::string& name) const {
    return msgLayer_ ? msgLayer_->getChildByName(name) : nullptr;
}

// The strip exists on the daily tab only, so on the growth tab this is null for any chest.
engine::NodePtr TasklLayer::chest(int chest) const {
    auto strip = content("strip");
    return strip ? strip->getChildByName("chest" + std::to_string(chest)) : nullptr;
}

// --- the claims --------------------------------------------------------------------------

void TasklLayer::GetTaskReward(int64_t taskId) {
    // Without a connection nothing is sent and no hint appears.
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<TasklLayer>();
    net->send(
        [context = context_, weak](int, const engine::Value::List& values) {
            // The task's new state came as a push before this reply; the refresh shows it.
            DialogTool::hint(statusOf(values) == 1 ? kClaimedHint : kClaimFailedHint);
            auto self = weak.lock();
            // UpdateTaskList sends the home event itself, so the other branch sends it only when
            // there is no screen to rebuild. This happens after a failed claim too.
            if (self && self->attached()) self->UpdateTaskList();
            else context.applyEvent("updataHome");
        },
        MSG_ID::protoUserEndTask, {engine::Value(taskId)});
}

// A kind other than 1 or 2 matches no task, so nothing is sent.
void TasklLayer::OnceGetTaskReward(int kind) {
    if (!context_.data->TASK_MSG) return;
    // Collected first: an answer may arrive while the requests go out and change the map.
    std::vector<int64_t> claimable;
    // With tasks 3 and 105 both claimable, kind 1 collects 3 and kind 2 collects 105.
    for (const auto& [taskId, task] : *context_.data->TASK_MSG)
        if (task.mTaskState == kClaimable && (isDaily(taskId) ? kDailyTab : kGrowthTab) == kind) claimable.push_back(taskId);
    // One reply slot per message id: each request takes over the slot of the one before,
    // so the first answer runs the last request's callback, once.
    for (int64_t taskId : claimable) GetTaskReward(taskId);
}

// The range check also protects the chest - 1 indexing here and in the reply. The threshold isn't
// tested: the strip gives a chest a button only once its threshold is reached.
void TasklLayer::getDayTaskBoxAward(int chest) {
    if (chest < 1 || chest > int(kChestThresholds.size())) return;
    // The flag may have been set since the strip was drawn, so it is read again at the press.
    if (chestClaimed(*context_.data, chest)) {
        DialogTool::hint(kChestClaimedAlreadyHint);
        return;
    }
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<TasklLayer>();
    net->send(
        [context = context_, weak, chest](int, const engine::Value::List& values) {
            // A refused chest leaves the flags, the dot and the drawing as they were.
            if (statusOf(values) != 1) {
                DialogTool::hint(kClaimFailedHint);
                return;
            }
            DialogTool::hint(kClaimedHint);
            // Must come before the refresh and the search below: both read this flag, and the
            // chest would otherwise still count as claimable.
            if (context.data->USER_MSG) context.data->USER_MSG->mTaskBox[size_t(chest - 1)] = true;
            auto self = weak.lock();
            if (self && self->attached()) self->UpdateTaskList();
            else context.applyEvent("updataHome");
            int64_t points = liveness(*context.data);
            // At 75 points, with chests 1 to 3 claimed, chest 4 still needs 100, so nothing is
            // left and the dot goes. Were chest 2 unclaimed, 75 >= 40 would keep the dot.
            bool anyLeft = false;
            for (int i = 1; i <= int(kChestThresholds.size()); ++i)
                anyLeft |= !chestClaimed(*context.data, i) && points >= kChestThresholds[size_t(i - 1)];
            if (anyLeft) return;
            // The home screen's task dot goes with the last chest, even with a task left
            // to claim; the next push that finds something claimable raises it again.
            context.data->NEW_HONGDIAN.set(TaskDot, 0);
            context.data->IS_LINGQULIBAO = false;
            // Sent a second time because the event above went out before the dot was lowered.
            context.applyEvent("updataHome");
        },
        MSG_ID::protoGetDayTaskReward, {engine::Value(chest)});
}

void TasklLayer::UpdateTaskList() {
    context_.applyEvent("updataHome");
    // Saved first, since init opens the daily tab and overwrites tasktype_. For the growth tab the
    // daily content is built and then replaced at once.
    int shown = tasktype_;
    init();
    if (shown == kGrowthTab) chengjiuTask();
}

void registerTasklLayer() {
    // The screen key "task" names the module by this path; the class keeps its own spelling.
    registerScreenClass("src.ui.task.TaskLayer", createScreen<TasklLayer>);
}
