#include "ui/store/ZuanshishopLayer.h"

#include "Global.h"

namespace {

const ScreenRegistrar registrar("src.ui.store.ZuanshishopLayer", [](const ScreenArgs& args) -> engine::NodePtr {
    return ZuanshishopLayer::create(store::ShopLayer::offersOf(args));
});

}  // namespace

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

std::shared_ptr<ZuanshishopLayer> ZuanshishopLayer::create(std::vector<store::ShopOffer> offers) {
    auto layer = std::make_shared<ZuanshishopLayer>();
    layer->init(std::move(offers));
    return layer;
}
