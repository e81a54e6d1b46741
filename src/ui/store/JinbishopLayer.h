// The gold shop: equipment for gold, each offer sold once, every offer the server deals
// shown four to a row; refreshed for 100 diamonds through the refresh popup, which
// answers with "updataShopStore".
#pragma once

#include <memory>
#include <vector>

#include "ui/store/ShopLayer.h"

class JinbishopLayer : public store::ShopLayer {
public:
    static const Kind kKind;

    static std::shared_ptr<JinbishopLayer> create(std::vector<store::ShopOffer> offers,
                                                  const ScreenContext& context = ScreenContext::game());
    JinbishopLayer() : ShopLayer(kKind) {}
};
