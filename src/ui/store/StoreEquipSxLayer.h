// The equipment preview of a gold- or discount-shop offer: the piece's box and name, its
// slot, and its main attribute from the equipment row; the score and the sub-attributes
// are the server's draw, unknown before the purchase, and show as "???".
#pragma once

#include <memory>
#include <string>

#include "engine/Scene.h"
#include "manager/ScreenContext.h"

class StoreEquipSxLayer : public engine::Layer {
public:
    static std::shared_ptr<StoreEquipSxLayer> create(const std::string& shopKey,
                                                     const ScreenContext& context = ScreenContext::game());
    bool init(const std::string& shopKey);

private:
    ScreenContext context_;
};
