// The common background the home screen lays under its widgets: the leader's full figure
// with its two looping sparkles, centred on the canvas. It reads the leader's hero id
// when it is built and holds nothing else.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "manager/ScreenContext.h"

class ComBgLayer : public engine::Layer {
public:
    static std::shared_ptr<ComBgLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    void onEnter() override;
    void onExit() override;

private:
    ScreenContext context_;
};
