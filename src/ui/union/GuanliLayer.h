// The leader's management menu over the functions screen: the join condition, the notice
// editor and the dissolve confirmation, each added above the menu, which stays open.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

class GuanliLayer : public engine::Layer {
public:
    static constexpr int kChildZ = 10;

    static std::shared_ptr<GuanliLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    // For tests: "close", "condition", "notice", "dissolve".
    engine::ButtonPtr button(const std::string& name) const;

private:
    ScreenContext context_;
};
