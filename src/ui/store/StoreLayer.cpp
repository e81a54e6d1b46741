/*
 * Lays out the shop hub and drives its two delayed paths. A shop button sends a load request, and
 * the reply opens the shop's popup with the parsed offers and empties the hub. The black-market
 * button carries a countdown, one label action per second, which at zero clears the shared
 * isexistheishi flag and schedules init for the next frame. Widgets, pending rebuild and countdown
 * label belong together: code that removes the widgets also cancels the rebuild and drops the
 * label.
 */
#include "ui/store/StoreLayer.h"

#include <algorithm>

#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "dialog/DialogTool.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Time.h"
#include "manager/UIManager.h"
#include "tools/ScreenKit.h"
#include "net/ServerLink.h"
#include "tools/LuaTool.h"
#include "tools/Texts.h"
#include "tools/UITool.h"
#include "ui/store/ShopOffers.h"

namespace {

// Two columns of three rows: the gold and diamond shops, the discount shop and the black
// market, buy gold and recharge.
constexpr float kColumnX[2] = {214, 554};
constexpr float kRowY[3] = {790, 555, 320};

}  // namespace

std::shared_ptr<StoreLayer> StoreLayer::create(const ScreenContext& context) {
    auto layer = std::make_shared<StoreLayer>();
    layer->context_ = context;
    layer->init();
    return layer;
}

// The result is not clamped: it is negative once the stay is over, and exceeds HEISHI_EXIT_TIMT
// while the appearance time lies ahead of the clock. Without a player record the appearance time
// counts as 0.
int64_t StoreLayer::remainingSeconds(const ScreenContext& context) {
    int64_t appeared = context.data->USER_MSG ? context.data->USER_MSG->mBlackMarketTime : 0;
    return GameData::HEISHI_EXIT_TIMT - (engine::Clock::epochSeconds() - appeared);
}

// Negative seconds are clamped to 0, so an overdue merchant reads 00:00:00; 3725 seconds read
// 01:02:05.
std::string StoreLayer::countdownText(int64_t seconds) {
    auto hms = LuaTool::secondTohsm(double(std::max<int64_t>(seconds, 0)));
    return texts::get("black_market_countdown") +
           LuaTool::format("%02d:%02d:%02d",
                           {engine::Value(hms.hours), engine::Value(hms.minutes), engine::Value(int64_t(hms.seconds))});
}

bool StoreLayer::init() {
    setName("StoreLayer");
    removeAllChildren();
    // This build replaces a rebuild still waiting, which would otherwise run init again on the
    // next frame.
    unschedule("StoreLayer.rebuild");
    countdownLabel_.reset();
    ++builds_;

    // The layer owns the buttons and they own their callbacks, so a strong pointer in a callback
    // would keep the layer alive in a cycle.
    auto weak = weakSelf<StoreLayer>();
    store::addBackdrop(shared_from_this(), context_);
    UITool::addComMenu(shared_from_this(), kMenuTab, &context_);
    store::addTopBoxes(shared_from_this(), context_);

    auto gold = kit::imageButton(kit::sameImage("res/image/store/shangcheng_jinbishangchenganniu.png"), "gold", [weak] {
        if (auto self = weak.lock()) self->openShop(store::kGoldShop, "jinbishop");
    });
    auto diamond =
        kit::imageButton(kit::sameImage("res/image/store/shangcheng_zuanshishangdiananniu.png"), "diamond", [weak] {
            if (auto self = weak.lock()) self->openShop(store::kDiamondShop, "zuanshishop");
        });
    auto discount =
        kit::imageButton(kit::sameImage("res/image/store/shangcheng_zhekoushangdiananniu.png"), "discount", [weak] {
            if (auto self = weak.lock()) self->openShop(store::kDiscountShop, "zhekoushop");
        });
    auto buyGold = kit::imageButton("res/image/store/shangcheng_goumaijinbianniu.png", "buyGold", [] {});
    auto recharge = kit::imageButton("res/image/store/shangcheng_chongzhianniu.png", "recharge", [] {});
    // Cells count left to right, then down: cell 4 gives column 0, row 2, at (214, 320). Cell 3 is
    // left out because addBlackMarket fills it below.
    const std::pair<engine::ButtonPtr, int> placed[] = {
        {gold, 0}, {diamond, 1}, {discount, 2}, {buyGold, 4}, {recharge, 5}};
    for (const auto& [button, cell] : placed) {
        button->setPosition(kColumnX[cell % 2], kRowY[cell / 2]);
        addChild(button, 1);
    }
    addBlackMarket(kColumnX[1], kRowY[1]);
    return true;
}

