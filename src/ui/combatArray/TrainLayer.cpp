/*
 * Builds the potion popup for one partner and carries a training attempt from touch to server
 * reply. A press starts a repeat timer on the layer and a release makes an attempt; both lead to
 * attempt, which checks the request slot, the level cap and the bag before sending. The reply goes
 * to a static handler that writes the new figures to the hero record, lowers the potion stack and
 * redraws the popup if it is still up. The time of the last request is shared by all popups, so
 * reopening the window does not free the slot early.
 */
#include "ui/combatArray/TrainLayer.h"

#include <algorithm>
#include <string>

#include "Global.h"
#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "commonData/UpgradeExp.h"
#include "commonData/combatInfo/CombatInfo.h"
#include "dialog/DialogTool.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "manager/CallManger.h"
#include "manager/ScreenClass.h"
#include "tools/ScreenKit.h"
#include "net/ServerLink.h"
#include "net/Refusal.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "ui/combatArray/LineupActions.h"

namespace {

constexpr const char* kRepeatKey = "trainRepeat";
constexpr float kPanelWidth = 522;
constexpr float kPanelHeight = 446;
constexpr engine::Vec2 kCentre{384, 568};
// The close button stands at (620, 766), in from the panel's upper-right corner.
constexpr engine::Vec2 kCloseInset{25, 25};
constexpr engine::Vec2 kHead{216, 700};
constexpr float kNameX = 286;
constexpr float kNameY = 730;
constexpr float kLevelY = 680;
constexpr float kBadgeX = 320;
constexpr float kArrowX = 400;
constexpr float kNextBadgeX = 480;
constexpr float kBarY = 620;
constexpr float kNeedY = 574;
// With the step of 140 the three buttons stand at x 244, 384 and 524, the middle one on the
// panel's centre line.
constexpr float kPotionFirstX = 244;
constexpr float kPotionStep = 140;
constexpr float kPotionY = 480;
constexpr float kCountY = 404;
constexpr int kGlyphWidth = 19;
constexpr int kGlyphHeight = 22;

// Every text of the window is outlined in black; the name is gold and stands by its left edge.
constexpr kit::Text kOutlined{.outline = engine::Color4B(0, 0, 0, 255)};
constexpr kit::Text kName{.size = 28,
                          .anchor = {0, 0.5f},
                          .colour = engine::Color4B(255, 226, 122, 255),
                          .outline = engine::Color4B(0, 0, 0, 255)};

}  // namespace

// The layer must already be held by a shared pointer when init runs, because build calls weakSelf
// and shared_from_this; that is why the work is not done in a constructor. The record must not be
// null, since build reads the hero's fields without a check.
std::shared_ptr<TrainLayer> TrainLayer::create(std::shared_ptr<HeroRecord> record, const ScreenContext& context) {
    auto layer = std::make_shared<TrainLayer>();
    layer->context_ = context;
    layer->init(std::move(record));
    return layer;
}

bool TrainLayer::init(std::shared_ptr<HeroRecord> record) {
    setName("TrainLayer");
    record_ = std::move(record);
    build();
    return true;
}

// Looks the partner up afresh on each call, so the popup follows the mirror's entry even if that
// object was replaced since opening. The record passed in serves only when the lookup finds
// nothing.
std::shared_ptr<HeroRecord> TrainLayer::hero() const {
    // The partner's own entry, whatever grid slot it stands on (slot 1 included).
    auto h = record_ ? lineup::partner(record_->heroid, lineup::sourcesOf(context_)) : nullptr;
    return h ? h : record_;
}

// Stops at the top level, so a fully trained partner shows the same number in both badges.
int64_t TrainLayer::nextLevel(int64_t level) { return std::min(level + 1, lineup::kTopLevel); }
bool TrainLayer::fullyTrained(int64_t level) { return level >= lineup::kTopLevel; }

