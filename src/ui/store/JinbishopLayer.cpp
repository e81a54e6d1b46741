/*
 * Describes the gold variant of the shared shop body and registers it as a screen. Arguments of an
 * opened screen become offers through offersOf, create passes them to the base class's init, and
 * everything shown is built there from kKind.
 */
#include "ui/store/JinbishopLayer.h"


const store::ShopLayer::Kind JinbishopLayer::kKind = {
    .type = store::kGoldShop,
    .screen = "JinbishopLayer",
    .title = "gold_shop_title",
    .topText = "gold_shop_note",
    .bottomText = "gold_shop_refresh_cost",
    .refreshEvent = "updataShopStore",
    .props = false,
    .stocked = false,
};

std::shared_ptr<JinbishopLayer> JinbishopLayer::create(std::vector<store::ShopOffer> offers,
                                                       const ScreenContext& context) {
    auto layer = std::make_shared<JinbishopLayer>();
    // The context must be in place before init, which reads the tables and the player record
    // through it.
    layer->context_ = context;
    layer->init(std::move(offers));
    return layer;
}

void registerJinbishopLayer() {
    registerScreenClass("src.ui.store.JinbishopLayer", [](const ScreenContext& context,
                                                          const ScreenArgs& args) -> engine::NodePtr {
        return JinbishopLayer::create(store::ShopLayer::offersOf(args), context);
    });
}
