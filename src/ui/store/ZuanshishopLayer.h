// The diamond shop: eight stocked prop offers for diamonds in two rows of four, the
// units left shown on each item box; no refresh.
#pragma once

#include <memory>
#include <vector>

#include "ui/store/ShopLayer.h"

class ZuanshishopLayer : public store::ShopLayer {
public:
    static const Kind kKind;

    static std::shared_ptr<ZuanshishopLayer> create(std::vector<store::ShopOffer> offers,
                                                    const ScreenContext& context = ScreenContext::game());
    ZuanshishopLayer() : ShopLayer(kKind) {}
};
