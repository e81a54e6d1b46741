#include "combat/CombatMenuLayer.h"

#include "Global.h"
#include "combat/RoleLayer.h"
#include "commonData/CombatData.h"
#include "commonData/Strings.h"
#include "engine/Sprite.h"
#include "manager/CallManger.h"
#include "tools/LuaTool.h"
#include "tools/UITool.h"

namespace {
constexpr const char* kTimerKey = "CombatMenuLayer.timer";
const char* const kEvents[] = {"updateSwopItem", "updateCombatMenu", "leaderDie"};
}  // namespace

std::shared_ptr<CombatMenuLayer> CombatMenuLayer::create() {
    auto layer = std::make_shared<CombatMenuLayer>();
    layer->init();
    return layer;
}

void CombatMenuLayer::init() { buildLayout(); }

void CombatMenuLayer::buildLayout() {
    removeAllChildren();
    swapTokens_.clear();
    timeLabel_.reset();
    if (COMBAT_DATA.combat_type == 3) return;
    auto box = engine::Sprite::create("res/image/combat/combat_time_box.png");
    box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    box->setPosition(640, 1109);
    addChild(box);
    timeLabel_ = UITool::createLabel(countdownText(COMBAT_DATA.remain_time), 26);
    timeLabel_->setTextColor(engine::Color4B(255, 255, 0, 255));
    timeLabel_->setAnchorPoint(engine::Vec2(0, 0.5f));
    timeLabel_->setPosition(640 - 10 - timeLabel_->getContentSize().width / 2, 1109);
    addChild(timeLabel_);
    updateSwopItem();
}

void CombatMenuLayer::updateSwopItem() {
    for (auto& token : swapTokens_) token->removeFromParent();
    swapTokens_.clear();
    if (COMBAT_DATA.combat_type == 3) return;
    for (int i = 1; i <= COMBAT_DATA.swop_times; ++i) {
        auto token = engine::Sprite::create("res/image/combat/fight_zhandoucishu.png");
        token->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        token->setPosition(50, float(300 + 50 * i));
        addChild(token);
        swapTokens_.push_back(token);
    }
}

std::string CombatMenuLayer::countdownText(int remainTime) {
    int seconds = std::max(0, remainTime) / 10;
    const TextEntry& entry = Global::instance().getStr("combat_remain_time");
    std::string format = entry.text().find('%') != std::string::npos ? entry.text() : std::string("%02d:%02d");
    return LuaTool::format(format, {engine::Value(seconds / 60), engine::Value(seconds % 60)});
}

bool CombatMenuLayer::checkTimeOut() {
    if (COMBAT_DATA.remain_time > 0 || !COMBAT_DATA.b_combating) return false;
    COMBAT_DATA.b_combating = false;
    if (auto roles = COMBAT_DATA.roles_layer.lock()) roles->combatFinish();
    return true;
}

void CombatMenuLayer::update() {
    if (checkTimeOut()) return;
    if (timeLabel_) timeLabel_->setString(countdownText(COMBAT_DATA.remain_time));
}

void CombatMenuLayer::onEnter() {
    engine::Layer::onEnter();
    if (auto calls = Global::instance().CallManger) {
        std::weak_ptr<CombatMenuLayer> weak = std::static_pointer_cast<CombatMenuLayer>(shared_from_this());
        std::weak_ptr<void> owner = weak;
        calls->registerFn("updateSwopItem", owner, [weak](const CallManger::Args&) {
            if (auto self = weak.lock()) self->updateSwopItem();
        });
        calls->registerFn("updateCombatMenu", owner, [weak](const CallManger::Args&) {
            if (auto self = weak.lock()) self->buildLayout();
        });
        calls->registerFn("leaderDie", owner, [](const CallManger::Args&) { engine::log("battle: the leader fell"); });
    }
    schedule([this](float) { update(); }, kTick, kTimerKey);
}

void CombatMenuLayer::onExit() {
    if (auto calls = Global::instance().CallManger)
        for (const char* name : kEvents) calls->unRegisterFn(name);
    unschedule(kTimerKey);
    engine::Layer::onExit();
}
