#include "ui/store/JinbishopLayer.h"

#include "Global.h"

namespace {

const ScreenRegistrar registrar("src.ui.store.JinbishopLayer", [](const ScreenArgs& args) -> engine::NodePtr {
    return JinbishopLayer::create(store::ShopLayer::offersOf(args));
});

}  // namespace

const store::ShopLayer::Kind JinbishopLayer::kKind = {
    .type = store::kGoldShop,
    .screen = "JinbishopLayer",
    .title = "金币商店",
    .topText = "幸运值越高可购买商品的折扣越大",
    .bottomText = "刷新金币商店需要消耗100钻石",
    .refreshEvent = "updataShopStore",
    .props = false,
    .stocked = false,
};

std::shared_ptr<JinbishopLayer> JinbishopLayer::create(std::vector<store::ShopOffer> offers) {
    auto layer = std::make_shared<JinbishopLayer>();
    layer->init(std::move(offers));
    return layer;
}
