// The donation panel: once a day a member gives gold or diamonds in one of three tiers;
// the server takes the money and grants the guild's experience and the member's
// contribution. The day counts as donated only once the server has accepted the gift, so
// a refused gift (not enough money, already given today by the server's clock) can be
// tried again. The panel carries its own bottom menu; a tab takes the panel away first.
#pragma once

#include <memory>
#include <string>

#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

class JuanxianLayer : public engine::Layer {
public:
    static constexpr int kTiers = 3;

    static std::shared_ptr<JuanxianLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    // The donate button of tier 1 to 3.
    void donate(int tier);

    // For tests and the scripted runner.
    engine::ButtonPtr button(const std::string& name) const;
    bool pending() const { return *pending_; }

private:
    ScreenContext context_;
    // Shared with the reply, which may come after the panel has closed.
    std::shared_ptr<bool> pending_ = std::make_shared<bool>(false);
};
