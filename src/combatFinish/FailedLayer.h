// The defeat panel: three empty stars, the advice to grow stronger and three shortcuts
// (line-up, skills, store) that leave the battle and have the chapter panel open that
// screen once the main scene runs again, plus the OK button. Opened by the screen key
// "failed" over the battle scene; a lost stage also tells the host activity.
#pragma once

#include <memory>

#include "engine/Scene.h"
#include "engine/Value.h"
#include "manager/ScreenContext.h"

class FailedLayer : public engine::Layer {
public:
    static std::shared_ptr<FailedLayer> create(const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "FailedLayer"; }
    void init();

    void onEnter() override;
    void onExit() override;

private:
    ScreenContext context_;
};
