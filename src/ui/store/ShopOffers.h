// What the shop hub and its three shops show alike: the four boxes across the top (level,
// gold, diamonds, VIP level) read from the context's player record when a screen is built,
// and the backdrop with that player's leader. The offers they list follow the shop rules
// (rules/ShopRules.h).
#pragma once

#include "engine/Node.h"
#include "manager/ScreenContext.h"
#include "rules/ShopRules.h"

namespace store {

// The four boxes across the top of the hub and the shops.
void addTopBoxes(const engine::NodePtr& parent, const ScreenContext& context);

// The backdrop of the hub and the shops: the leader's figure and the mountain scene.
void addBackdrop(const engine::NodePtr& parent, const ScreenContext& context);

}  // namespace store
