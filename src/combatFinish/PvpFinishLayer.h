// The arena victory panel: three stars and the prestige, diamonds and gold of the
// server's ArenaAward. Its OK button leaves the battle.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/Value.h"

class PvpFinishLayer : public engine::Layer {
public:
    static std::shared_ptr<PvpFinishLayer> create(const engine::Value& award);
    const char* kindName() const override { return "PvpFinishLayer"; }
    void init(const engine::Value& award);

    void onEnter() override;
    void onExit() override;
};
