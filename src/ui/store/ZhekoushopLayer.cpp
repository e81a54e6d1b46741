/*
 * Defines the discount shop as settings: kKind goes to the store::ShopLayer base through the
 * constructor, and the registered creator builds the screen from the offers in its arguments.
 */
#include "ui/store/ZhekoushopLayer.h"


const store::ShopLayer::Kind ZhekoushopLayer::kKind = {
    .type = store::kDiscountShop,
    .screen = "ZhekoushopLayer",
    .title = "discount_shop_title",
    .topText = "discount_shop_note",
    .bottomText = "discount_shop_refresh_cost",
    .refreshEvent = "updataZhekouStore",
    .props = false,
    .stocked = true,
};

// context_ is set before init, which receives only the offers and has no other way to get it.
std::shared_ptr<ZhekoushopLayer> ZhekoushopLayer::create(std::vector<store::ShopOffer> offers,
                                                         const ScreenContext& context) {
    auto layer = std::make_shared<ZhekoushopLayer>();
    layer->context_ = context;
    layer->init(std::move(offers));
    return layer;
}

void registerZhekoushopLayer() {
    registerScreenClass("src.ui.store.ZhekoushopLayer", [](const ScreenContext& context,
                                                           const ScreenArgs& args) -> engine::NodePtr {
        return ZhekoushopLayer::create(store::ShopLayer::offersOf(args), context);
    });
}