// Reads the bag's stack at the time of the call; a potion with no stack counts as 0.
int64_t TrainLayer::count(int potion, const ScreenContext& context) {
    auto stack = lineup::potionStack(potion, lineup::sourcesOf(context));
    return stack ? stack->mItemNum : 0;
}

// Both conditions must hold: the link still waits for this message, and the last send is under ten
// seconds old. A request sent at 50 blocks until 60, where 60 - 50 is no longer below the limit.
// The starting value of -10 means nothing blocks before the first send.
bool TrainLayer::requestPending(const ScreenContext& context) {
    auto net = context.link.lock();
    double now = engine::Director::instance().totalTime();
    return net && net->hasPendingCallback(MSG_ID::protoGeneralTrain) && now - lastSentAt_ < kRequestTimeout;
}

bool TrainLayer::repeating() const { return isScheduled(kRepeatKey); }

// Redraws the whole popup from the current record and bag, on opening and after each accepted
// reply. The repeat timer belongs to the layer and not to a button, so a held repeat goes on
// although the buttons are replaced.
void TrainLayer::build() {
    removeAllChildren();
    potions_ = {};
    auto h = hero();
    const HeroInfoRow* row = lineup::heroRow(h->heroid, lineup::sourcesOf(context_));

    auto weak = weakSelf<TrainLayer>();
    close_ = kit::addWindow(shared_from_this(), {.width = kPanelWidth, .height = kPanelHeight, .centre = kCentre,
                                                 .image = "res/image/map/ui_bg_9.png",
                                                 .onClose = kit::removeWhenAlive(weak), .closeInset = kCloseInset,
                                                 .closeZ = 2})
                 .close;

    auto frame = engine::Sprite::create("res/image/hero/hero_head_box_1.png");
    frame->setPosition(kHead);
    addChild(frame, 1);
    if (row) {
        auto head = engine::Sprite::create("res/image/hero/" + Global::instance().getImg(row->ICON));
        engine::Size box = frame->getContentSize();
        head->setPosition(box.width / 2, box.height / 2);
        // The head is a child of the frame, so its position is in the frame's own coordinates, and
        // the negative order puts it behind the frame's border.
        frame->addChild(head, -1);
    }
    addChild(kit::label(row ? row->NAME : std::string(), kName, kNameX, kNameY), 1);

    auto badge = [&](const char* image, const char* sheet, int64_t level, float x) {
        auto b = engine::Sprite::create(image);
        b->setPosition(x, kLevelY);
        addChild(b, 1);
        auto digits = engine::LabelAtlas::create(std::to_string(level), sheet, kGlyphWidth, kGlyphHeight, '0');
        digits->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        digits->setPosition(x, kLevelY);
        addChild(digits, 2);
    };
    badge("res/image/dengji_lvse.png", "res/fonts/level_shuzi.png", h->Level, kBadgeX);
    auto arrow = engine::Sprite::create("res/image/dengji_jiantou.png");
    arrow->setPosition(kArrowX, kLevelY);
    addChild(arrow, 1);
    badge("res/image/dengji_chengse.png", "res/fonts/level_shuzi_chengse.png", nextLevel(h->Level), kNextBadgeX);

    bool top = fullyTrained(h->Level);
    // The table is read only below the top level; at the top both figures become 0, the text reads
    // 0/0 and the bar is full.
    int64_t max = top ? 0 : UPGRADE_EXP[h->Level];
    int64_t exp = top ? 0 : h->Exp;
    auto bar = engine::Sprite::create("res/image/jingneng_jingyancao.png");
    bar->setPosition(kCentre.x, kBarY);
    addChild(bar, 1);
    // 50 of 200 gives 25 percent. Experience above the requirement is held at 100, and a
    // requirement of 0 or less shows a full bar instead of dividing by it.
    barPercent_ = top || max <= 0 ? 100.0f : std::clamp(float(exp) * 100.0f / float(max), 0.0f, 100.0f);
    auto fill = engine::LoadingBar::create("res/image/jingneng_jingyantiao.png", barPercent_);
    fill->setPosition(kCentre.x, kBarY);
    addChild(fill, 2);
    auto barText = kit::label(std::to_string(exp) + "/" + std::to_string(max), kOutlined.sized(18), kCentre.x, kBarY);
    addChild(barText, 3);
    // Never shows a negative shortfall: 130 of 100 reads as 0 missing.
    auto need = kit::label(texts::format("train_need_exp", {engine::Value(std::max<int64_t>(max - exp, 0))}),
                           kOutlined.sized(22), kCentre.x, kNeedY);
    addChild(need, 1);

    for (int i = 1; i <= kPotions; ++i) {
        float x = kPotionFirstX + kPotionStep * float(i - 1);
        auto potFrame = engine::Sprite::create("res/image/skill/jineng_jinengkuang.png");
        potFrame->setPosition(x, kPotionY);
        addChild(potFrame, 1);
        // The layer owns the button, so the callback holds the layer weakly; a strong capture
        // would form a cycle and keep both alive.
        auto button = kit::touchButton({"res/image/daojutubiao.png", "res/image/combat_skill_item_1.png"},
                                       "potion" + std::to_string(i),
                                       [weak, i](engine::Button&, engine::TouchPhase phase) {
                                           auto self = weak.lock();
                                           if (!self) return;
                                           if (phase == engine::TouchPhase::Began) self->startRepeat(i);
                                           else if (phase == engine::TouchPhase::Ended) self->attempt(i);
                                       });
        button->setPosition(x, kPotionY);
        addChild(button, 2);
        potions_[size_t(i - 1)] = button;
        auto plate = UITool::create9Sprite("res/image/com_msg_bg.png", 90, 34);
        plate->setPosition(x, kCountY);
        addChild(plate, 1);
        auto n = kit::label(std::to_string(count(i, context_)), kOutlined.sized(20), x, kCountY);
        addChild(n, 2);
    }
}

