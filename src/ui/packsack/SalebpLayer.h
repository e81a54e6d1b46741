// The bulk-sale popup: the unworn equipment of each quality from white to purple, counted
// in four blocks, each with a button that sells every one of them in one request (orange
// pieces are never offered, worn ones never sold, hidden ones sold like the rest). Only
// the server's confirmation takes the sold keys out of the mirror; then the bag rebuilds
// beneath ("updataPack") and the popup builds itself again. No confirmation is asked.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Scene.h"
#include "manager/ScreenContext.h"

class SalebpLayer : public engine::Layer {
public:
    static constexpr int kQualitiesOffered = 4;

    static std::shared_ptr<SalebpLayer> create(const ScreenContext& context = ScreenContext::game());
    // Removes every widget and builds again from the mirror.
    bool init();

    // The bag keys of unworn pieces of quality 1..4, ascending.
    const std::vector<int64_t>& keysOf(int quality) const { return lists_[size_t(quality - 1)]; }
    // Sells every listed piece of the quality; nothing when the list is empty.
    void sell(int quality);
    // Buttons "sell1".."sell4", "close".
    engine::NodePtr named(const std::string& name) const;

private:
    ScreenContext context_;
    std::array<std::vector<int64_t>, kQualitiesOffered> lists_;
};
