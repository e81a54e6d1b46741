// The discount shop: eight equipment offers, each priced in gold or in diamonds and
// stocked, in two rows of four; refreshed for 100 diamonds through the refresh popup,
// which answers with "updataZhekouStore".
#pragma once

#include <memory>
#include <vector>

#include "ui/store/ShopLayer.h"

class ZhekoushopLayer : public store::ShopLayer {
public:
    static const Kind kKind;

    static std::shared_ptr<ZhekoushopLayer> create(std::vector<store::ShopOffer> offers,
                                                   const ScreenContext& context = ScreenContext::game());
    ZhekoushopLayer() : ShopLayer(kKind) {}
};
