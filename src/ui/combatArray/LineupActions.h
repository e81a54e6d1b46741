// What the line-up screens do to the player mirror and tell the server, over the line-up
// rules: putting equipment on a hero, the one-press best equipment, and the purchase of
// a partner with its confirm dialog and its reply. These show dialogs and send messages,
// so they are the client's own; the rules they follow are in rules/LineupRules.h. They work
// on the context of the screen that asks: its mirror, its link.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/Value.h"
#include "manager/ScreenContext.h"
#include "rules/LineupRules.h"

namespace lineup {

// What the rules read, from a screen's context.
inline Sources sourcesOf(const ScreenContext& context) { return {*context.data, *context.tables}; }

// Applies the moves to the mirror and tells the server: for a worn slot the take-off
// first, then the put-on.
void applyEquipMoves(int64_t heroId, const std::vector<EquipMove>& moves,
                     const ScreenContext& context = ScreenContext::game());
// Puts one item on a hero (the old one, when given, is taken off first), mirror and
// notifies; returns false when the item is no longer in the bag mirror.
bool wear(int64_t heroId, int64_t bagKey, std::optional<int64_t> oldKey,
          const ScreenContext& context = ScreenContext::game());

// The purchase of a partner: the confirm dialog (cancel set first, so confirm stands where
// the guide points), the gold check, the request; `onBought` runs after the mirror took a
// sound reply, whether or not the screen that asked is still there.
void buyHero(int64_t heroId, std::function<void(int64_t newId)> onBought,
             const ScreenContext& context = ScreenContext::game());
// What a purchase reply does to the mirror; the new position id when it was applied.
std::optional<int64_t> applyPurchase(int64_t heroId, const engine::Value::List& values,
                                     const ScreenContext& context = ScreenContext::game());

}  // namespace lineup