void StoreLayer::addBlackMarket(float x, float y) {
    // Without a merchant a plain sprite takes the button's place under the same name, so code that
    // looks up blackMarket must not assume it gets a button.
    if (!context_.data->isexistheishi) {
        auto idle = engine::Sprite::create("res/image/store/shangcheng_heishishangrenanniu_3.png");
        idle->setName("blackMarket");
        idle->setPosition(x, y);
        addChild(idle, 1);
        return;
    }
    const int64_t remaining = remainingSeconds(context_);
    // An appearance time not yet past: this build still counts down, the next one shows
    // the merchant gone.
    if (remaining >= GameData::HEISHI_EXIT_TIMT) context_.data->isexistheishi = false;
    // Read from the clock once per build; from here the count drops by one per step, so slow
    // frames can make it lag until the next build.
    countdown_ = remaining;

    auto button = kit::imageButton(kit::sameImage("res/image/store/shangcheng_heishishangrenanniu.png"), "blackMarket",
                                   [context = context_] {
                                       // The black market has no screen: the request is all it does.
                                       if (auto net = context.link.lock())
                                           net->send([](int, const engine::Value::List&) {}, MSG_ID::protoLoadShopInfo,
                                                     {engine::Value(int64_t(store::kBlackMarket))});
                                   });
    button->setPosition(x, y);
    addChild(button, 1);
    const engine::Size size = button->getContentSize();
    countdownLabel_ = UITool::createLabel(countdownText(countdown_), 22);
    countdownLabel_->setName("countdown");
    countdownLabel_->setTextColor(engine::Color4B(255, 236, 150, 255));
    countdownLabel_->enableOutline(engine::Color4B(40, 20, 0, 255), 2);
    countdownLabel_->setPosition(size.width / 2, 46);
    button->addChild(countdownLabel_);
    auto note = UITool::createLabel(texts::get("black_market_note"), 18);
    note->setName("countdownNote");
    note->enableOutline(engine::Color4B(40, 20, 0, 255), 2);
    note->setPosition(size.width / 2, 18);
    button->addChild(note);
    // With no time remaining, this first step goes straight to clearing the flag and scheduling
    // the rebuild, which then shows the idle picture.
    countdownStep();
}

// Takes one second off, shows the result and queues the next call through an action on the label.
// With countdown_ at 1 it shows 00:00:00, and the call a second later finds 0 and ends the stay.
void StoreLayer::countdownStep() {
    if (countdown_ <= 0) {
        context_.data->isexistheishi = false;
        // Rebuilding here would tear down the hub from inside its own build (or from the
        // label's own action); the next frame does it instead.
        auto weak = weakSelf<StoreLayer>();
        scheduleOnce(
            [weak](float) {
                if (auto self = weak.lock()) self->init();
            },
            0, "StoreLayer.rebuild");
        return;
    }
    --countdown_;
    if (!countdownLabel_) return;
    countdownLabel_->setString(countdownText(countdown_));
    auto weak = weakSelf<StoreLayer>();
    countdownLabel_->runAction(engine::Sequence::create({engine::DelayTime::create(1), engine::CallFunc::create([weak] {
                                                             if (auto self = weak.lock()) self->countdownStep();
                                                         })}));
}

void StoreLayer::openShop(int64_t type, const char* key) {
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<StoreLayer>();
    std::string screenKey = key;
    net->send(
        [context = context_, weak, screenKey](int, const engine::Value::List& values) {
            // Parsed before the hub is looked at, so a bad reply gives the failure hint even if
            // the hub has gone.
            auto offers = store::offersOfReply(values);
            if (!offers) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            auto self = weak.lock();
            // A hub that still exists but is off the scene counts as gone, so the shop does not
            // pop up over another screen.
            if (!self || !self->isRunning()) {
                engine::log("store: the hub has gone; the ", screenKey, " offers are dropped");
                return;
            }
            kit::open(context, screenKey, {*offers});
            // The hub stays in the main slot, empty, under the shop; its countdown stops
            // with its label.
            self->removeAllChildren();
            // A rebuild left pending would bring the hub's buttons back under the open shop.
            self->unschedule("StoreLayer.rebuild");
            self->countdownLabel_.reset();
        },
        MSG_ID::protoLoadShopInfo, {engine::Value(type)});
}

// The countdown label is a child of the black-market button, not of the hub, so it comes from its
// own pointer. That pointer is null when no merchant is present or the hub has been emptied.
engine::NodePtr StoreLayer::control(const std::string& name) const {
    if (name == "countdown") return countdownLabel_;
    return getChildByName(name);
}

void registerStoreLayer() {
    registerScreenClass("src.ui.store.StoreLayer", createScreen<StoreLayer>);
}
