// The stage victory panel: the stars won, the gold and experience, a head for each hero
// that levelled up and the equipment dropped, built from the server's StageReward with
// the battle's stars added. It tells the host activity that the stage was finished; its
// OK button leaves the battle.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/Value.h"
#include "manager/ScreenContext.h"

class PveFinishLayer : public engine::Layer {
public:
    static std::shared_ptr<PveFinishLayer> create(const engine::Value& reward,
                                                  const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "PveFinishLayer"; }
    void init(const engine::Value& reward);

    void onEnter() override;
    void onExit() override;

private:
    ScreenContext context_;
};
