// The gem upgrade popup: two gems of a stack for one of the next level, for gold. The
// client refuses a top-level gem, a stack of fewer than two and too little gold; the
// server decides whether the try succeeds (a failed one raises the luck value that makes
// later tries likelier) and says so in its text. The reply sets the stack's count and the
// luck value; a gem of the next level arrives as the server's item push.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "commonData/Records.h"
#include "engine/Scene.h"
#include "manager/ScreenContext.h"
#include "ui/packsack/PackTools.h"

class GemGrow : public engine::Layer {
public:
    static constexpr int kTopLevelHint = 248;
    static constexpr int kTooFewHint = 249;
    static constexpr int kNoGoldHint = 250;

    static std::shared_ptr<GemGrow> create(const EquipFollowOn& table,
                                           const ScreenContext& context = ScreenContext::game());
    bool init(const EquipFollowOn& table);

    // The gold to upgrade a gem: 2000 + L × L × 1000 for its row's LEVEL L; nothing for a
    // gem without a row or with a level no gem has.
    static std::optional<int64_t> price(int64_t gemId, const ScreenContext& context = ScreenContext::game());

    const EquipFollowOn& table() const { return table_; }
    // Buttons by name: "upgrade", "close".
    engine::NodePtr named(const std::string& name) const;

private:
    ScreenContext context_;
    void upgrade();

    EquipFollowOn table_;
};
