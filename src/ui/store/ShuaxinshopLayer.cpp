/*
 * Asks the player to confirm a paid shop refresh and carries it out. init builds the window and
 * stores the shop type and the diamond count; the button leads to confirm, which makes the local
 * checks, picks the message and event for the type and sends the request. The open shop is reached
 * only through the event, so the popup holds no reference to it.
 */
#include "ui/store/ShuaxinshopLayer.h"

#include "manager/ScreenClass.h"
#include "arenaprotocol.h"
#include "commonData/Errors.h"
#include "commonData/GameData.h"
#include "dialog/DialogTool.h"
#include "engine/Log.h"
#include "manager/CallManger.h"
#include "net/ServerLink.h"
#include "tools/ScreenKit.h"
#include "tools/UITool.h"
#include "ui/store/ShopOffers.h"
#include "tools/Texts.h"

namespace {

constexpr int kNoDiamonds = 120;
constexpr int kLimitReached = 123;
constexpr float kWidth = 468;
constexpr float kHeight = 300;

}  // namespace

std::shared_ptr<ShuaxinshopLayer> ShuaxinshopLayer::create(int64_t shopType, const ScreenContext& context) {
    auto layer = std::make_shared<ShuaxinshopLayer>();
    layer->context_ = context;
    layer->init(shopType);
    return layer;
}

bool ShuaxinshopLayer::init(int64_t shopType) {
    setName("ShuaxinshopLayer");
    removeAllChildren();
    type_ = shopType;
    DialogTool::addWindow(shared_from_this(), kWidth, kHeight, texts::get("refresh_shop_title"),
                          kit::removeWhenAlive(weak_from_this()));
    auto first = UITool::createLabel(texts::get("refresh_shop_cost"), 24);
    first->setPosition(384, 568 + 40);
    addChild(first, 2);
    auto second = UITool::createLabel(texts::get("refresh_shop_confirm"), 24);
    second->setPosition(384, 568);
    addChild(second, 2);
    auto weak = weakSelf<ShuaxinshopLayer>();
    confirm_ = kit::imageButton("res/image/conmmon_quedinganniu.png", "confirm", [weak] {
        if (auto self = weak.lock()) self->confirm();
    });
    confirm_->setPosition(384, 568 - kHeight / 2 + 60);
    addChild(confirm_, 2);
    // The count of this moment is the one checked, whatever money pushes arrive meanwhile.
    diamonds_ = context_.data->USER_MSG ? context_.data->USER_MSG->mDiamond : 0;
    return true;
}

void ShuaxinshopLayer::confirm() {
    // A kept count of 100 passes and 99 does not. This check comes first, so a player who is also
    // at the limit sees the diamond hint.
    if (diamonds_ < kPrice) {
        DialogTool::hint(kNoDiamonds);
        return;
    }
    if (context_.data->USER_MSG && context_.data->USER_MSG->mCleanShopDatetimes < 0) {
        DialogTool::hint(kLimitReached);
        return;
    }
    // Message and event are chosen as a pair. The event must equal the refreshEvent in the shop's
    // Kind, as "updataShopStore" does for the gold shop, or the new offers would not reach it.
    // Other types are logged and send nothing.
    int messageId = 0;
    const char* event = nullptr;
    if (type_ == store::kGoldShop)
        messageId = MSG_ID::protoUpDateJinBiShop, event = "updataShopStore";
    else if (type_ == store::kDiscountShop)
        messageId = MSG_ID::protoUpDateZheKouShop, event = "updataZhekouStore";
    else {
        engine::log("shop: no refresh for shop type ", type_);
        return;
    }
    auto net = context_.link.lock();
    if (!net) return;
    auto weak = weakSelf<ShuaxinshopLayer>();
    // The reply handler owns a copy of the context, so new offers are passed on even if the popup
    // has gone by then.
    net->send(
        [context = context_, weak, event](int, const engine::Value::List& values) {
            // The offers change only for a reply that is an offers array.
            if (!store::offersOfReply(values)) {
                DialogTool::hint(Errors::kGenericFailure);
                return;
            }
            if (auto calls = context.events.lock()) calls->applyFn(event, {values[0]});
            if (auto self = weak.lock()) {
                auto keep = self;
                self->removeFromParent();
            }
        },
        messageId, {engine::Value(type_)});
}

void registerShuaxinshopLayer() {
    registerScreenClass("src.ui.store.ShuaxinshopLayer", [](const ScreenContext& context,
                                                            const ScreenArgs& args) -> engine::NodePtr {
        // A missing argument gives type 0: the popup opens, but confirm finds no refresh for it.
        return ShuaxinshopLayer::create(argInt(args, 0).value_or(0), context);
    });
}
