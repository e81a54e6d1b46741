// The special challenge victory panel: always three stars, the gold and experience, the
// level-up heads and the props dropped, built from the server's ChallengeReward. Its OK
// button leaves the battle.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/Value.h"
#include "manager/ScreenContext.h"

class SpPveFinishLayer : public engine::Layer {
public:
    static std::shared_ptr<SpPveFinishLayer> create(const engine::Value& reward,
                                                    const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "SpPveFinishLayer"; }
    void init(const engine::Value& reward);

    void onEnter() override;
    void onExit() override;

private:
    ScreenContext context_;
};