// The first repeat comes after a full second, as the delay equals the interval, so a quick tap is
// over before the timer fires. A second press while the timer runs is ignored, and the potion
// pressed first stays the one repeated.
void TrainLayer::startRepeat(int potion) {
    if (repeating()) return;
    auto weak = weakSelf<TrainLayer>();
    schedule(
        [weak, potion](float) {
            if (auto self = weak.lock()) self->attempt(potion);
        },
        kRepeatSeconds, engine::kRepeatForever, kRepeatSeconds, kRepeatKey);
}

void TrainLayer::stopRepeat() { unschedule(kRepeatKey); }

// The pending check comes before the hints, so a held button waiting for its reply stays silent.
// The partner must stand below the leader: with a leader at 20, a partner at 19 may train and one
// at 20 gets the cap hint. A missing player record counts as leader level 0.
void TrainLayer::attempt(int potion) {
    if (potion < 1 || potion > kPotions) return;
    // One request at a time: a second would take the first one's reply slot.
    if (requestPending(context_)) return;
    auto h = hero();
    int64_t leaderLevel = context_.data->USER_MSG ? context_.data->USER_MSG->mLevel : 0;
    if (leaderLevel <= h->Level || fullyTrained(h->Level)) {
        DialogTool::hint(kCapHint);
        return;
    }
    if (count(potion, context_) <= 0) {
        DialogTool::hint(kNoPotionHint);
        return;
    }
    auto net = context_.link.lock();
    if (!net) return;
    // Stamped before the send, so that a reply handled within the send call could not have its
    // reset of this time overwritten.
    lastSentAt_ = engine::Director::instance().totalTime();
    auto weak = weakSelf<TrainLayer>();
    // The record, potion and context are captured by value and only the popup weakly, so the reply
    // can be applied after the window is gone.
    net->send([context = context_, h, potion, weak](int, const engine::Value::List& values) {
                  applyReply(h, potion, weak, values, context);
              },
              MSG_ID::protoGeneralTrain, {engine::Value(int64_t(potion)), engine::Value(h->id)});
}

