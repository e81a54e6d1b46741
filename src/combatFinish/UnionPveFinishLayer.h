// The guild dungeon victory panel: three stars and the rewards of the dungeon's design
// row (gold, guild contribution, goods), since the server's reply carries none. Its OK
// button leaves the battle.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/Value.h"
#include "manager/ScreenContext.h"

class UnionPveFinishLayer : public engine::Layer {
public:
    static std::shared_ptr<UnionPveFinishLayer> create(const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "UnionPveFinishLayer"; }
    void init();

    void onEnter() override;
    void onExit() override;

private:
    ScreenContext context_;
};
