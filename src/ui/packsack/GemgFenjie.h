// The gem decomposition popup: one gem of a stack broken into gems of the level below
// (the text promises two). A level-1 gem cannot be broken; everything else is asked of
// the server, whose reply sets the stack's count and whose item push brings the lower
// gems.
#pragma once

#include <memory>
#include <string>

#include "commonData/Records.h"
#include "engine/Scene.h"
#include "manager/ScreenContext.h"
#include "ui/packsack/PackTools.h"

class GemFenjie : public engine::Layer {
public:
    static constexpr int kLevelOneHint = 247;

    static std::shared_ptr<GemFenjie> create(const EquipFollowOn& table,
                                             const ScreenContext& context = ScreenContext::game());
    bool init(const EquipFollowOn& table);

    const EquipFollowOn& table() const { return table_; }
    // Buttons by name: "decompose", "close".
    engine::NodePtr named(const std::string& name) const;

private:
    ScreenContext context_;
    void decompose();

    EquipFollowOn table_;
};
