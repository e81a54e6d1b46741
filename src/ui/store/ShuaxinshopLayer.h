// The refresh popup of the gold shop (ShopType 1) and the discount shop (3): it keeps the
// diamond count the player had when it opened, checks the 100 diamonds and the refresh
// limit, asks the server for new offers and hands a usable reply to the open shop through
// its event. A refused or unusable reply changes no offer and leaves the popup open.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

class ShuaxinshopLayer : public engine::Layer {
public:
    static constexpr int64_t kPrice = 100;

    static std::shared_ptr<ShuaxinshopLayer> create(int64_t shopType,
                                                    const ScreenContext& context = ScreenContext::game());
    bool init(int64_t shopType);

    engine::ButtonPtr confirmButton() const { return confirm_; }
    int64_t keptDiamonds() const { return diamonds_; }

private:
    ScreenContext context_;
    void confirm();

    int64_t type_ = 0;
    int64_t diamonds_ = 0;
    engine::ButtonPtr confirm_;
};
