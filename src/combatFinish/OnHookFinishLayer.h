// The idle result panel: the summary of battles the server fought for the player on one
// stage, while away or for a sweep. The stage picture and name, the time away, battles
// won and lost, gold and experience, the level-ups, the equipment drops counted by stars
// with the first ten as icons. Only its close button acts; it sends nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "commonData/Records.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "manager/ScreenContext.h"

class OnHookFinishLayer : public engine::Layer {
public:
    static constexpr size_t kMaxDropIcons = 10;

    static std::shared_ptr<OnHookFinishLayer> create(int64_t bMapId, int64_t mapId, IdleResult msg,
                                                     const ScreenContext& context = ScreenContext::game());
    const char* kindName() const override { return "OnHookFinishLayer"; }

    // Where drop icon i (1 to 10) stands.
    static engine::Vec2 dropPosition(size_t i);
    // The drops counted by their equipment row's stars: index 0 holds one star, 4 five.
    // Entries without a row, or with stars outside 1 to 5, are not counted.
    static std::array<int64_t, 5> starCounts(const std::vector<int64_t>& equip,
                                             const ScreenContext& context = ScreenContext::game());
    // The x positions of n level-up heads (1 to 5).
    static std::vector<float> headPositions(size_t n);

    const IdleResult& result() const { return msg_; }
    engine::ButtonPtr closeButton() const;

    void onEnter() override;
    void onExit() override;

private:
    ScreenContext context_;
    void build();

    int64_t bMapId_ = 1;
    int64_t mapId_ = 1;
    IdleResult msg_;
};
