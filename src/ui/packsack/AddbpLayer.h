// The bag expansion popup: ten more places for 100 diamonds, up to 200. It refuses at the
// largest capacity (hint 253) and with fewer than 100 diamonds as read when it was built
// (hint 246); otherwise it asks the server with the current capacity. Only a reply that
// carries a capacity within bounds is stored; then the bag rebuilds ("updataPack") and
// the popup closes. The diamonds spent arrive as the server's money push.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/Scene.h"
#include "engine/Value.h"
#include "manager/ScreenContext.h"
#include "rules/Bag.h"

class AddbpLayer : public engine::Layer {
public:
    static constexpr int64_t kMaxCapacity = bag::kMaxCapacity;
    static constexpr int64_t kPrice = bag::kExpandDiamonds;
    static constexpr int kFullHint = 253;
    static constexpr int kFewDiamondsHint = 246;

    static std::shared_ptr<AddbpLayer> create(const ScreenContext& context = ScreenContext::game());
    bool init();

    void confirm();
    // The capacity a reply carries, when it is a whole number from 1 to the largest.
    static std::optional<int64_t> replyCapacity(const engine::Value::List& values);
    // Buttons "confirm", "close".
    engine::NodePtr named(const std::string& name) const;

private:
    ScreenContext context_;
    int64_t diamonds_ = 0;
};
