/*
 * Shows the battle's figures over the field and lets the player leave. The figures live in the
 * context's battle record; `buildLayout` picks the plates by combat type and leaves the pointers
 * of absent parts null, which `update` and `addGold` test before use. While the layer is on
 * screen, a timer refreshes the countdown and checks for its end, and named events rebuild the
 * layout, redraw the swap tokens or send coins to the gold counter.
 */
#include "combat/CombatMenuLayer.h"

#include "Global.h"
#include "combat/CombatLayer.h"
#include "combat/RoleLayer.h"
#include "commonData/CombatData.h"
#include "commonData/CombatKinds.h"
#include "commonData/Strings.h"
#include "dialog/ConfirmDialog.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "manager/ScreenAdapterManager.h"
#include "tools/GameTool.h"
#include "tools/LuaTool.h"
#include "tools/ScreenKit.h"
#include "tools/Texts.h"

namespace {
constexpr const char* kTimerKey = "CombatMenuLayer.timer";
// The names `onExit` drops; they must match the ones `onEnter` registers.
const char* const kEvents[] = {"updateSwopItem", "updateCombatMenu", "leaderDie", "combat_addGold"};
constexpr engine::Color4B kYellow(255, 255, 0, 255);
constexpr engine::Color4B kBrown(84, 24, 0, 255);
// The counters start near their box's middle: the chest and gold counts white, the
// countdown yellow; in the arena the countdown and the map name are brown, on light plates.
constexpr kit::Text kCount{.size = 26, .anchor = {0, 0.5f}, .colour = engine::Color4B(255, 255, 255, 255)};
constexpr kit::Text kCountdown = kCount.coloured(kYellow);
constexpr kit::Text kArenaText = kCount.sized(22).coloured(kBrown);
constexpr float kCoinSeconds = 0.5f;
constexpr float kSpecialTimeX = 610;

engine::SpritePtr centred(const std::string& image, engine::Vec2 at) {
    auto sprite = engine::Sprite::create(image);
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    sprite->setPosition(at);
    return sprite;
}

// Pops the battle only when another scene lies below it, so the director isn't left without one.
void leaveBattle() {
    engine::Director& director = engine::Director::instance();
    if (director.sceneStackSize() > 1) director.popScene();
}
}  // namespace

std::shared_ptr<CombatMenuLayer> CombatMenuLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<CombatMenuLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

void CombatMenuLayer::init() { buildLayout(); }

engine::Vec2 CombatMenuLayer::fit(float x, float y, float dx, float dy) const {
    // Without an adapter the design coordinates are used as they are.
    if (auto adcp = Global::instance().ADcp) return adcp->fitPoint(x, y, engine::Vec2(dx, dy));
    return engine::Vec2(x, y);
}

engine::Vec2 CombatMenuLayer::fitY(float x, float y, float dy) const {
    if (auto adcp = Global::instance().ADcp) return adcp->fitPointY(x, y, engine::Vec2(0, dy));
    return engine::Vec2(x, y);
}

void CombatMenuLayer::buildLayout() {
    removeAllChildren();
    // The tokens and labels were among the children just removed; clearing the pointers keeps
    // later calls from writing to detached nodes.
    swapTokens_.clear();
    timeLabel_.reset();
    goldLabel_.reset();
    chestLabel_.reset();
    leave_.reset();
    switch (battle().combat_type) {
    // The special challenge's countdown plate stands clear of the leave button in the
    // corner: 37 points from the button, its 150-point plate would cover it.
    case CombatType::SpecialPve: buildPveLayout(230, kSpecialTimeX, true); break;
    case CombatType::Pvp: buildPvpLayout(); break;
    default: buildPveLayout(210, 640, false); break;
    }
    // Comes last because `removeAllChildren` took the tokens away as well; in the arena it adds
    // none.
    updateSwopItem();
}

