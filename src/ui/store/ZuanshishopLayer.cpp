/*
 * Defines the diamond shop as settings for the store::ShopLayer base, with a registered creator
 * that builds it from the offers in the screen arguments.
 */
#include "ui/store/ZuanshishopLayer.h"


// bottomText and refreshEvent are both null because this shop has no refresh: there is no cost to
// state and no event to wait for.
const store::ShopLayer::Kind ZuanshishopLayer::kKind = {
    .type = store::kDiamondShop,
    .screen = "ZuanshishopLayer",
    .title = "diamond_shop_title",
    .topText = "diamond_shop_note",
    .bottomText = nullptr,
    .refreshEvent = nullptr,
    .props = true,
    .stocked = true,
};

std::shared_ptr<ZuanshishopLayer> ZuanshishopLayer::create(std::vector<store::ShopOffer> offers,
                                                           const ScreenContext& context) {
    auto layer = std::make_shared<ZuanshishopLayer>();
    layer->context_ = context;
    layer->init(std::move(offers));
    return layer;
}

void registerZuanshishopLayer() {
    registerScreenClass("src.ui.store.ZuanshishopLayer", [](const ScreenContext& context,
                                                            const ScreenArgs& args) -> engine::NodePtr {
        return ZuanshishopLayer::create(store::ShopLayer::offersOf(args), context);
    });
}
