// The stage panel over the chapter panel: attempts left today, the stage's name, level
// and description, its leading enemy, the gold and experience it gives and the equipment
// it may drop; a sweep button for a stage already won and the challenge button, which
// checks the attempts, sets up a stage battle and starts it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "commonData/combatInfo/MapInfo.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

class MapMsgLayer : public engine::Layer {
public:
    static std::shared_ptr<MapMsgLayer> create(const MapInfoRow& row, int64_t stars,
                                               const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "MapMsgLayer"; }

    // The x positions of n possible drops (1 to 5); empty for other counts.
    static std::vector<float> dropPositions(size_t n);

    // The challenge: attempts checked afresh, then the battle set up and started.
    void challenge();

    // For tests and the scripted runner.
    const MapInfoRow& row() const { return row_; }
    engine::ButtonPtr sweepButton() const;
    engine::ButtonPtr challengeButton() const;

private:
    void build();

    ScreenContext context_;
    MapInfoRow row_;
    int64_t stars_ = 0;
};