void CombatMenuLayer::buildPveLayout(float goldX, float timeX, bool withLeave) {
    using namespace engine;
    if (withLeave) addLeaveButton();
    auto self = shared_from_this();
    auto chest = centred("res/image/combat/combat_baoxiang_box.png", fit(58, 1109, 1, -1));
    addChild(chest);
    Vec2 chestAt = chest->getPosition() + Vec2(5, 0);
    // `kCount` anchors text at its left middle, so the number starts at this point and grows to
    // the right. The count is read when the layout is built; the "updateCombatMenu" event rebuilds
    // it with the current one.
    chestLabel_ = kit::addLabel(self, std::to_string(battle().combat_chest_number), kCount, chestAt.x,
                                chestAt.y);
    auto gold = centred("res/image/combat/combat_gold_box.png", fit(goldX, 1109, 1, -1));
    addChild(gold);
    goldLabel_ = kit::addLabel(self, std::to_string(battle().combat_gold_number), kCount,
                               gold->getPosition().x, gold->getPosition().y);
    auto time = centred("res/image/combat/combat_time_box.png", fit(timeX, 1109, -1, -1));
    addChild(time);
    Vec2 timeAt = time->getPosition() - Vec2(10, 0);
    timeLabel_ = kit::addLabel(self, countdownText(battle().remain_time), kCountdown, timeAt.x, timeAt.y);
}

void CombatMenuLayer::buildPvpLayout() {
    using namespace engine;
    addLeaveButton();
    auto self = shared_from_this();
    auto time = centred("res/image/combat_time_box.png", fit(58, 1109, 1, -1));
    addChild(time);
    // Placed by its own design point, 18 points left of the plate's and 4 below it, as the text
    // starts there and runs right.
    Vec2 timeAt = fit(40, 1105, 1, -1);
    timeLabel_ = kit::addLabel(self, countdownText(battle().remain_time), kArenaText, timeAt.x, timeAt.y);
    auto nameBox = centred("res/image/combat_map_name_box.png", fitY(384, 1109, -1));
    addChild(nameBox);
    auto name = kit::addLabel(self, GameTool::shared().getCombatMapInfo(GameTool::sourcesOf(context_)).NAME,
                              kArenaText, nameBox->getPosition().x, nameBox->getPosition().y);
    name->setName("map_name");
}

void CombatMenuLayer::addLeaveButton() {
    auto weak = weakSelf<CombatMenuLayer>();
    // The layer owns the button, so a strong capture would make the two keep each other alive.
    leave_ = kit::imageButton({"res/image/combat_back_btu_0.png", "res/image/combat_back_btu_1.png"}, "leave", [weak] {
        if (auto self = weak.lock()) self->onLeave();
    });
    // Measured from the top edge, which keeps it on screen whatever the screen's shape
    // (from the bottom it would leave through a cropped top strip).
    leave_->setPosition(fit(737, 1109, -1, -1));
    addChild(leave_);
}

void CombatMenuLayer::onLeave() {
    if (battle().combat_type == CombatType::SpecialPve) {
        leaveBattle();
        return;
    }
    if (battle().combat_type != CombatType::Pvp) return;
    Node* container = getParent();
    // The tag lookup keeps a second press from stacking another box. The box goes to the
    // container, not the menu, so a layout rebuild doesn't remove it and its z of 100 puts it
    // above the menu.
    if (!container || container->getChildByTag(kLeaveConfirmTag)) return;
    auto box = ConfirmDialog::create(texts::get("combat_quit_confirm"), engine::Color3B(255, 0, 0));
    box->setYesbtn([](engine::Button&, engine::TouchPhase phase) {
        // A press reports several phases; acting on its end alone pops the scene once.
        if (phase == engine::TouchPhase::Ended) leaveBattle();
    });
    box->setNobtn();
    container->addChild(box, kLeaveConfirmZ, kLeaveConfirmTag);
}

void CombatMenuLayer::updateSwopItem() {
    for (auto& token : swapTokens_) token->removeFromParent();
    swapTokens_.clear();
    if (battle().combat_type == CombatType::Pvp) return;
    engine::Vec2 origin = fit(50, 300, 1, 1);
    // Three swaps left put tokens 50, 100 and 150 points above the origin; 0 or less puts none.
    for (int i = 1; i <= battle().swop_times; ++i) {
        auto token = centred("res/image/combat/fight_zhandoucishu.png", origin + engine::Vec2(0, float(50 * i)));
        addChild(token);
        swapTokens_.push_back(token);
    }
}

