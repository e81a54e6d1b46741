#include "ui/store/ZhekoushopLayer.h"

#include "Global.h"

namespace {

const ScreenRegistrar registrar("src.ui.store.ZhekoushopLayer", [](const ScreenArgs& args) -> engine::NodePtr {
    return ZhekoushopLayer::create(store::ShopLayer::offersOf(args));
});

}  // namespace

const store::ShopLayer::Kind ZhekoushopLayer::kKind = {
    .type = store::kDiscountShop,
    .screen = "ZhekoushopLayer",
    .title = "折扣商店",
    .topText = "幸运值越高可购买商品的品质越好，折扣越大",
    .bottomText = "刷新折扣商店需要消耗100钻石",
    .refreshEvent = "updataZhekouStore",
    .props = false,
    .stocked = true,
};

std::shared_ptr<ZhekoushopLayer> ZhekoushopLayer::create(std::vector<store::ShopOffer> offers) {
    auto layer = std::make_shared<ZhekoushopLayer>();
    layer->init(std::move(offers));
    return layer;
}