// Takes the figures as totals, not as gains: values[1] replaces the experience and values[2] the
// level. A reply needs at least three values, and everything is checked before the first write, so
// a bad reply leaves no half-updated hero.
void TrainLayer::applyReply(const std::shared_ptr<HeroRecord>& hero, int potion, const std::weak_ptr<TrainLayer>& popup,
                            const engine::Value::List& values, const ScreenContext& context) {
    // Back to the starting value, which frees the slot for requestPending at once, for refusals
    // too.
    lastSentAt_ = -kRequestTimeout;
    // A missing or non-numeric figure reads as out of range (-1, 0).
    const int64_t exp = values.size() >= 3 ? values[1].toInt().value_or(-1) : -1;
    const int64_t level = values.size() >= 3 ? values[2].toInt().value_or(0) : 0;
    // A refusal, or a reply whose experience or level is unusable, changes nothing.
    if (isRefusal(values) || exp < 0 || level < 1 || level > lineup::kTopLevel) {
        if (!isRefusal(values)) engine::log("train: reply of an unusable shape dropped");
        DialogTool::hint(Errors::kGenericFailure);
        return;
    }
    // The stack is looked up again because the bag may have changed since the send; the test keeps
    // the count from falling below 0.
    if (auto stack = lineup::potionStack(potion, lineup::sourcesOf(context)); stack && stack->mItemNum > 0)
        --stack->mItemNum;
    hero->Exp = exp;
    if (hero->Level != level) hero->Level = level;
    // Called after the hero is updated, so that whoever answers this event reads the new figures.
    if (auto calls = context.events.lock()) calls->applyFn("HeroDetailMsgLayer_updataUI");
    auto self = popup.lock();
    // A closed popup can still be alive for a moment; without a parent there is nothing to redraw.
    if (self && self->getParent()) self->build();
}

void TrainLayer::onEnter() {
    engine::Layer::onEnter();
    // Entering again with a listener still held must not add a second one.
    if (listener_) return;
    auto listener = std::make_shared<engine::TouchListener>();
    auto weak = weakSelf<TrainLayer>();
    // Claims each touch without looking at its position, so the end is heard wherever the finger
    // lifts.
    listener->onBegan = [](engine::Touch&) { return engine::TouchBegan::claimOnly(); };
    // Runs before the button hears of the end, so a tap makes exactly its one attempt.
    listener->onEnded = [weak](engine::Touch&) {
        if (auto self = weak.lock()) self->stopRepeat();
        return false;
    };
    listener->onCancelled = [weak](engine::Touch&) {
        if (auto self = weak.lock()) self->stopRepeat();
    };
    listener_ = engine::Director::instance().getTouchDispatcher().addFixedListener(listener, kListenerPriority, this);
}

// Stops the timer and takes the listener out before the base class leaves. Clearing the pointer
// lets a later onEnter register again.
void TrainLayer::onExit() {
    stopRepeat();
    if (listener_) {
        engine::Director::instance().getTouchDispatcher().removeListener(listener_);
        listener_.reset();
    }
    engine::Layer::onExit();
}

void registerTrainLayer() {
    registerScreenClass("src.ui.combatArray.TrainLayer", [](const ScreenContext& context,
                                                            const ScreenArgs& args) -> engine::NodePtr {
        // The first argument must be a non-null hero record. Without one, or with the leader's
        // record, the reason is logged and no layer is made, which keeps build's need for a record
        // satisfied.
        auto record = argAs<std::shared_ptr<HeroRecord>>(args, 0);
        if (!record || !*record) {
            engine::log("train: opened without a hero record; nothing shown");
            return nullptr;
        }
        if (lineup::isLeader((*record)->heroid, lineup::sourcesOf(context))) {
            engine::log("train: the leader is not trained here; nothing shown");
            return nullptr;
        }
        return TrainLayer::create(*record, context);
    });
}