void CombatMenuLayer::addGold(engine::Vec2 from, int count) {
    using namespace engine;
    // The arena layout has no gold counter, so there the coins have no target and the call does
    // nothing.
    if (!goldLabel_) return;
    auto weak = weakSelf<CombatMenuLayer>();
    for (int i = 0; i < std::max(0, count); ++i) {
        auto coin = centred("res/image/conmmon_jinbiicon.png", from);
        addChild(coin);
        // Coins start 0.05 seconds apart and fly for 0.5, so three of them land after about 0.5,
        // 0.55 and 0.6 seconds. The battle's gold rises as each one lands, not when the call is
        // made, and `RemoveSelf` comes last so the coin is counted before it goes.
        coin->runAction(Sequence::create({DelayTime::create(0.05f * float(i)),
                                          MoveTo::create(kCoinSeconds, goldLabel_->getPosition()),
                                          CallFunc::create([weak] {
                                              auto self = weak.lock();
                                              // The layer may be gone, or rebuilt without a gold
                                              // counter, while the coin is in flight.
                                              if (!self || !self->goldLabel_) return;
                                              ++self->battle().combat_gold_number;
                                              self->goldLabel_->setString(std::to_string(self->battle().combat_gold_number));
                                          }),
                                          RemoveSelf::create()}));
    }
}

// Tenths are cut off, not rounded: 759 gives 75 seconds and reads 01:15 in the fallback format.
std::string CombatMenuLayer::countdownText(int remainTime) {
    // A countdown the tick took below 0 before this timer saw it still reads 00:00.
    int seconds = std::max(0, remainTime) / 10;
    const TextEntry& entry = Global::instance().getStr("combat_remain_time");
    // A text without a placeholder could not show the time, so the built-in format replaces it.
    std::string format = entry.text().find('%') != std::string::npos ? entry.text() : std::string("%02d:%02d");
    return LuaTool::format(format, {engine::Value(seconds / 60), engine::Value(seconds % 60)});
}

bool CombatMenuLayer::checkTimeOut() {
    auto* layer = dynamic_cast<CombatLayer*>(getParent());
    // Inside a battle container the role field's battlefield decides; the lines below serve a menu
    // without one.
    if (layer && layer->roleLayer()) return layer->roleLayer()->battlefield().timeOut();
    // Clearing `b_combating` makes the end count once: the next call finds no running battle and
    // returns false.
    if (battle().remain_time > 0 || !battle().b_combating) return false;
    battle().b_combating = false;
    return true;
}

void CombatMenuLayer::update() {
    // On the step that ends the battle the label keeps its last text.
    if (checkTimeOut()) return;
    if (timeLabel_) timeLabel_->setString(countdownText(battle().remain_time));
}

void CombatMenuLayer::onEnter() {
    engine::Layer::onEnter();
    if (auto calls = context_.events.lock()) {
        auto weak = weakSelf<CombatMenuLayer>();
        std::weak_ptr<void> owner = weak;
        calls->registerFn("updateSwopItem", owner, [weak](const CallManger::Args&) {
            if (auto self = weak.lock()) self->updateSwopItem();
        });
        calls->registerFn("updateCombatMenu", owner, [weak](const CallManger::Args&) {
            if (auto self = weak.lock()) self->buildLayout();
        });
        calls->registerFn("leaderDie", owner, [](const CallManger::Args&) { engine::log("battle: the leader fell"); });
        calls->registerFn("combat_addGold", owner, [weak](const CallManger::Args& args) {
            auto self = weak.lock();
            if (!self) return;
            // The arguments are x, y and the number of coins; missing coordinates read 0 and a
            // missing count reads 1.
            float x = float(args.size() > 0 ? args[0].asReal() : 0), y = float(args.size() > 1 ? args[1].asReal() : 0);
            int count = int(args.size() > 2 ? args[2].asInt(1) : 1);
            self->addGold(engine::Vec2(x, y), count);
        });
    }
    // The timer holds a bare `this`, unlike the weak event handlers, so `onExit` has to unschedule
    // it.
    schedule([this](float) { update(); }, kTick, kTimerKey);
}

void CombatMenuLayer::onExit() {
    if (auto calls = context_.events.lock())
        for (const char* name : kEvents) calls->unRegisterFn(name);
    unschedule(kTimerKey);
    engine::Layer::onExit();
}
